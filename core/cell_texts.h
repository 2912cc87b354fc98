// The texts of a cell: its corners and centre in degrees, minutes and seconds and in decimal
// degrees, exactly from its bounds; its area; and what the windows' extension of its code means.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <array>
#include <string>

namespace mesh::grid {

// South-west corner, north-east corner and centre, each latitude then longitude.
struct CellTexts {
    // "37°12'07.50\"": degrees widened with zeros to two digits for a latitude and three for a
    // longitude (as the windows' boxes write them), two-digit minutes and seconds, and the exact
    // decimals of the second: two, or three where the value needs them ("139°41'43.125\""), or
    // four for the centre of a 1/8 cell, which falls between two milliseconds of arc
    // (5.625″ / 2 = 2.8125″).
    std::array<std::string, 6> dms;
    // "37.200000000": nine decimals, rounded half up from the exact value.
    std::array<std::string, 6> decimal;
};
// Requires inArea(cell); every corner of the area is north and east of 0°, so no text has a sign.
CellTexts cellTexts(const Cell& cell);

// The area in km² with six decimals, rounded to nearest ("1.015046"), of cellAreaSquareKilometres;
// "nan" in a build without areas.
std::string cellAreaText(const Cell& cell);

// What an extension says in words: the elevation range of its elevation code ("elevation 1100 to
// 1199 m", 99 also "or no elevation"), then the Tokyo datum of its "N", joined by "; " ("、" in
// Japanese). Empty when it has neither, as a lone "." has.
std::string extensionMeaning(const CodeExtension& extension, Language language);

} // namespace mesh::grid
