// Well-known binary polygons read into exact decimal coordinates.
#include "core/wkb_geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mesh::wkb {

namespace {

// A cursor over bytes it does not own, which must outlive it. Each read checks the bytes left
// before moving, so position_ never passes size_ and left() cannot wrap around.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return position_ == size_; }
    std::size_t left() const { return size_ - position_; }

    // 1 is little-endian, 0 big-endian, anything above is refused. The order holds until the next
    // call, so each member of a multipolygon can have its own.
    bool byteOrder()
    {
        if (left() < 1 || data_[position_] > 1)
            return false;
        little_ = data_[position_++] == 1;
        return true;
    }
    bool uint32(std::uint32_t& out)
    {
        std::uint64_t value = 0;
        if (!bytes(4, value))
            return false;
        out = static_cast<std::uint32_t>(value);
        return true;
    }
    // The value is read first, then tested: NaN and infinities have no exact decimal value. A
    // refused one has still been consumed.
    bool float64(double& out) { return anyFloat64(out) && std::isfinite(out); }
    // A double whatever it holds, NaN and infinities included.
    bool anyFloat64(double& out)
    {
        std::uint64_t value = 0;
        if (!bytes(8, value))
            return false;
        out = std::bit_cast<double>(value);
        return true;
    }

private:
    bool bytes(std::size_t count, std::uint64_t& out)
    {
        if (left() < count)
            return false;
        out = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Takes the most significant byte first in either order, whatever the machine's own.
            // Little-endian 03 00 00 00 is read from its last byte back and gives 3.
            const std::size_t at = little_ ? position_ + count - 1 - i : position_ + i;
            out = (out << 8) | data_[at];
        }
        position_ += count;
        return true;
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool little_ = true;
};

constexpr std::uint32_t kPolygon = 3;
constexpr std::uint32_t kMultiPolygon = 6;
constexpr std::size_t kPointBytes = 16;

// A tiny double has a thousand exact digits: a geometry of many of them takes a while to read.
struct Listening {
    const grid::StopCheck& stop;
    bool stopped = false;
    std::size_t points = 0;
    // One counter runs over all rings and polygons of a geometry, so many small rings are also
    // interrupted. The first question comes at the 256th point.
    bool asked()
    {
        if (++points % 256 == 0 && stop())
            stopped = true;
        return stopped;
    }
};

// False means malformed bytes or a stop; listening.stopped tells which. The polygon may then be
// partly filled, and the caller drops it.
bool readPolygonBody(Reader& in, grid::Polygon& polygon, Listening& listening)
{
    std::uint32_t rings = 0;
    // Each ring needs at least its count: a count beyond the bytes left is a lie, not a size.
    if (!in.uint32(rings) || rings > in.left() / 4)
        return false;
    polygon.reserve(rings);
    for (std::uint32_t r = 0; r < rings; ++r) {
        std::uint32_t points = 0;
        // With 40 bytes left at most 2 points pass, so reserve cannot be driven beyond the input's
        // size. Dividing the bytes left, rather than multiplying the count, cannot overflow.
        if (!in.uint32(points) || points > in.left() / kPointBytes)
            return false;
        grid::Ring ring;
        ring.reserve(points);
        for (std::uint32_t p = 0; p < points; ++p) {
            double x = 0, y = 0;
            if (listening.asked() || !in.float64(x) || !in.float64(y))
                return false;
            ring.push_back({exact::valueOf(x), exact::valueOf(y)});
        }
        polygon.push_back(std::move(ring));
    }
    return true;
}

} // namespace

std::optional<std::vector<grid::Polygon>> readWkbPolygons(const unsigned char* data, std::size_t size,
                                                          const grid::StopCheck& stop, bool* stopped)
{
    Listening listening{stop};
    const auto read = [&](Reader& in, grid::Polygon& polygon) {
        const bool ok = readPolygonBody(in, polygon, listening);
        // Written after each polygon read. Input refused before its first polygon leaves *stopped
        // as the caller set it.
        if (stopped)
            *stopped = listening.stopped;
        return ok;
    };
    Reader in(data, size);
    std::uint32_t type = 0;
    if (!in.byteOrder() || !in.uint32(type))
        return std::nullopt;
    std::vector<grid::Polygon> polygons;
    if (type == kPolygon) {
        polygons.emplace_back();
        if (!read(in, polygons.back()))
            return std::nullopt;
    } else if (type == kMultiPolygon) {
        std::uint32_t count = 0;
        // A member polygon has at least its byte order, type and ring count.
        if (!in.uint32(count) || count > in.left() / 9)
            return std::nullopt;
        polygons.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t memberType = 0;
            // Each member opens with its own byte order and type, and only plain polygons are
            // taken.
            if (!in.byteOrder() || !in.uint32(memberType) || memberType != kPolygon)
                return std::nullopt;
            polygons.emplace_back();
            if (!read(in, polygons.back()))
                return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Bytes left over after the geometry refuse the whole input.
    if (!in.atEnd())
        return std::nullopt;
    return polygons;
}

std::optional<WkbPoint> readWkbPoint(const unsigned char* data, std::size_t size) noexcept
{
    Reader in(data, size);
    WkbPoint point;
    if (!in.byteOrder() || !in.uint32(point.type))
        return std::nullopt;
    // Another type is no failure: the point comes back with its type alone, its coordinates unread
    // and the remaining bytes unchecked. Callers must look at type before x and y.
    if (point.type != kWkbPoint)
        return point;
    // NaN is let through here, unlike in polygons, since an empty point is commonly written with
    // NaN coordinates.
    if (!in.anyFloat64(point.x) || !in.anyFloat64(point.y) || !in.atEnd())
        return std::nullopt;
    return point;
}

} // namespace mesh::wkb
