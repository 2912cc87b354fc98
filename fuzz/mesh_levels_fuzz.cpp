// Fuzzes the readers of the mesh levels with results checked: a code read back is written the
// same (up to the windows' extension); a decimal read back from its own text is the same value; the fast and the general way
// from decimal text to a cell agree; GeoJSON either fails with a message or gives areas whose
// cover at the first level stays inside the coded area.
#include "core/geojson_areas.h"
#include "core/mesh_levels.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace mesh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Digits alone read back as the same text; with the windows' extension (read by default) the
    // code is the text up to it.
    const grid::CodeResult code = grid::readCode(text, {grid::TwofoldForm::EvenDigits, false});
    if (code.fault == grid::Fault::None && grid::codeOf(code.cell) != text)
        std::abort();
    const grid::CodeResult extended = grid::readCode(text);
    if (extended.fault == grid::Fault::None && !text.starts_with(grid::codeOf(extended.cell)))
        std::abort();
    if (code.fault == grid::Fault::None && extended.fault != grid::Fault::None)
        std::abort();

    if (const auto d = exact::readDecimal(text)) {
        const auto again = exact::readDecimal(d->text());
        if (!again || compare(*again, *d) != 0)
            std::abort();
    }

    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        const std::string_view lat = text.substr(0, comma);
        const std::string_view lon = text.substr(comma + 1);
        const auto a = exact::readDecimal(lat);
        const auto b = exact::readDecimal(lon);
        for (const grid::Level level : {grid::Level::First, grid::Level::Eighth}) {
            const grid::CellResult fromText = grid::cellOfDecimal(lat, lon, level);
            if ((fromText.fault == grid::Fault::NumberSyntax) != (!a || !b))
                std::abort();
            if (a && b) {
                const grid::CellResult general = grid::cellOfDecimal(*a, *b, level);
                if (general.fault != fromText.fault || (fromText.fault == grid::Fault::None && !(general.cell == fromText.cell)))
                    std::abort();
                if (fromText.fault == grid::Fault::None && !grid::inArea(fromText.cell))
                    std::abort();
            }
        }
    }

    const grid::GeojsonAreas areas = grid::readGeojsonAreas(text);
    if (areas.refusal && (areas.describe(Language::English).empty() || areas.describe(Language::Japanese).empty()))
        std::abort(); // a refusal without words in one language
    if (!areas.refusal) {
        const grid::CoverResult cover = grid::coverPolygons(areas.polygons, grid::Level::First, 10000);
        for (const grid::Cell& c : cover.cover.cells())
            if (!grid::inArea(c))
                std::abort();
    }
    return 0;
}
