#include "game/data/Helper.h"

#include "platform/engine/Time.h"

namespace Plumvale {

bool Helper::CheckNewDay(const Platform::DateTime& t) {
    // A reading outside the calendar (a damaged stored value) cannot be compared: take it as a
    // new day. Inside it, the tick difference cannot overflow.
    if (t.Ticks() < 0 || t > Platform::DateTime::MaxValue()) return true;
    const Platform::DateTime now = Platform::WallClock::Now();
    return now.Ticks() - t.Date().Ticks() >= Platform::DateTime::TicksPerDay;
}

}  // namespace Plumvale
