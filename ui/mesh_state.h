// The working state of one position, shared by the calculation, the code display and the imports.
#pragma once

#include <cstdint>
#include <string>

namespace mesh {

// Lives as long as the window's process; the window only shows what this holds.
// At start every integer is 0, every text empty and both doubles 0.
struct MeshState {
    std::int32_t Ido1 = 0;      // latitude × 1.5, truncated (first level)
    std::int32_t Kei1 = 0;      // longitude − 100, truncated (first level)
    std::int32_t Ido2 = 0;      // second-level latitude digit, 0..7
    std::int32_t Kei2 = 0;      // second-level longitude digit, 0..7
    std::int32_t Ido3 = 0;      // third-level latitude digit, 0..9
    std::int32_t Kei3 = 0;      // third-level longitude digit, 0..9
    std::int32_t Ido4 = 0;      // latitude quarter inside the third-level cell, from the south, 0..3
    std::int32_t Kei4 = 0;      // longitude quarter inside the third-level cell, from the west, 0..3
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
