/*
 * Writes several times more lines than Logger::kKept and checks that the sink, search, count and
 * ordered walk still cover the whole run while Lines() stays bounded. Clear must then empty all of
 * it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

using namespace Platform;

namespace {

// Far more lines than memory keeps: the sink still sees each as it comes, and every line is still
// searched, counted and walked in order.
TEST(Logger, OldLinesLeaveMemoryButAreStillSearched) {
    Logger log;
    std::size_t sunk = 0;
    log.SetSink([&](const LogLine&) { ++sunk; });
    // The total exceeds the 2 * kKept bound checked on Lines(), so some lines must have left
    // memory.
    const std::size_t total = 3 * Logger::kKept + 11;
    for (std::size_t i = 0; i < total; ++i) {
        // The frame number repeats the index, which lets the walk below work out the expected
        // level and text for each line.
        log.Write(i % 5 == 0 ? LogLevel::Error : LogLevel::Info, "line " + std::to_string(i) + (i == 3 ? " first-only" : ""),
                  static_cast<long>(i));
    }
    EXPECT_EQ(sunk, total);
    EXPECT_LE(log.Lines().size(), 2 * Logger::kKept);
    EXPECT_EQ(log.Total(), total);
    EXPECT_EQ(log.Lines().back().text, "line " + std::to_string(total - 1));

    EXPECT_TRUE(log.Contains("first-only"));
    EXPECT_FALSE(log.Contains("first-only", 4));
    EXPECT_TRUE(
        log.Contains("line " + std::to_string(Logger::kKept + 1)));
    EXPECT_FALSE(log.Contains("never written"));
    EXPECT_EQ(log.Count("first-only"), 1u);
    EXPECT_EQ(log.Count("line "), total);

    for (const std::size_t from : {std::size_t{0}, Logger::kKept + 3, total - 1}) {
        std::size_t next = from;
        log.ForEach(from, [&](const LogLine& line) {
            EXPECT_EQ(line.frame, static_cast<long>(next));
            EXPECT_EQ(line.level, next % 5 == 0 ? LogLevel::Error : LogLevel::Info);
            EXPECT_EQ(line.text.rfind("line " + std::to_string(next), 0), 0u);
            ++next;
            return true;
        });
        // Without this, a walk that never called back would pass, since the checks above run only
        // inside the callback.
        EXPECT_EQ(next, total);
    }

    log.Clear();
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_FALSE(log.Contains("first-only"));
    EXPECT_EQ(log.Count("line "), 0u);
}

}  // namespace
