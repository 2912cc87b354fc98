// Requests checked once for every surface: a level by its key, a cover mode by its name, a number
// of steps, the level of a parent or of children, two codes for one distance. Each refusal is a
// fault of the one table with the value it quotes, so the same request is refused in the same
// words by the command line, the database and Python.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace mesh::grid {

struct LevelRequest {
    Refusal refusal; // LevelUnknown, quoting the key
    Level level = Level::First;
};
// "1", "2", "5x", "2x", "3", "4", "5", "6".
LevelRequest levelRequested(std::string_view key);

struct ModeRequest {
    Refusal refusal; // ModeUnknown, quoting the name
    CoverMode mode = CoverMode::Overlap;
};
ModeRequest coverModeRequested(std::string_view name);

struct TwofoldFormRequest {
    Refusal refusal; // TwofoldFormUnknown, quoting the name
    TwofoldForm form = TwofoldForm::EvenDigits;
};
// "standard" or "row-column", by the name every surface takes.
TwofoldFormRequest twofoldFormRequested(std::string_view name);

// The standard's code of a code read in the given 2x form, the windows' extension left out: what
// codes copied from the windows become in a column that joins with the national statistics.
struct StandardCode {
    Refusal refusal; // the code's fault, quoting the code
    std::string code;
};
StandardCode standardCode(std::string_view code, TwofoldForm form);

// Rings and disks take 0 steps or more (StepsNegative); ring 0 and disk 0 are the cell itself.
Refusal checkSteps(std::int64_t steps);
// Neighbours lie 1 step away or more: 0 is NeighboursDistance (the cell has no neighbours within
// 0 steps, and an empty answer would pass for one), below 0 StepsNegative.
Refusal checkNeighbourDistance(std::int64_t distance);

struct ParentRequest {
    Refusal refusal; // NoParent (a first-level cell, no level given), NotCoarser quoting the level
    Level level = Level::First;
};
// The level of the parent asked for: the given one when it holds the cell (a cell is its own
// parent at its own level, so codes of mixed levels come to one level in one call), or, with none
// given, the level the code continues (the third level lies in the second, whose 5× and 2× cells
// are asked for by name; a 1/2 cell's parent is the third level).
ParentRequest parentLevel(const Cell& cell, std::optional<Level> level);
// Children lie at a finer level that divides the cell into whole cells (NotFiner quoting the level).
Refusal checkChildren(const Cell& cell, Level level);
// Steps are counted between cells of one level (LevelsDiffer).
Refusal checkSameLevel(const Cell& a, const Cell& b);

} // namespace mesh::grid
