// What meshcode says of a record it cannot convert.
#include "cli/row_messages.h"

#include "core/fault.h"

namespace mesh::cli {

std::string rowFaultText(RowFault fault, const FaultAt& position, std::string_view latitude,
                         std::string_view longitude, std::string_view elevation, Language lang)
{
    switch (fault) {
    case RowFault::None:
        return {};
    case RowFault::Latitude:
        if (position.fault != Fault::None)
            return std::string(tr(lang, "緯度: ", "latitude: ")) + describeFault(position, latitude, lang);
        return std::string(tr(lang, "緯度を読めません: ", "latitude cannot be read: ")) + quotedInput(latitude);
    case RowFault::Longitude:
        if (position.fault != Fault::None)
            return std::string(tr(lang, "経度: ", "longitude: ")) + describeFault(position, longitude, lang);
        return std::string(tr(lang, "経度を読めません: ", "longitude cannot be read: ")) + quotedInput(longitude);
    case RowFault::Elevation:
        return std::string(tr(lang, "標高を読めません: ", "elevation cannot be read: ")) + quotedInput(elevation);
    case RowFault::Area:
        return describeFault({Fault::OutsideArea, 0}, {}, lang);
    }
    return {};
}

} // namespace mesh::cli
