// A latitude and a longitude read together into a cell.
#include "core/position_pair.h"

#include "core/checked_area.h"
#include "core/position_text.h"

#include <cmath>

namespace mesh::grid {

namespace {

// A place outside the area has no cell (OutsideArea); a latitude beyond ±90° is no place
// (LatitudeRange), which the grid alone does not tell apart.
template <typename Latitude>
PairCell placed(const CellResult& r, const Latitude& latitude)
{
    // The latitude is tested only once the grid has answered OutsideArea, so any other fault
    // passes through unchanged. A latitude of 95 that the grid puts outside the area becomes
    // LatitudeRange, while one of 10 stays OutsideArea.
    if (r.fault == Fault::OutsideArea && !isLatitude(latitude))
        return {{Fault::LatitudeRange, 0, Axis::Latitude}, {}};
    // The cell is copied even beside a fault, so callers must test the result before using it.
    return {{r.fault, 0, Axis::None}, r.cell};
}

} // namespace

PairCell cellOfTexts(std::string_view latitude, std::string_view longitude, Level level)
{
    // The longitude is not read until the latitude has passed, so two bad texts give the
    // latitude's fault alone.
    const position::AngleRead lat = position::readAngle(latitude);
    if (lat.fault.fault != Fault::None)
        return {{lat.fault.fault, lat.fault.at, Axis::Latitude}, {}};
    const position::AngleRead lon = position::readAngle(longitude);
    if (lon.fault.fault != Fault::None)
        return {{lon.fault.fault, lon.fault.at, Axis::Longitude}, {}};
    return placed(cellOfAngles(lat.angle, lon.angle, level), lat.angle);
}

PairCell cellOfDecimalTexts(std::string_view latitude, std::string_view longitude, Level level)
{
    const CoordinateRead lat = readCoordinate(latitude);
    // The place is 0 here because only the fault itself is taken from this reader, unlike the
    // angle reader's fault.at.
    if (lat.fault != Fault::None)
        return {{lat.fault, 0, Axis::Latitude}, {}};
    const CoordinateRead lon = readCoordinate(longitude);
    if (lon.fault != Fault::None)
        return {{lon.fault, 0, Axis::Longitude}, {}};
    return placed(cellOfDecimal(lat.value, lon.value, level), lat.value);
}

PairCell cellOfNumbers(double latitude, double longitude, Level level)
{
    // NaN and infinities are turned away first, so the grid and the latitude test get finite
    // values only.
    if (!std::isfinite(latitude))
        return {{Fault::NumberSyntax, 0, Axis::Latitude}, {}};
    if (!std::isfinite(longitude))
        return {{Fault::NumberSyntax, 0, Axis::Longitude}, {}};
    return placed(cellOfDegrees(latitude, longitude, level), latitude);
}

PairPoint pointOfTexts(std::string_view latitude, std::string_view longitude)
{
    const position::AngleRead lat = position::readAngle(latitude);
    if (lat.fault.fault != Fault::None)
        return {{lat.fault.fault, lat.fault.at, Axis::Latitude}};
    const position::AngleRead lon = position::readAngle(longitude);
    if (lon.fault.fault != Fault::None)
        return {{lon.fault.fault, lon.fault.at, Axis::Longitude}};
    // The range is tested after both texts are read, as in cellOfTexts: "95" with an unreadable
    // longitude reports the longitude. It uses the angle as read, before rounding to a double.
    if (!isLatitude(lat.angle))
        return {{Fault::LatitudeRange, 0, Axis::Latitude}};
    return {{}, position::nearestDegrees(lat.angle), position::nearestDegrees(lon.angle)};
}

std::string describePairFault(const FaultAt& fault, std::string_view latitude, std::string_view longitude,
                              Language language)
{
    // This must come before the switch: the fault carries Axis::Latitude, so the prefix would name
    // the latitude twice.
    if (fault.fault == Fault::LatitudeRange)
        return describeFault(fault, latitude, language); // it names the latitude itself
    switch (fault.axis) {
    case Axis::Latitude:
        return std::string(tr(language, "緯度: ", "latitude: ")) + describeFault(fault, latitude, language);
    case Axis::Longitude:
        return std::string(tr(language, "経度: ", "longitude: ")) + describeFault(fault, longitude, language);
    case Axis::None: break;
    }
    // A fault of the pair belongs to neither text, so an empty one is passed.
    return describeFault(fault, {}, language);
}

} // namespace mesh::grid
