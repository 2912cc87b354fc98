// The working state of one position, shared by the calculation, the code display and the imports.
#pragma once

#include "core/position_model.h"

#include <cstdint>
#include <string>

namespace mesh {

// Lives as long as the window's process; the window only shows what this holds.
// At start every integer is 0, every text empty and both doubles 0.
struct MeshState {
    // The mesh digits Ido1 … Kei4 of the last calculation: latitude × 1.5 and longitude − 100
    // truncated (first level), the second-level digits 0..7, the third-level digits 0..9 and the
    // quarters inside the third-level cell from the south and from the west, 0..3.
    MeshDigits digits;
    std::int32_t Code12 = 0;    // half-mesh digit 1..4
    std::int32_t Code14 = 0;    // quarter-mesh digit 1..4
    std::int32_t Elevation = 0; // whole metres; 9999 when the position has none
    std::int32_t DispMode = 0;  // coordinate line: 1 dd.mmss, 2 with °'", 3 decimal degrees
    std::u16string IdoText;     // latitude working text, dd.mmsshh
    std::u16string KeiText;     // longitude working text, ddd.mmsshh
    std::u16string StdCode;     // standard (third-level) mesh code
    std::u16string ElvText;     // elevation text in metres; empty when none
    std::u16string ElvCode;     // Nordaq: two-digit elevation code of the last calculation with 拡張区画
    std::u16string ExtCode;     // Velmor: "." + elevation code + DatumMark, or DatumMark alone
    std::u16string DatumMark;   // Velmor: "N" for the Tokyo datum, else empty
    double IdoDeg = 0;          // latitude in degrees during a calculation, then a scratch value
    double KeiDeg = 0;          // longitude in degrees during a calculation, then a scratch value

    friend bool operator==(const MeshState&, const MeshState&) = default;
};

} // namespace mesh
