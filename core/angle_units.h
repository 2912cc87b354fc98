// The angle units of the exact arithmetic, each named here once: whole hundredths of a second
// (the boxes' precision), milliseconds of arc (exact for every corner and centre of every cell),
// and the rows and columns of the two cell grids per degree.
#pragma once

#include <cstdint>

namespace mesh::units {

inline constexpr std::int64_t kMinutesPerDegree = 60;
inline constexpr std::int64_t kSecondsPerMinute = 60;

inline constexpr std::int64_t kHundredthsPerSecond = 100;
inline constexpr std::int64_t kHundredthsPerMinute = kHundredthsPerSecond * kSecondsPerMinute;
inline constexpr std::int64_t kHundredthsPerDegree = kHundredthsPerMinute * kMinutesPerDegree; // 360000

inline constexpr std::int64_t kMasPerDegree = 1000 * kSecondsPerMinute * kMinutesPerDegree; // 3600000

// Column 0 of both grids, and the first-level part 0 of a longitude, start at 100° E.
inline constexpr std::int64_t kGridWestDegrees = 100;

// Quarter cells, the smallest cells of the six codes: 7.5″ high and 11.25″ wide.
inline constexpr std::int64_t kQuarterRowsPerDegree = 480;    // 3600″ / 7.5″
inline constexpr std::int64_t kQuarterColumnsPerDegree = 320; // 3600″ / 11.25″
// Eighth cells, the smallest cells of the chosen levels: 3.75″ high and 5.625″ wide.
inline constexpr std::int64_t kEighthRowsPerDegree = 2 * kQuarterRowsPerDegree;       // 960
inline constexpr std::int64_t kEighthColumnsPerDegree = 2 * kQuarterColumnsPerDegree; // 640

// The same cells in the finer units; every one of them is a whole number.
inline constexpr std::int64_t kHundredthsPerQuarterRow = kHundredthsPerDegree / kQuarterRowsPerDegree;       // 750
inline constexpr std::int64_t kHundredthsPerQuarterColumn = kHundredthsPerDegree / kQuarterColumnsPerDegree; // 1125
inline constexpr std::int64_t kMasPerQuarterRow = kMasPerDegree / kQuarterRowsPerDegree;          // 7500
inline constexpr std::int64_t kMasPerQuarterColumn = kMasPerDegree / kQuarterColumnsPerDegree;    // 11250
inline constexpr std::int64_t kMasPerEighthRow = kMasPerDegree / kEighthRowsPerDegree;            // 3750
inline constexpr std::int64_t kMasPerEighthColumn = kMasPerDegree / kEighthColumnsPerDegree;      // 5625

static_assert(kHundredthsPerQuarterRow * kQuarterRowsPerDegree == kHundredthsPerDegree);
static_assert(kHundredthsPerQuarterColumn * kQuarterColumnsPerDegree == kHundredthsPerDegree);
static_assert(kMasPerEighthRow * kEighthRowsPerDegree == kMasPerDegree);
static_assert(kMasPerEighthColumn * kEighthColumnsPerDegree == kMasPerDegree);

} // namespace mesh::units
