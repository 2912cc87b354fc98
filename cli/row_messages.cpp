// What meshcode says of a record it cannot convert.
#include "row_messages.h"

#include "fault.h"

namespace mesh::cli {

std::string rowFaultText(RowFault fault, std::string_view latitude, std::string_view longitude,
                         std::string_view elevation, Language lang)
{
    switch (fault) {
    case RowFault::None:
        return {};
    case RowFault::Latitude:
        return std::string(tr(lang, "緯度を読めません: ", "latitude cannot be read: ")) + quotedInput(latitude);
    case RowFault::Longitude:
        return std::string(tr(lang, "経度を読めません: ", "longitude cannot be read: ")) + quotedInput(longitude);
    case RowFault::Elevation:
        return std::string(tr(lang, "標高を読めません: ", "elevation cannot be read: ")) + quotedInput(elevation);
    case RowFault::Area:
        return std::string(tr(lang,
                              "--jis のコードがない位置です (北緯6°40′〜66°40′・東経110°〜200°の外、"
                              "または百分の一秒の整数でない)",
                              "no --jis code for this position (outside 6°40′–66°40′ N, 110°–200° E, "
                              "or not whole hundredths of a second)"));
    case RowFault::LatitudeSexagesimal:
    case RowFault::LongitudeSexagesimal: {
        const bool isLatitude = fault == RowFault::LatitudeSexagesimal;
        return std::string(isLatitude ? tr(lang, "緯度 ", "latitude ") : tr(lang, "経度 ", "longitude ")) +
               quotedInput(isLatitude ? latitude : longitude) +
               std::string(tr(lang, " の分か秒が 60 以上です (度の小数なら --decimal)",
                              " has minutes or seconds of 60 or more (for decimal degrees give --decimal)"));
    }
    case RowFault::LatitudeDecimal:
    case RowFault::LongitudeDecimal: {
        const bool isLatitude = fault == RowFault::LatitudeDecimal;
        return std::string(isLatitude ? tr(lang, "緯度 ", "latitude ") : tr(lang, "経度 ", "longitude ")) +
               quotedInput(isLatitude ? latitude : longitude) +
               std::string(tr(lang, " は度の小数です: --decimal を付けてください", " is in decimal degrees: give --decimal"));
    }
    }
    return {};
}

} // namespace mesh::cli
