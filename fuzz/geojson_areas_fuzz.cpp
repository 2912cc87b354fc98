// Fuzzes the GeoJSON area reader and the polygon cover with long digit runs (long_runs.h): a file
// either fails with a message in both languages or gives areas whose cover stays in the coded
// area, is the union of its polygons' covers, and at the finest level is refused or within its
// limit; and the features' values of a key read as the same values whatever they are (a number
// written as one only where readers keep it, an object or an array as compact JSON that reads
// back as the same value). Run with a per-input time limit (scripts/fuzz gives -timeout=2): a coordinate whose
// zeros cost their square, or a cover that counts on long after passing its limit, runs past it.
#include "core/geojson_areas.h"
#include "core/mesh_levels.h"
#include "fuzz/long_runs.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

using namespace mesh;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::set<std::uint64_t> codes(const grid::Cover& cover)
{
    std::set<std::uint64_t> out;
    for (const grid::Cell& c : cover.cells()) {
        check(grid::inArea(c));
        out.insert(grid::codeNumber(c));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = mesh::fuzz::withLongRuns(data, size);
    if (mesh::fuzz::significantDigits(text) > 2500)
        return 0;
    // Every feature's value of "k": the same areas, and values of their own kind's form.
    const grid::GeojsonAreas keyed = grid::readGeojsonAreas(text, "k");
    for (const grid::GeojsonFeature& f : keyed.features) {
        using Kind = grid::GeojsonValue::Kind;
        if (f.key.kind == Kind::Number)
            check(grid::keepsJsonNumber(f.key.text));
        if (f.key.kind == Kind::Other) {
            // The compact text is a JSON value again: as the key of a feature it reads as an
            // object or an array, and from the second time on as itself (the first reading
            // writes a "\ufffd" it was given as the character).
            const auto asKey = [](const std::string& json) {
                return grid::readGeojsonAreas(R"({"type":"Feature","properties":{"k":)" + json + R"(},"geometry":null})",
                                              "k");
            };
            const grid::GeojsonAreas once = asKey(f.key.json);
            if (once.refusal.fault.fault == Fault::JsonDepth)
                continue; // three levels deeper than the value was
            check(!once.refusal && once.features.size() == 1 && once.features[0].key.kind == Kind::Other);
            const grid::GeojsonAreas twice = asKey(once.features[0].key.json);
            check(!twice.refusal && twice.features.size() == 1 &&
                  twice.features[0].key.json == once.features[0].key.json);
        }
    }
    const grid::GeojsonAreas areas = grid::readGeojsonAreas(text);
    check(areas.refusal.fault.fault == keyed.refusal.fault.fault && areas.polygons.size() == keyed.polygons.size());
    if (areas.refusal) {
        // A refusal has a name and words in both languages, and a place in the text.
        check(!faultName(areas.refusal.fault.fault).empty() && areas.line >= 1);
        check(!areas.describe(Language::English).empty() && !areas.describe(Language::Japanese).empty());
        return 0;
    }
    constexpr std::uint64_t kLimit = 20000;
    const grid::CoverResult all = grid::coverPolygons(areas.polygons, grid::Level::First, kLimit);
    if (all.fault == grid::Fault::TooManyCells)
        return 0;
    check(all.fault == grid::Fault::None && all.cover.count <= kLimit);
    const std::set<std::uint64_t> whole = codes(all.cover);
    check(whole.size() == all.cover.count);
    // Features and parts are united: the cover of all is the union of each one's.
    std::set<std::uint64_t> united;
    for (const grid::Polygon& p : areas.polygons) {
        const grid::CoverResult one = grid::coverPolygons({p}, grid::Level::First, kLimit);
        check(one.fault == grid::Fault::None);
        const std::set<std::uint64_t> part = codes(one.cover);
        united.insert(part.begin(), part.end());
    }
    check(united == whole);
    // The finest level: refused once past the limit, or within it.
    const grid::CoverResult fine = grid::coverPolygons(areas.polygons, grid::Level::Eighth, 1000);
    check(fine.fault == grid::Fault::TooManyCells ? fine.cover.count > 1000 && fine.cover.rows.empty()
                                                  : fine.fault == grid::Fault::None && fine.cover.count <= 1000);
    return 0;
}
