#pragma once
// Guards for values that come from outside or pile up over a long game: saturating integer
// arithmetic for coins and counters, and a nesting check run before any stored or outside JSON
// is parsed (a deeply nested text would otherwise overflow the stack when parsed or written back).

#include <cstdint>
#include <limits>
#include <string_view>

namespace Platform {

// Deepest array/object nesting accepted in stored or outside JSON.
inline constexpr int kMaxJsonDepth = 64;

// True when no array or object in `text` nests deeper than `maxDepth` (brackets inside strings do
// not count). The text need not be valid JSON: this only bounds what a parser will be given.
bool JsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// a + b, stopping at the ends of int instead of wrapping.
constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// a * b, stopping at the ends of int.
constexpr int SaturatingMul(int a, int b) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (product < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

}  // namespace Platform
