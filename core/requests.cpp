// The checks of a request that every surface makes before it asks the grid.
#include "core/requests.h"

namespace mesh::grid {

namespace {

// The fault is placed at 0 since it concerns the whole argument, not one unit of it. The value is
// copied into a string, so the refusal does not depend on the caller's buffer.
Refusal refused(Fault fault, std::string_view value = {}) { return {{fault, 0}, std::string(value)}; }

// Third-level, 5x and 2x cells all step straight to the second level: 5x and 2x are siblings of
// the third level here, not stages on the way to it.
std::optional<Level> continuedLevel(Level level)
{
    switch (level) {
    case Level::First: return std::nullopt;
    case Level::Second: return Level::First;
    case Level::Fivefold:
    case Level::Twofold:
    case Level::Standard: return Level::Second;
    case Level::Half: return Level::Standard;
    case Level::Quarter: return Level::Half;
    case Level::Eighth: return Level::Quarter;
    }
    // Each listed level returns above, so only a value outside them gets here.
    return std::nullopt;
}

} // namespace

LevelRequest levelRequested(std::string_view key)
{
    if (const std::optional<Level> level = levelOfKey(key))
        return {{}, *level};
    return {refused(Fault::LevelUnknown, key)};
}

ModeRequest coverModeRequested(std::string_view name)
{
    if (const std::optional<CoverMode> mode = coverModeNamed(name))
        return {{}, *mode};
    return {refused(Fault::ModeUnknown, name)};
}

TwofoldFormRequest twofoldFormRequested(std::string_view name)
{
    if (const std::optional<TwofoldForm> form = twofoldFormNamed(name))
        return {{}, *form};
    return {refused(Fault::TwofoldFormUnknown, name)};
}

StandardCode standardCode(std::string_view code, TwofoldForm form)
{
    const CodeResult read = readCode(code, {form, true});
    if (read.fault != Fault::None)
        return {{read.where(), std::string(code)}, {}};
    // The code is written anew from the cell, not copied from the input, and the form it was read
    // in is not passed on.
    return {{}, codeOf(read.cell)};
}

Refusal checkSteps(std::int64_t steps)
{
    return steps < 0 ? refused(Fault::StepsNegative, exact::Int(steps).text()) : Refusal{};
}

Refusal checkNeighbourDistance(std::int64_t distance)
{
    // Below zero is tested first, so -1 is StepsNegative and only an exact 0 reaches
    // NeighboursDistance.
    if (distance < 0)
        return refused(Fault::StepsNegative, exact::Int(distance).text());
    return distance == 0 ? refused(Fault::NeighboursDistance, "0") : Refusal{};
}

ParentRequest parentLevel(const Cell& cell, std::optional<Level> level)
{
    if (!level) {
        if (const std::optional<Level> continued = continuedLevel(cell.level))
            return {{}, *continued};
        return {refused(Fault::NoParent)};
    }
    // The holding level goes first in nests and the held one second: here the cell is the held
    // one, in checkChildren it is the holder.
    if (*level == cell.level || nests(*level, cell.level))
        return {{}, *level};
    return {refused(Fault::NotCoarser, levelKey(*level))};
}

Refusal checkChildren(const Cell& cell, Level level)
{
    return nests(cell.level, level) ? Refusal{} : refused(Fault::NotFiner, levelKey(level));
}

Refusal checkSameLevel(const Cell& a, const Cell& b)
{
    return a.level == b.level ? Refusal{} : refused(Fault::LevelsDiffer);
}

} // namespace mesh::grid
