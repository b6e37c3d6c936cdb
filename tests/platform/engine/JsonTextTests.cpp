#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"

using Platform::AppendJsonString;

namespace {

// What the JSON library writes for the text, or nothing when it refuses the text.
std::optional<std::string> TreeText(const std::string& text) {
    try {
        return nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void ExpectAsTheTreeWrites(const std::string& text) {
    std::string out = "kept";
    const bool written = AppendJsonString(out, text);
    const auto tree = TreeText(text);
    ASSERT_EQ(written, tree.has_value()) << testing::PrintToString(text);
    if (written) {
        EXPECT_EQ(out, "kept" + *tree) << testing::PrintToString(text);
    }
}

TEST(JsonString, IsByteForByteWhatTheTreeWrites) {
    const std::vector<std::string> cases = {
        "",
        "plain body/body_2",
        "q\"b\\s/",
        "\b\f\n\r\t",
        std::string("\x00\x01\x1f\x7f", 4),
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x89",  // two, three and four bytes
        "\xc2\x80\xc2\x9f\xef\xbf\xbf\xf4\x8f\xbf\xbf",  // the C1 controls and the last code points
        // Not UTF-8: a lone byte past ASCII, a cut sequence, overlongs, a surrogate, past U+10FFFF.
        "\xff", "a\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "ok\x80",
    };
    for (const auto& text : cases) ExpectAsTheTreeWrites(text);
}

// Random bytes, mostly ASCII with UTF-8 lead and trail bytes mixed in: both writers agree on what
// they refuse and on every byte of what they write.
TEST(JsonString, AgreesWithTheTreeOnRandomText) {
    std::mt19937 bits(11);
    const std::string alphabet = std::string("ab\"\\\n\x01\x7f", 7) + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x89\xed\xa0\xff\x80";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(bits() % 12);
        for (int i = 0; i < length; ++i) text += alphabet[bits() % alphabet.size()];
        ExpectAsTheTreeWrites(text);
    }
}

}  // namespace
