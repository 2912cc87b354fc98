// Sorting a long vector in pieces, so that a caller who may be asked to stop (a server's cancel)
// is answered within one piece's time rather than after the whole sort.
#pragma once

#include "core/mesh_levels.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mesh::grid {

// Sorts v by less, asking stop before each piece and each merge; false when stop said yes (v is
// then in no particular order). Without a stop check it is one std::sort.
template <typename T, typename Less>
bool sortAsking(std::vector<T>& v, Less less, const StopCheck& stop)
{
    if (stop.asked == nullptr) {
        std::sort(v.begin(), v.end(), less);
        return true;
    }
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    const std::size_t n = v.size();
    const auto at = [&v](std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
    for (std::size_t b = 0; b < n; b += kPiece) {
        if (stop())
            return false;
        std::sort(at(b), at(std::min(b + kPiece, n)), less);
    }
    for (std::size_t width = kPiece; width < n; width *= 2)
        for (std::size_t b = 0; b + width < n; b += 2 * width) {
            if (stop())
                return false;
            std::inplace_merge(at(b), at(b + width), at(std::min(b + 2 * width, n)), less);
        }
    return true;
}

// Whether to ask now: every 4096th step of a long loop, so that asking costs nothing to speak of.
inline bool stopAsked(const StopCheck& stop, std::size_t step)
{
    return (step & 4095) == 0 && stop();
}

} // namespace mesh::grid
