/*
 * Checks the limit on JSON nesting, which is measured on the raw text, and the int arithmetic that
 * stops at the ends of the range instead of overflowing. The arithmetic is checked at compile
 * time, so a mistake there breaks the build and not the run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/engine/Limits.h"

namespace {

using Platform::JsonNestingWithin;

// A depth of 3 gives [[[]]].
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonNesting, CountsOnlyBracketsOutsideStrings) {
    struct Case { std::string text; int limit; bool within; };
    // The limit is inclusive: three levels pass a limit of 3 and four do not. Objects and arrays
    // count alike.
    const Case cases[] = {
        {"", 1, true},
        {"42", 0, true},
        {Nested(3), 3, true},
        {Nested(4), 3, false},
        {R"({"a":{"b":[1]}})", 3, true},
        {R"({"a":{"b":[{}]}})", 3, false},
        {R"(["[[[[[[", "{{{{"])", 1, true},        // brackets inside strings
        {R"(["\"[[[[", 1])", 1, true},             // an escaped quote does not end the string
        {R"(["\\", [[1]]])", 2, false},            // an escaped backslash does
        {"]]]]" + Nested(2), 2, true},              // stray closers never go below zero
    };
    for (const auto& c : cases) EXPECT_EQ(JsonNestingWithin(c.text, c.limit), c.within) << c.text;
}

TEST(JsonNesting, RefusesTheDepthThatWouldOverflowTheStack) {
    // No limit is passed, so the default applies, and it must still admit this exact depth.
    EXPECT_TRUE(JsonNestingWithin(Nested(Platform::kMaxJsonDepth)));
    EXPECT_FALSE(JsonNestingWithin(Nested(60'000)));
}

TEST(Saturating, StopsAtTheEndsOfInt) {
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    static_assert(Platform::SaturatingAdd(max, 1) == max);
    static_assert(Platform::SaturatingAdd(max - 5, 3) == max - 2);
    static_assert(Platform::SaturatingAdd(min, -1) == min);
    // max / 2 is 1073741823; three times that is 3221225469, past the largest int of 2147483647.
    static_assert(Platform::SaturatingMul(max / 2, 3) == max);
    static_assert(Platform::SaturatingMul(min, 2) == min);
    static_assert(Platform::SaturatingMul(-7, 6) == -42);
    SUCCEED();
}

}  // namespace
