#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/SpillWindow.h"

using Platform::SpillWindow;

namespace {

// Texts set aside as their length and bytes.
struct TextCodec {
    static void Encode(std::string& out, const std::string& text) {
        const std::size_t size = text.size();
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
        out += text;
    }
    static bool Decode(std::string_view bytes, std::size_t& at, std::string& text) {
        std::size_t size = 0;
        if (bytes.size() - at < sizeof size) return false;
        std::memcpy(&size, bytes.data() + at, sizeof size);
        at += sizeof size;
        if (bytes.size() - at < size) return false;
        text.assign(bytes.data() + at, size);
        at += size;
        return true;
    }
};

constexpr std::size_t kKept = 3;

std::string Item(std::size_t i) { return "item " + std::to_string(i); }

// Every index from `from` on, as the walk gives them.
std::vector<std::string> Walk(const SpillWindow<std::string, TextCodec>& window, std::size_t from) {
    std::vector<std::string> seen;
    std::size_t next = from;
    window.ForEach(from, [&](std::size_t index, const std::string& item) {
        EXPECT_EQ(index, next);
        ++next;
        seen.push_back(item);
        return true;
    });
    return seen;
}

// Items on both sides of every block edge: the walk from any index gives each later item once,
// in order, whether it is held or set aside.
TEST(SpillWindow, WalksEveryItemOnceFromAnyIndex) {
    SpillWindow<std::string, TextCodec> window(kKept);
    const std::size_t total = 5 * kKept + 2;
    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_TRUE(window.Push(Item(i)));
        ASSERT_EQ(window.Total(), i + 1);
        ASSERT_LT(window.Recent().size(), 2 * kKept);
        ASSERT_EQ(window.Recent().back(), Item(i));
        ASSERT_EQ(window.SetAside() + window.Recent().size(), window.Total());
    }
    EXPECT_GT(window.SetAside(), 0u);
    for (std::size_t from = 0; from <= total + 1; ++from) {
        std::vector<std::string> expected;
        for (std::size_t i = from; i < total; ++i) expected.push_back(Item(i));
        EXPECT_EQ(Walk(window, from), expected) << "from " << from;
    }
    std::size_t visited = 0;
    window.ForEach(1, [&](std::size_t, const std::string&) { return ++visited < 4; });
    EXPECT_EQ(visited, 4u) << "the walk stops when asked";
}

// A cleared window writes its file over from the start: nothing of the earlier run comes back.
TEST(SpillWindow, AClearedWindowStartsAgainFromNothing) {
    SpillWindow<std::string, TextCodec> window(kKept);
    for (std::size_t i = 0; i < 4 * kKept; ++i) window.Push("old " + std::to_string(i) + std::string(40, 'x'));
    window.Clear();
    EXPECT_EQ(window.Total(), 0u);
    EXPECT_TRUE(Walk(window, 0).empty());
    const std::size_t total = 3 * kKept + 1;
    for (std::size_t i = 0; i < total; ++i) window.Push(Item(i));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < total; ++i) expected.push_back(Item(i));
    EXPECT_EQ(Walk(window, 0), expected);
}

}  // namespace
