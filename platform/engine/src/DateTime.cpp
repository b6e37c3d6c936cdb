/*
 * Turns calendar fields, text and offsets in seconds into one count of ticks since 0001-01-01, ten
 * million to the second, and back again. FromParts clamps its fields and gets the day number from
 * DaysFromCivil; the getters go the other way through CivilFromDays or take remainders of the tick
 * count. Parse checks the fields of a full timestamp itself, because FromParts would bend bad ones
 * into range instead of refusing them.
 */
#include "platform/engine/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Platform {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm, shifted).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so the leap day comes last and January and February belong
    // to the year before. For 0001-01-01 this gives y 0, doy 306 and doe 306, and the shift at the
    // end brings the result to 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 shifts Hinnant's era origin to 1970-01-01; 719162 more days go back to 0001-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468 - 719162;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this
    // is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400, a year
    // outside the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// The month must already be in 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, Kind kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // The day is clamped after year and month because its limit depends on both: 31 February 2023
    // becomes the 28th.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return DateTime(days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond, kind);
}

DateTime DateTime::MaxValue() { return DateTime(kMaxTicks); }

std::optional<DateTime> DateTime::Parse(std::string_view text, Kind kind) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    std::string buffer(text);
    int consumed = 0;
    const int n = std::sscanf(buffer.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &consumed);
    if (n == 3 && buffer.size() == 10) return FromParts(y, mo, d, 0, 0, 0, kind);
    if (n < 7 || (sep != 'T' && sep != ' ')) return std::nullopt;
    // The month is tested before DaysInMonth uses it as an index.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    std::int64_t fraction = 0;
    std::size_t pos = static_cast<std::size_t>(consumed);
    if (pos < buffer.size() && buffer[pos] == '.') {
        // The first digit is worth 1,000,000 ticks, so ".5" adds 5,000,000. After seven digits the
        // scale is 0, and further digits are accepted but add nothing.
        std::int64_t scale = TicksPerSecond / 10;
        for (++pos; pos < buffer.size() && buffer[pos] >= '0' && buffer[pos] <= '9'; ++pos) {
            fraction += (buffer[pos] - '0') * scale;
            scale /= 10;
        }
    }
    // A trailing "Z" or UTC offset ends up here and is refused.
    if (pos != buffer.size()) return std::nullopt;
    return DateTime(FromParts(y, mo, d, h, mi, s).Ticks() + fraction, kind);
}

int DateTime::Year() const { int y, m, d; CivilFromDays(ticks_ / TicksPerDay, y, m, d); return y; }
int DateTime::Month() const { int y, m, d; CivilFromDays(ticks_ / TicksPerDay, y, m, d); return m; }
int DateTime::Day() const { int y, m, d; CivilFromDays(ticks_ / TicksPerDay, y, m, d); return d; }
int DateTime::Hour() const { return static_cast<int>((ticks_ % TicksPerDay) / (3600 * TicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>((ticks_ % (3600 * TicksPerSecond)) / (60 * TicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>((ticks_ % (60 * TicksPerSecond)) / TicksPerSecond); }
// Sunday comes out as 0 and Saturday as 6.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }  // 0001-01-01 was a Monday
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

double DateTime::TotalSecondsSince(const DateTime& earlier) const {
    return static_cast<double>(ticks_ - earlier.ticks_) / static_cast<double>(TicksPerSecond);
}

DateTime DateTime::AddSeconds(double seconds) const {
    // The range is tested in double, where a huge offset cannot overflow, but the sum is made in
    // integers because a double cannot hold a present-day tick count exactly.
    const double delta = std::round(seconds * static_cast<double>(TicksPerSecond));
    const double result = static_cast<double>(ticks_) + delta;
    if (result < 0) return DateTime(0, kind_);
    if (result > static_cast<double>(kMaxTicks)) return DateTime(kMaxTicks, kind_);
    return DateTime(ticks_ + static_cast<std::int64_t>(delta), kind_);
}

std::string DateTime::ToIsoString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", Year(), Month(), Day(), Hour(), Minute(),
                  Second(), static_cast<long long>(ticks_ % TicksPerSecond));
    return buf;
}

}  // namespace Platform
