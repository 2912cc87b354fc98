// The checks of an area that every surface makes before it covers it.
#include "core/checked_area.h"

#include <array>
#include <limits>

namespace mesh::grid {

namespace {

// Both ends count as inside. The comparison is between exact decimals, so 90 passes as a latitude
// and 90.0000000000000000001 does not.
bool within(const exact::Decimal& x, std::int64_t low, std::int64_t high)
{
    return compare(x, exact::Decimal{exact::Int(low), 0}) >= 0 && compare(x, exact::Decimal{exact::Int(high), 0}) <= 0;
}

// Whether a box with an area shares some of it with the coded area: a first-level cell overlaps it.
bool overlapsArea(const exact::Decimal& south, const exact::Decimal& west, const exact::Decimal& north,
                  const exact::Decimal& east)
{
    return coverBox(south, west, north, east, Level::First, std::numeric_limits<std::uint64_t>::max()).cover.count > 0;
}

// The value is quoted in its normal form, not as it was typed: 9.15e1 comes back as 91.5.
Refusal sideFault(Fault fault, std::size_t side, const exact::Decimal& value)
{
    return {{fault, side}, value.text()};
}

// The first fault found wins, and an empty Refusal means the box passes. Ranges come before order,
// and order before overlap, so overlapsArea sees only boxes within range.
Refusal boxFault(const std::array<exact::Decimal, 4>& v)
{
    const auto& [south, west, north, east] = v;
    for (const std::size_t k : {0, 2})
        if (!within(v[k], -90, 90))
            return sideFault(Fault::LatitudeRange, k, v[k]);
    for (const std::size_t k : {1, 3})
        if (!within(v[k], -180, 360))
            return sideFault(Fault::LongitudeRange, k, v[k]);
    if (compare(south, north) > 0)
        return {{Fault::BoxSouthNorth, 0}, {}};
    if (compare(west, east) > 0)
        return {{Fault::BoxWestEast, 1}, {}};
    // Both comparisons are strict, so a box with no height or no width skips the overlap test and
    // passes wherever it lies within the ranges.
    if (compare(south, north) < 0 && compare(west, east) < 0 && !overlapsArea(south, west, north, east))
        return {{Fault::AreaOutside, 0}, {}};
    return {};
}

} // namespace

Refusal checkBox(const exact::Decimal& south, const exact::Decimal& west, const exact::Decimal& north,
                   const exact::Decimal& east)
{
    Refusal fault = boxFault({south, west, north, east});
    // The second pass takes each corner's pair the other way round, and it must clear every check,
    // overlap included. South 139, west 35, north 140, east 36 fails at south, then is tried as 35
    // to 36 north, 139 to 140 east.
    if (fault)
        fault.swappedPasses = !boxFault({west, south, east, north});
    return fault;
}

CoordinateRead readCoordinate(std::string_view text)
{
    // The digits are counted first, so a text that is both too long and malformed gives
    // DigitsTooMany.
    if (exact::significantDigits(text) > exact::kMostSignificantDigits)
        return {Fault::DigitsTooMany, {}};
    std::optional<exact::Decimal> d = exact::readDecimal(text);
    if (!d)
        return {Fault::NumberSyntax, {}};
    return {Fault::None, std::move(*d)};
}

Refusal checkBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east)
{
    const std::array<std::string_view, 4> text = {south, west, north, east};
    std::array<exact::Decimal, 4> v;
    for (std::size_t k = 0; k < 4; ++k) {
        CoordinateRead d = readCoordinate(text[k]);
        // An unreadable side ends the check before any range is tested, and is quoted as written
        // because it has no value.
        if (d.fault != Fault::None)
            return {{d.fault, k}, std::string(text[k])};
        v[k] = std::move(d.value);
    }
    return checkBox(v[0], v[1], v[2], v[3]);
}

Refusal checkCoordinate(const DecimalPoint& pt)
{
    // Longitude 35.6 with latitude 139.7 fails on latitude, and this is true. Longitude 35 with
    // latitude 60 fits both ways and passes unremarked.
    const bool swappedPasses = within(pt.latitude, -180, 360) && within(pt.longitude, -90, 90);
    if (!within(pt.longitude, -180, 360))
        return {{Fault::NotDegrees, 0, Axis::Longitude}, pt.longitude.text(), swappedPasses};
    if (!within(pt.latitude, -90, 90))
        return {{Fault::NotDegrees, 0, Axis::Latitude}, pt.latitude.text(), swappedPasses};
    return {};
}

Refusal checkPolygons(const std::vector<Polygon>& polygons)
{
    const DecimalPoint* first = nullptr;
    exact::Decimal south, west, north, east;
    for (const Polygon& p : polygons)
        for (const Ring& ring : p)
            for (const DecimalPoint& pt : ring) {
                if (Refusal refusal = checkCoordinate(pt))
                    return refusal;
                // The bounds start from the first position, since starting from zero would stretch
                // the box to 0°.
                if (!first) {
                    first = &pt;
                    south = north = pt.latitude;
                    west = east = pt.longitude;
                    continue;
                }
                if (compare(pt.latitude, south) < 0)
                    south = pt.latitude;
                if (compare(pt.latitude, north) > 0)
                    north = pt.latitude;
                if (compare(pt.longitude, west) < 0)
                    west = pt.longitude;
                if (compare(pt.longitude, east) > 0)
                    east = pt.longitude;
            }
    // Only the joint bounding box is tested, so polygons on either side of the coded area can pass
    // together.
    if (first && compare(south, north) < 0 && compare(west, east) < 0 && !overlapsArea(south, west, north, east))
        return {{Fault::AreaOutside, 0}, {}};
    return {};
}

} // namespace mesh::grid
