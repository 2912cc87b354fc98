// Fuzzes the binary-geometry reader of the SQL polygon cover: any bytes, and for what it accepts,
// the length the structure it returns takes in well-known binary must be the input's length; the
// cover of what it accepts is computed too, under a small cell limit, and must not fail. The
// point code reads the same bytes: a point is exactly 21 bytes and has the code of its
// coordinates, anything else is no point, and nothing fails inside.
#include "pg/mesh_sql.h"
#include "core/wkb_geometry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

namespace exact = mesh::exact;

void* allocate(std::size_t bytes, void*) noexcept
{
    return ::operator new(bytes, std::nothrow);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using mesh::sql::Local;
    const mesh::sql::PointCodeResult code = mesh::sql::codeOfWkbPoint(data, size, "6");
    const Local local = code.result.problem.local;
    if (local == Local::Internal || local == Local::Memory)
        std::abort();
    const auto point = mesh::wkb::readWkbPoint(data, size);
    if (point && point->type == mesh::wkb::kWkbPoint) {
        if (size != 21 || local == Local::NotPoint)
            std::abort();
        if (!code.result.problem) {
            const mesh::sql::CodeResult expected = mesh::sql::codeOfDegrees(point->y, point->x, "6");
            if (expected.problem || expected.code.length != code.result.code.length ||
                std::memcmp(expected.code.text, code.result.code.text, expected.code.length) != 0)
                std::abort();
        }
    } else if (local != Local::NotPoint) {
        std::abort();
    }

    const auto polygons = mesh::wkb::readWkbPolygons(data, size);
    if (!polygons)
        return 0;
    // Byte order and type, then the count of rings (a polygon) or of polygons, each with its
    // own byte order, type and ring count.
    std::size_t length = 1 + 4 + 4;
    const bool multi = size >= 5 && (data[0] == 1 ? data[1] : data[4]) == 6;
    for (const auto& polygon : *polygons) {
        if (multi)
            length += 1 + 4 + 4;
        for (const auto& ring : polygon)
            length += 4 + 16 * ring.size();
    }
    if (length != size)
        std::abort();

    // The cover's exact arithmetic grows with the rows it crosses, the edges and the square of a
    // coordinate's digits: a double far below one degree (7e-304) has a thousand decimal places,
    // one far above (7e251) crosses every row of the area with 250-digit numbers, and either makes
    // one cover take seconds. Such inputs are read above; covers run for small polygons of
    // ordinary coordinates only.
    std::size_t points = 0;
    const exact::Decimal limit{360, 0};
    const exact::Decimal negativeLimit{-360, 0};
    for (const auto& polygon : *polygons)
        for (const auto& ring : polygon)
            for (const auto& point : ring) {
                for (const exact::Decimal* value : {&point.latitude, &point.longitude})
                    if (value->places() > 64 || compare(*value, limit) > 0 || compare(*value, negativeLimit) < 0)
                        return 0;
                ++points;
            }
    if (points > 64)
        return 0;
    const mesh::sql::CodeList list = mesh::sql::coverWkb(data, size, "2", 1000, allocate, nullptr);
    // Polygons that read are covered or refused by the model's checks, never by the engine's own.
    if (list.problem.local != Local::None)
        std::abort();
    ::operator delete(list.numbers);
    return 0;
}
