// A stop check for tests: counts how often the work asks it, and says stop at the asking given.
#pragma once

#include "core/mesh_levels.h"

namespace mesh::grid::test {

struct Asks {
    int count = 0;
    int stopAt = -1; // never

    StopCheck check()
    {
        return {[](void* context) noexcept {
                    auto& asks = *static_cast<Asks*>(context);
                    return ++asks.count == asks.stopAt;
                },
                this};
    }
};

} // namespace mesh::grid::test
