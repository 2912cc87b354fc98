// A position read whole, latitude and longitude together, into its cell or one fault: which axis
// failed and where, and a latitude beyond ±90° (no place at all) told from a place outside the
// area that has codes. Every surface that codes positions one at a time asks this.
#pragma once

#include "core/exact_decimal.h"
#include "core/fault.h"
#include "core/mesh_levels.h"

#include <string>
#include <string_view>

namespace mesh::grid {

struct PairCell {
    // fault.axis names the side a fault lies in (Axis::None for OutsideArea, which is the pair's),
    // fault.at the place in that side's text.
    FaultAt fault;
    Cell cell;
    explicit operator bool() const { return fault.fault == Fault::None; }
};

// Position texts as people and files write them (the coordinate reader's forms: decimal degrees,
// degrees-minutes-seconds by their marks, full-width), exactly. The latitude is read first, and
// its fault is the one told.
PairCell cellOfTexts(std::string_view latitude, std::string_view longitude, Level level);
// Decimal texts (readDecimal's form) exactly; a text that is none is NumberSyntax of its side.
PairCell cellOfDecimalTexts(std::string_view latitude, std::string_view longitude, Level level);
// Doubles at their exact values; NaN or an infinity is NumberSyntax of its side.
PairCell cellOfNumbers(double latitude, double longitude, Level level);

// A position itself, latitude and longitude as the doubles nearest their exact degrees: a place
// outside the area that has codes is still a place, a latitude beyond ±90° is none (LatitudeRange).
// The texts are read as cellOfTexts reads them, with the same faults.
struct PairPoint {
    FaultAt fault;
    double latitude = 0;
    double longitude = 0;
    explicit operator bool() const { return fault.fault == Fault::None; }
};
PairPoint pointOfTexts(std::string_view latitude, std::string_view longitude);

// The fault in words, "latitude: " or "longitude: " before a fault of one side, the side's text
// quoted where the fault quotes its input.
std::string describePairFault(const FaultAt& fault, std::string_view latitude, std::string_view longitude,
                              Language language);

} // namespace mesh::grid
