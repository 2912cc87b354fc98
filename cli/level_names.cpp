// What meshcode calls each level of the mesh in its output.
#include "cli/level_names.h"

namespace mesh::cli {

namespace {

struct Titles {
    grid::Level level;
    std::string_view column;   // convert's header
    std::string_view japanese; // cell: the column title, with the standard level's other name
    std::string_view english;
};

constexpr Titles kTitles[] = {
    {grid::Level::First, "第1次地域区画", "第1次地域区画", "first level, 40' x 1 deg"},
    {grid::Level::Second, "第2次地域区画", "第2次地域区画", "second level, 5' x 7'30\""},
    {grid::Level::Fivefold, "5倍地域メッシュ", "5倍地域メッシュ", "5x mesh, 2'30\" x 3'45\""},
    {grid::Level::Twofold, "2倍地域メッシュ", "2倍地域メッシュ", "2x mesh, 1' x 1'30\""},
    {grid::Level::Standard, "基準地域メッシュ", "基準地域メッシュ (第3次地域区画)", "standard mesh, third level, 30\" x 45\""},
    {grid::Level::Half, "1/2地域メッシュ", "1/2地域メッシュ", "half mesh, 15\" x 22.5\""},
    {grid::Level::Quarter, "1/4地域メッシュ", "1/4地域メッシュ", "quarter mesh, 7.5\" x 11.25\""},
    {grid::Level::Eighth, "1/8地域メッシュ", "1/8地域メッシュ", "eighth mesh, 3.75\" x 5.625\""},
};

// A row per level, in the levels' order, so that a level finds its row by its number.
constexpr bool inLevelOrder()
{
    for (std::size_t i = 0; i < std::size(kTitles); ++i)
        if (kTitles[i].level != grid::kLevels[i])
            return false;
    return std::size(kTitles) == grid::kLevels.size();
}
static_assert(inLevelOrder());

const Titles& titlesOf(grid::Level level)
{
    return kTitles[static_cast<std::size_t>(level)];
}

} // namespace

std::string_view levelColumnTitle(grid::Level level)
{
    return titlesOf(level).column;
}

std::string_view levelTitle(grid::Level level, Language language)
{
    return language == Language::Japanese ? titlesOf(level).japanese : titlesOf(level).english;
}

} // namespace mesh::cli
