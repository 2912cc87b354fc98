// What meshcode says of a record it cannot convert, for convert and count alike.
#pragma once

#include "cli/options.h"
#include "cli/row_converter.h"

#include <string>
#include <string_view>

namespace mesh::cli {

// The reason for a fault other than RowFault::None, naming the field's text (UTF-8, quoted with
// control characters and invalid bytes escaped and cut to a sensible length). position: the
// coordinate reader's fault of the latitude or longitude, when it read them.
std::string rowFaultText(RowFault fault, const FaultAt& position, std::string_view latitude,
                         std::string_view longitude, std::string_view elevation, Language lang);

} // namespace mesh::cli
