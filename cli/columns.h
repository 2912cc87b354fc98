// The columns a command reads from its records, chosen on the command line by number or by the
// header's name: convert's --lat, --lon and --elv, count's and its --sum columns.
#pragma once

#include "core/fault.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

// A column chosen by its number from 1, or by the name in the header.
struct Column {
    std::size_t number = 0; // 0 with an empty name: no such column
    std::string name;
    bool given() const { return number != 0 || !name.empty(); }
};

// The field of a column not given (convert without --elv).
inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// Where the chosen columns lie in a file's records.
struct ColumnsFound {
    // 0-based, in the order asked; kNoColumn for a column not given. Empty when one is missing.
    std::vector<std::size_t> fields;
    // For a name the header lacks: the message that names it and the columns the header has.
    std::string missing;
};

// A number is its field whatever the header; a name is the first field of `header` that equals
// it, byte for byte (without a header, no name is found). The first missing name is told.
//   --lat=2, --lon=lon over "name,lat,lon"  ->  fields 1, 2
//   --lat=latitude over "name,lat,lon"      ->  missing: "no such column in the header: latitude
//                                               (the header has: name, lat, lon)"
ColumnsFound findColumns(std::span<const Column> columns, const std::vector<std::string>& header, Language lang);

} // namespace mesh::cli
