/*
 * Feeds the same texts to ParseJsonText and to nlohmann's own parser and requires the same outcome
 * from both. The three tests cover equal trees, equal refusals and equal number kinds. The library
 * serves as the reference, so each test also checks that the library itself behaves as the table
 * expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/JsonRead.h"

using Platform::ParseJsonText;
using Json = nlohmann::json;

namespace {

// With exceptions turned off, bad text yields a discarded value that the tests can query.
Json Library(std::string_view text) { return Json::parse(text, nullptr, false); }

// Texts the quick reader reads itself and texts it hands on (escapes, UTF-8, errors): either way
// the tree, or the failure, is the library's.
TEST(JsonRead, ReadsEveryTextAsTheLibraryDoes) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string_view texts[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "text", "e": []}, "f": {}})",
        " \t\r\n[1, -2, 3.5, -0.25, 1e3, 2E-2, 0, -0, 6.02e+23] \n",
        R"({"k": 1, "k": {"x": 2}, "j": [1], "j": 7})",  // a repeated key keeps its last value
        R"("plain")",
        R"(["with \"escapes\" \\ \n \u00e9"])",
        "[\"caf\xc3\xa9\"]",
        deep,
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[1e-400]",
    };
    for (const auto text : texts) {
        const Json quick = ParseJsonText(text);
        const Json library = Library(text);
        // Both checks must come before the dump: two discarded values would dump alike and pass as
        // equal.
        ASSERT_FALSE(library.is_discarded()) << text;
        ASSERT_FALSE(quick.is_discarded()) << text;
        EXPECT_EQ(quick.dump(), library.dump()) << text;
    }
}

TEST(JsonRead, RefusesWhatTheLibraryRefuses) {
    // The explicit length of 7 keeps the zero byte inside the text; without it the view would end
    // after "[1,". 1e400 overflows a double and is refused, whereas 1e-400 in the test above is
    // accepted.
    const std::string_view texts[] = {
        "",       "   ",      "{",         "[1,]",      "{\"a\":1,}", "[01]",   "[1.]",      "[.5]",     "[-]",
        "[1e]",   "[+1]",     "tru",       "nul",       "[1] 2",      "{1:2}",  "{\"a\" 1}", "[\"a\tb\"]", "[1e400]",
        "[\"\xff\"]", std::string_view("[1,\0 2]", 7), "[\"open",
    };
    for (const auto text : texts) {
        EXPECT_TRUE(Library(text).is_discarded()) << text;
        EXPECT_TRUE(ParseJsonText(text).is_discarded()) << text;
    }
}

// Numbers keep the library's kinds: unsigned unless negative, floating point past 64 bits.
TEST(JsonRead, NumbersTakeTheLibrarysKinds) {
    // The long entries sit on the edges: 18446744073709551615 is the largest 64-bit unsigned
    // value, and one more turns into floating point.
    const struct {
        std::string_view text;
        Json::value_t kind;
    } cases[] = {
        {"0", Json::value_t::number_unsigned},
        {"42", Json::value_t::number_unsigned},
        {"18446744073709551615", Json::value_t::number_unsigned},
        {"18446744073709551616", Json::value_t::number_float},
        {"-0", Json::value_t::number_integer},
        {"-7", Json::value_t::number_integer},
        {"-9223372036854775809", Json::value_t::number_float},
        {"1.0", Json::value_t::number_float},
        {"1e2", Json::value_t::number_float},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Library(c.text).type(), c.kind) << c.text;
        const Json quick = ParseJsonText(c.text);
        EXPECT_EQ(quick.type(), c.kind) << c.text;
        // Equality compares numbers across kinds by value, so it can't replace the type checks
        // above.
        EXPECT_EQ(quick, Library(c.text)) << c.text;
    }
}

}  // namespace
