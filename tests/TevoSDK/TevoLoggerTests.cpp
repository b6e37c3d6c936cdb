/*
 * Checks that TevoLogger puts its tag before each message and passes it to the engine log at the
 * matching level. The tests read the line back from the fixture's log, both for plain texts and
 * for exceptions given by reference or by pointer.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TevoSDK/TevoLogger.h"
#include "support/EngineFixture.h"

using Platform::LogLevel;
using Tevo::TevoLogger;

namespace {

class TevoLoggerTest : public Testing::EngineFixture {
protected:
    // Needs at least one written line, since back() on an empty list is undefined.
    const Platform::LogLine& Last() { return engine().log().Lines().back(); }
};

TEST_F(TevoLoggerTest, EachLevelWritesTheTaggedLine) {
    const struct {
        void (*write)(std::string_view);
        LogLevel level;
    } cases[] = {
        {&TevoLogger::Log, LogLevel::Info},
        {&TevoLogger::LogWarning, LogLevel::Warning},
        {&TevoLogger::LogError, LogLevel::Error},
    };
    for (const auto& c : cases) {
        c.write("AnalyticsManager: Initializing");
        EXPECT_EQ(Last().text, "[TevoSDK] AnalyticsManager: Initializing");
        EXPECT_EQ(Last().level, c.level);
    }
    EXPECT_EQ(engine().log().Lines().size(), 3u);
}

TEST_F(TevoLoggerTest, ExceptionsAreWrittenWithTheTagAtExceptionLevel) {
    TevoLogger::LogException(std::runtime_error("remote config failed"));
    EXPECT_EQ(Last().text, "[TevoSDK] remote config failed");
    EXPECT_EQ(Last().level, LogLevel::Exception);

    TevoLogger::LogException(std::make_exception_ptr(std::logic_error("bad state")));
    EXPECT_EQ(Last().text, "[TevoSDK] bad state");
    // A thrown int has no what() text, so a fixed text stands in.
    TevoLogger::LogException(std::make_exception_ptr(42));
    EXPECT_EQ(Last().text, "[TevoSDK] unknown exception");
    // An empty pointer writes nothing, so the count stays at the three lines before it.
    TevoLogger::LogException(std::exception_ptr());
    EXPECT_EQ(engine().log().Lines().size(), 3u);
}

}  // namespace
