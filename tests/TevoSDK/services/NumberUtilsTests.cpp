/*
 * Checks how text becomes whole numbers, floating numbers and truth values, and how numbers become
 * text again. Table rows pair a text with the value it must give, and the default handed to the
 * converter doubles as the sign that the text was refused. The last test feeds written doubles
 * back into the reader, which ties the two directions together.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TevoSDK/NumberUtils.h"

namespace {

using Tevo::NumberUtils;

constexpr std::int64_t kD = -42;  // a default no row parses to

TEST(NumberUtils, WholeNumbersAcceptEveryNumberStyleAndRefuseFractionsAndOverflow) {
    struct Row {
        const char* text;
        std::int64_t expected;
    };
    // A comma is skipped once a digit has come, so "1,500" is 1500 but ",5" is refused. One sign
    // may lead, trail or be given as parentheses, yet not two at once, as in "-(5)". Decimals and
    // exponents pass when the result is whole: "1.5E1" is 15, "12.5" gives the default. The split
    // literal keeps the digits 10 out of the hex escape before them.
    for (const auto& r : std::vector<Row>{
             {"1500", 1500}, {"1,500", 1500}, {" 42 ", 42}, {"-7", -7}, {"7-", -7}, {"(5)", -5}, {"+3", 3},
             {"12.0", 12}, {"12.5", kD}, {"1e3", 1000}, {"1.5E1", 15}, {"\xC2\xA4" "10", 10}, {"0", 0},
             {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
             {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
             {"9223372036854775808", kD}, {"1e19", kD}, {"abc", kD}, {"", kD}, {" ", kD}, {",5", kD}, {"--5", kD},
             {"(5", kD}, {"-(5)", kD}, {"0x10", kD}, {"1 000", kD}, {"5e", kD}, {"1.2.3", kD}}) {
        EXPECT_EQ(NumberUtils::ConvertStringToLong(r.text, kD), r.expected) << '"' << r.text << '"';
    }
    EXPECT_EQ(NumberUtils::ConvertStringToInt("2147483647", 1), 2147483647);
    // One above the largest int gives the default 1 instead of wrapping round to a negative
    // number.
    EXPECT_EQ(NumberUtils::ConvertStringToInt("2147483648", 1), 1);
    EXPECT_EQ(NumberUtils::ConvertStringToInt("-2,147,483,648", 1), std::numeric_limits<int>::min());
}

TEST(NumberUtils, FloatingNumbersReadTheInvariantFormAndRefuseWhatDoesNotFit) {
    struct Row {
        const char* text;
        double expected;
    };
    // A comma never acts as a decimal point: "1,5" is 15 and "12,5.5" is 125.5. Too large a value
    // gives the default, while one too small to hold becomes 0.
    for (const auto& r : std::vector<Row>{{"12.5", 12.5}, {"1,500.25", 1500.25}, {"-0.5", -0.5}, {".5", 0.5}, {"5.", 5.0},
                                          {"1e-3", 0.001}, {"(2.5)", -2.5}, {" 3 ", 3.0}, {"15", 15.0},
                                          {"Infinity", std::numeric_limits<double>::infinity()}, {"1e400", -1.0},
                                          {"1,5", 15.0}, {"12,5.5", 125.5}, {"abc", -1.0}, {"", -1.0}, {"1e-400", 0.0}}) {
        EXPECT_EQ(NumberUtils::ConvertStringToDouble(r.text, -1.0), r.expected) << '"' << r.text << '"';
    }
    // NaN is unequal even to itself, so it can't sit in the table above.
    EXPECT_TRUE(std::isnan(NumberUtils::ConvertStringToDouble("NaN", 1.0)));
    EXPECT_FLOAT_EQ(NumberUtils::ConvertStringToFloat("0.1", 2.f), 0.1f);
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    EXPECT_FLOAT_EQ(NumberUtils::ConvertStringToFloat("1e39", 2.f), 2.f);
}

TEST(NumberUtils, TruthValuesMatchTheWholeTextInAnyCaseElseTheDefault) {
    for (const char* t : {"1", "true", "TRUE", "t", "Yes", "y", "on", "ON"}) {
        EXPECT_TRUE(NumberUtils::ConvertStringToBool(t, false)) << t;
    }
    // The empty text counts as false, so it doesn't fall back to the default of true.
    for (const char* f : {"0", "false", "F", "no", "N", "off", "OFF", ""}) {
        EXPECT_FALSE(NumberUtils::ConvertStringToBool(f, true)) << '"' << f << '"';
    }
    // Each text is tried with both defaults, so a fixed answer can't pass. Spaces aren't trimmed
    // here, unlike in the number readers.
    for (const char* other : {"maybe", " true", "2", "tru", "yes!", "off "}) {
        EXPECT_TRUE(NumberUtils::ConvertStringToBool(other, true)) << '"' << other << '"';
        EXPECT_FALSE(NumberUtils::ConvertStringToBool(other, false)) << '"' << other << '"';
    }
}

TEST(NumberUtils, NumbersAreWrittenInTheInvariantCulture) {
    EXPECT_EQ(NumberUtils::ConvertNumberToString(std::int64_t{1500}), "1500");
    EXPECT_EQ(NumberUtils::ConvertNumberToString(-3), "-3");
    EXPECT_EQ(NumberUtils::ConvertNumberToString(0.1), "0.1");
    EXPECT_EQ(NumberUtils::ConvertNumberToString(15.0), "15");
    EXPECT_EQ(NumberUtils::ConvertNumberToString(1e20), "1E+20");
    // Needs the shortest text for a float: the same value widened to double would show more digits
    // than 0.1.
    EXPECT_EQ(NumberUtils::ConvertNumberToString(0.1f), "0.1");
    for (double v : {0.1, 12.5, -1500.25, 1e-7, 123456789.125}) {
        EXPECT_EQ(NumberUtils::ConvertStringToDouble(NumberUtils::ConvertNumberToString(v), 0.0), v) << "round trip";
    }
}

}  // namespace
