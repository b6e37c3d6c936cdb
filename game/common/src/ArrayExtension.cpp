/*
 * Linear scans over a vector that keep the earliest fitting element and answer a failed search
 * with an ordinary value, not an error.
 */
#include "game/common/ArrayExtension.h"

#include <cstdint>

namespace Plumvale {

int ArrayExtension::findIndex(const std::vector<std::string>& array, std::string_view text) {
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (array[i] == text) return static_cast<int>(i);
    }
    // A text that is not found gives the same answer as a match at position 0.
    return 0;
}

// An empty list gives INT_MAX. On a tie the earlier value stays: {4, 6} with target 5 gives 4.
int ArrayExtension::ClosestTo(const std::vector<int>& values, int target) {
    int best = INT_MAX;
    std::int64_t bestDistance = INT64_MAX;
    for (int v : values) {
        // In 64 bits: the distance between two ints can exceed the int range.
        const std::int64_t d = std::int64_t{v} - std::int64_t{target};
        const std::int64_t distance = d < 0 ? -d : d;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = v;
        }
    }
    return best;
}

}  // namespace Plumvale
