// The desktop map program's copied waypoint or position mark: its fields and its datum.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mesh {

struct DesktopMapRecord {
    enum class Fault {
        None,
        MissingField, // the datum field is past the end of the list
        UnknownDatum, // the datum is neither "WGS84" nor "Tokyo"
    };
    Fault fault = Fault::None;
    std::size_t missingField = 0; // 0-based index of the field read past the end
    bool positionMark = false;    // the text holds "Kashmir": a position mark, datum at field 5
    std::u16string name;          // field 0
    std::u16string latitude;      // field 1, trimmed: the working text
    std::u16string longitude;     // field 2, trimmed
    std::u16string elevation;     // field 3 of a waypoint; empty for a position mark
    std::u16string datum;         // "WGS84" or "Tokyo"
};

// Splits the text (spaces removed) into comma-text fields. A waypoint has its datum at field 4;
// a text that holds "Kashmir" anywhere, spaces included, is a position mark with its datum at
// field 5. Fields past the datum are never read, so any length costs time linear in it.
DesktopMapRecord readDesktopMap(std::u16string_view clipboardText);

} // namespace mesh
