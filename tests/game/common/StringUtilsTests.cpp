/*
 * Table-driven checks of text helpers: parsing integers, shortening large amounts and expanding
 * them again, writing hours, and removing tags, markers' contents and blanks. Each table is a
 * parameterized suite whose single test compares one input with its expected output. The
 * short-amount helpers work as a pair: ToKMBTA also accepts already shortened text, and clearDot
 * turns such text back into plain digits. Input that cannot be understood comes back as text, or
 * as 0 from toInt.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/common/StringUtils.h"

using namespace Plumvale;

namespace {

struct TextCase {
    std::string in;
    std::string out;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }

// --- toInt ----------------------------------------------------------------------------------------

struct IntCase {
    const char* text;
    int value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ToInt : public ::testing::TestWithParam<IntCase> {};

// Zero doubles as the failure result, so a caller cannot tell "0" from text that does not parse.
TEST_P(ToInt, ParsesAWholeNumberOrGivesZero) { EXPECT_EQ(StringUtils::toInt(GetParam().text), GetParam().value); }

// Blanks around the number and a single sign are allowed, and leading zeros do not mean octal. The
// smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    StringUtils, ToInt,
    ::testing::Values(IntCase{" 12 ", 12}, IntCase{"-3", -3}, IntCase{"+7", 7}, IntCase{"\t8\r\n", 8}, IntCase{"007", 7},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                      // Not whole numbers, or out of range.
                      IntCase{"1.5", 0}, IntCase{"", 0}, IntCase{"abc", 0}, IntCase{"  ", 0}, IntCase{"1 2", 0},
                      IntCase{"+-5", 0}, IntCase{"--5", 0}, IntCase{"-", 0}, IntCase{"0x10", 0}, IntCase{"12abc", 0},
                      IntCase{"2147483648", 0}, IntCase{"-2147483649", 0}, IntCase{"99999999999999999999999", 0}));

// --- short amounts --------------------------------------------------------------------------------

class ShortAmount : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortAmount, IsWrittenWithItsSuffix) { EXPECT_EQ(objExtend::ToKMBTA(GetParam().in), GetParam().out); }

// The scale of the last suffix, "at": "aa" stands for 15 zeros and each following letter adds
// three, so the twentieth has 15 + 19 * 3 = 72.
const std::string k72Zeros(72, '0');

// K keeps one decimal, M and B two, T three, all rounded half up with trailing zeros dropped: 1250
// gives 1.3K. The unit is chosen before rounding, so 999950 becomes 1000K and not 1M. Letter
// suffixes keep whole units and cut the rest, which is why eighteen nines give 999aa.
INSTANTIATE_TEST_SUITE_P(
    objExtend, ShortAmount,
    ::testing::Values(
        TextCase{"0", "0"}, TextCase{"999", "999"}, TextCase{"0042", "42"},
        TextCase{"1000", "1K"}, TextCase{"1234", "1.2K"}, TextCase{"1250", "1.3K"}, TextCase{"999949", "999.9K"},
        TextCase{"999950", "1000K"},
        TextCase{"1234567", "1.23M"}, TextCase{"1005000", "1.01M"}, TextCase{"1000000000", "1B"},
        TextCase{"123456789012", "123.46B"}, TextCase{"1234567890123", "1.235T"},
        TextCase{"1234567890123456", "1aa"}, TextCase{"999999999999999999", "999aa"},
        TextCase{"1234567890123456789", "1ab"},
        TextCase{"-1500", "-1.5K"},
        // Short texts are read back first.
        TextCase{"1.5K", "1.5K"}, TextCase{"2 500", "2.5K"}, TextCase{"3aa", "3aa"}, TextCase{"1at", "1at"},
        TextCase{"100" + k72Zeros, "100at"},
        // Beyond the last suffix: the plain digits.
        TextCase{"1000" + k72Zeros, "1000" + k72Zeros}, TextCase{"1000at", "1000" + k72Zeros},
        TextCase{"5" + std::string(200, '0'), "5" + std::string(200, '0')},
        // Not a whole number: the text as it came (spaces removed).
        TextCase{"abc", "abc"}, TextCase{"", ""}, TextCase{"1 2x", "12x"}, TextCase{"-", "-"}));

class ClearDot : public ::testing::TestWithParam<TextCase> {};

TEST_P(ClearDot, ExpandsAShortAmountToPlainDigits) { EXPECT_EQ(objExtend::clearDot(GetParam().in), GetParam().out); }

// Decimals use up zeros of the suffix: 1.25B is 125 followed by 9 - 2 = 7 zeros. K has room for
// three decimals, so 1.2345K loses its 5. Text with an unknown suffix is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    objExtend, ClearDot,
    ::testing::Values(TextCase{"1.5K", "1500"}, TextCase{"1 234", "1234"}, TextCase{"2M", "2000000"},
                      TextCase{"1.25B", "1250000000"}, TextCase{"7T", "7" + std::string(12, '0')},
                      TextCase{"2aa", "2" + std::string(15, '0')}, TextCase{"2.5ab", "25" + std::string(17, '0')},
                      TextCase{"1at", "1" + k72Zeros}, TextCase{"0.5K", "500"}, TextCase{".5K", "500"},
                      // Digits beyond the suffix's zeros are cut; without a suffix a fraction is dropped.
                      TextCase{"1.2345K", "1234"}, TextCase{"1.5", "1"}, TextCase{"12", "12"},
                      // Not a suffix: "au" is past "at", a lone "a" is none.
                      TextCase{"1au", "1au"}, TextCase{"5a", "5a"}, TextCase{"", ""}));

// --- hours ----------------------------------------------------------------------------------------

struct HourCase {
    double seconds;
    const char* text;
};

void PrintTo(const HourCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class TimeHour : public ::testing::TestWithParam<HourCase> {};

TEST_P(TimeHour, IsTheHourPartWithItsMinutes) { EXPECT_EQ(objExtend::toTimeHour(GetParam().seconds), GetParam().text); }

// The decimals are minutes divided by 60, to two places: 3660 seconds is one hour and 1 / 60 =
// 0.02. Leftover seconds are dropped before that, so 59 seconds gives .0H, and a zero hour is left
// out before the point.
INSTANTIATE_TEST_SUITE_P(objExtend, TimeHour,
                         ::testing::Values(HourCase{5400, "1.5H"}, HourCase{1800, ".5H"}, HourCase{7200, "2.0H"},
                                           HourCase{1200, ".33H"}, HourCase{3660, "1.02H"}, HourCase{0, ".0H"},
                                           HourCase{59, ".0H"}, HourCase{12 * 3600 + 45 * 60, "12.75H"},
                                           // Whole days are not part of the hour part.
                                           HourCase{25 * 3600, "1.0H"}));

// --- tags and replacements ------------------------------------------------------------------------

TEST(RichText, TagsAreRemovedWhole) {
    EXPECT_EQ(objExtend::RemoveRichTextTag("<b>hi</b> <b>x</b>", "b", true), "hi x");
    // The last argument selects which tags go: true removes openers and closers, as above, while
    // false removes the closers only.
    EXPECT_EQ(objExtend::RemoveRichTextTag("<b>hi</b> <b>x</b>", "b", false), "<b>hi <b>x");
    // The name must match in full, so "b" leaves "bold" alone.
    EXPECT_EQ(objExtend::RemoveRichTextTag("<bold>a</bold>", "b", true), "<bold>a</bold>");
    EXPECT_EQ(objExtend::RemoveRichTextDynamicTag("<color=#fff>red</color>, <color=blue>b</color>!", "color"), "red, b!");
    // An opener is removed even when no closer follows.
    EXPECT_EQ(objExtend::RemoveRichTextDynamicTag("<size=40>big", "size"), "big");
    // An opener without its ">" stays as it is.
    EXPECT_EQ(objExtend::RemoveRichTextDynamicTag("a <color=red", "color"), "a <color=red");
}

TEST(ReplaceBetween, ReplacesEveryOccurrenceOfTheTextBetweenTheMarkers) {
    // The markers only determine what to look for, here "old". Every occurrence of it is then
    // replaced, including the one outside the brackets, and the markers stay.
    EXPECT_EQ(StringExtension::ReplaceStringBetween("key[old] and old", "[", "]", "new"), "key[new] and new");
    EXPECT_EQ(StringExtension::ReplaceStringBetween("no markers", "[", "]", "x"), "no markers");
    EXPECT_EQ(StringExtension::ReplaceStringBetween("]a[", "[", "]", "x"), "]a[");  // no "]" after the "["
    // An empty search text would match at every position, so the input is returned unchanged.
    EXPECT_EQ(StringExtension::ReplaceStringBetween("a[]b", "[", "]", "x"), "a[]b");  // nothing between
}

// Spaces, tabs and newlines go from inside the text as well as from its ends, whereas toInt
// refuses "1 2" because of its inner blank.
TEST(ClearWhiteSpace, RemovesEveryBlank) { EXPECT_EQ(StringUtils::clearWhiteSpace(" a b\tc\n"), "abc"); }

}  // namespace
