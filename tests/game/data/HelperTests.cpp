/*
 * Checks that Helper::CheckNewDay turns true once the wall clock has reached a later calendar day
 * than the reading it is given. A table sets the clock and asks once per row, and a separate test
 * keeps one reading while the engine carries the clock over midnight.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "game/data/Helper.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using Platform::DateTime;
using Plumvale::Helper;

namespace {

DateTime At(int day, int hour, int minute, int second = 0) {
    return DateTime::FromParts(2026, 1, day, hour, minute, second, DateTime::Kind::Local);
}

struct NewDayCase {
    const char* name;
    DateTime now;
    DateTime t;
    bool newDay;
};
void PrintTo(const NewDayCase& c, std::ostream* os) { *os << c.name; }

class CheckNewDay : public Testing::EngineFixture, public ::testing::WithParamInterface<NewDayCase> {};

TEST_P(CheckNewDay, TurnsTrueAtTheNextMidnight) {
    Platform::WallClock::SetLocal(GetParam().now);
    EXPECT_EQ(Helper::CheckNewDay(GetParam().t), GetParam().newDay);
}

// The calendar day decides, not the time elapsed: one minute across midnight counts, while 23
// hours inside the 5th do not. A reading from tomorrow gives false, but tick counts outside the
// calendar, below zero or one past the maximum, give true.
INSTANTIATE_TEST_SUITE_P(
    Dates, CheckNewDay,
    ::testing::Values(NewDayCase{"LateTodayBeforeMidnight", At(5, 23, 59, 59), At(5, 23, 59), false},
                      NewDayCase{"LateTodayAtMidnight", At(6, 0, 0), At(5, 23, 59), true},
                      NewDayCase{"EarlyYesterday", At(6, 9, 0), At(5, 0, 1), true},
                      NewDayCase{"Now", At(5, 9, 0), At(5, 9, 0), false},
                      NewDayCase{"StartOfToday", At(5, 23, 0), At(5, 0, 0), false},
                      NewDayCase{"Tomorrow", At(5, 9, 0), At(6, 9, 0), false},
                      NewDayCase{"MinimumDate", At(5, 9, 0), DateTime::MinValue(), true},
                      NewDayCase{"DamagedBeforeTheCalendar", At(5, 9, 0), DateTime(-5), true},
                      NewDayCase{"DamagedAfterTheCalendar", At(5, 9, 0), DateTime(DateTime::MaxValue().Ticks() + 1), true},
                      NewDayCase{"TheKindOfTheReadingIsIgnored", At(6, 0, 0),
                                 DateTime::FromParts(2026, 1, 5, 23, 0, 0, DateTime::Kind::Utc), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckNewDayClock, FollowsTheWallClockAsItAdvances) {
    Platform::Engine engine;
    Platform::WallClock::SetLocal(At(5, 23, 59, 30));
    const DateTime t = Platform::WallClock::Now();
    EXPECT_FALSE(Helper::CheckNewDay(t));
    // The clock stands at 23:59:30, so 31 seconds bring it to 00:00:01 on the 6th and the same
    // reading changes its answer.
    engine.StepSeconds(31);
    EXPECT_TRUE(Helper::CheckNewDay(t));
}

}  // namespace
