/*
 * Pins down how event values become text and how an event with its parameters becomes one log
 * line. Two tables of named cases drive the text tests, one for single values and one for whole
 * events; plain tests cover the value types, the order of keys and the parameter part alone.
 * Expected texts are compared exactly, so any change in number format, quoting or spacing fails
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "TevoSDK/EventParams.h"
#include "TevoSDK/EventUtils.h"

using Tevo::EventParams;
using Tevo::EventUtils;
using Tevo::EventValue;

namespace {

// `name` becomes the end of the test's name, so it must be unique in its table and made of letters
// and digits.
struct TextCase {
    const char* name;
    EventValue value;
    std::string text;
};
// GoogleTest finds this by argument type and shows the name in its output instead of a dump of the
// value.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ValueText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ValueText, IsWrittenInTheInvariantCulture) { EXPECT_EQ(Tevo::ToInvariantString(GetParam().value), GetParam().text); }

// Numbers take the shortest digits that read back to the same value of their own type: 0.1f is
// "0.1", though widened to double it would need many more digits. Exponents begin at 1E+15 for
// double and 1E+07 for float, and below 0.0001, with at least two exponent digits.
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would show.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueText,
    ::testing::Values(TextCase{"Int32", 12, "12"}, TextCase{"NegativeInt32", -7, "-7"},
                      TextCase{"Int32Min", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
                      TextCase{"Int64", std::int64_t{9007199254740993}, "9007199254740993"},
                      TextCase{"Half", 0.5, "0.5"}, TextCase{"WholeDouble", 12.0, "12"},
                      TextCase{"Third", 1.0 / 3, "0.3333333333333333"}, TextCase{"SumOfTenths", 0.1 + 0.2, "0.30000000000000004"},
                      TextCase{"FifteenDigits", 123456789012345.0, "123456789012345"},
                      TextCase{"ExponentFrom15", 1e15, "1E+15"}, TextCase{"LongExponent", 1.2345678901234568e17, "1.2345678901234568E+17"},
                      TextCase{"TenThousandth", 0.0001, "0.0001"}, TextCase{"SmallExponent", 1e-05, "1E-05"},
                      TextCase{"NegativeSmall", -2.5e-7, "-2.5E-07"}, TextCase{"HugeExponent", 1e300, "1E+300"},
                      TextCase{"NegativeZero", -0.0, "-0"}, TextCase{"FloatTenth", 0.1f, "0.1"},
                      TextCase{"FloatSeconds", 12.25f, "12.25"}, TextCase{"FloatSevenDigits", 1234567.f, "1234567"},
                      TextCase{"FloatExponentFrom7", 1e7f, "1E+07"},
                      TextCase{"NaN", std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      TextCase{"Infinity", std::numeric_limits<double>::infinity(), "Infinity"},
                      TextCase{"MinusInfinity", -std::numeric_limits<float>::infinity(), "-Infinity"},
                      TextCase{"True", true, "True"}, TextCase{"False", false, "False"},
                      TextCase{"Text", "0003", "0003"}, TextCase{"None", std::monostate{}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The type held decides the text: 1e7 prints in full as a double but as "1E+07" as a float, so no
// number may be widened on the way in.
TEST(EventParamsTest, ValuesKeepTheirExactType) {
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(EventValue(12)));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(EventValue(std::int64_t{12})));
    EXPECT_TRUE(std::holds_alternative<float>(EventValue(1.5f)));
    EXPECT_TRUE(std::holds_alternative<double>(EventValue(1.5)));
    EXPECT_TRUE(std::holds_alternative<std::string>(EventValue("12")));  // a literal is a text, not a bool
    EXPECT_TRUE(std::holds_alternative<bool>(EventValue(true)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EventValue()));
}

TEST(EventParamsTest, KeysKeepTheOrderTheyWereFirstAdded) {
    EventParams params{{"z", 1}, {"a", 2}, {"m", 3}};
    // Setting a key again changes its value but not its place, so the order reads z, a, m and then
    // the new b.
    params.Set("a", "again");
    params.Set("b", 4);
    std::string order;
    for (const auto& [key, value] : params) order += key;
    EXPECT_EQ(order, "zamb");
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(params.Find("a"));
    EXPECT_EQ(*params.Find("a"), EventValue("again"));
    EXPECT_EQ(params.Find("q"), nullptr);
    // A key repeated in the initializer list leaves one entry with the last value.
    EXPECT_EQ((EventParams{{"k", 1}, {"k", 2}}), (EventParams{{"k", 2}}));
}

struct EventCase {
    const char* name;
    EventParams params;
    std::string text;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EventText : public ::testing::TestWithParam<EventCase> {};

// The event name is "E" throughout, so the cases differ in their parameters alone.
TEST_P(EventText, MatchesTheLogForm) { EXPECT_EQ(EventUtils::ConvertEventToString("E", GetParam().params), GetParam().text); }

// Quotes tell the text "12" from the number 12. Truth values and missing values count as text and
// are quoted. Quotes inside a text stay as they are, so the line is a log form and not dependable
// JSON. Without parameters the name stands alone, with no space or braces.
INSTANTIATE_TEST_SUITE_P(
    Events, EventText,
    ::testing::Values(EventCase{"NoParameters", {}, "E"},
                      EventCase{"TextAndInteger", {{"level_id", "0003"}, {"duration", 12}}, R"(E {"level_id": "0003", "duration": 12})"},
                      EventCase{"TextTwelveIsQuoted", {{"a", "12"}, {"b", 12}}, R"(E {"a": "12", "b": 12})"},
                      EventCase{"EveryNumberTypeIsBare",
                                {{"d", 0.5}, {"f", 0.25f}, {"l", std::int64_t{-3}}, {"i", 0}},
                                R"(E {"d": 0.5, "f": 0.25, "l": -3, "i": 0})"},
                      EventCase{"TruthValuesAreQuotedNames", {{"status", false}}, R"(E {"status": "False"})"},
                      EventCase{"NoValueIsAnEmptyText", {{"x", std::monostate{}}}, R"(E {"x": ""})"},
                      EventCase{"NothingIsEscaped", {{"m", "say \"hi\""}}, R"(E {"m": "say "hi""})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same pairs and separators as in the log line, without the event name and braces; no
// parameters give an empty text.
TEST(EventUtilsTest, TheParametersPartAloneHasNoBraces) {
    EXPECT_EQ(EventUtils::ConvertDicParamsToString({{"adMediation", "Applovin"}, {"revenue", 0.0015}}),
              R"("adMediation": "Applovin", "revenue": 0.0015)");
    EXPECT_EQ(EventUtils::ConvertDicParamsToString({}), "");
}

}  // namespace
