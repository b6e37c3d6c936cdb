#include "game/common/TimeExtension.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace Plumvale {

Platform::DateTime TimeExtension::UnixTimeStampToDateTime(double seconds) {
    if (std::isnan(seconds)) seconds = 0.0;
    const Platform::DateTime epoch = Platform::DateTime::FromParts(1970, 1, 1, 0, 0, 0, Platform::DateTime::Kind::Utc);
    const double offset = 60.0 * Platform::WallClock::UtcOffsetMinutes();
    return Platform::DateTime(epoch.AddSeconds(seconds).AddSeconds(offset).Ticks(), Platform::DateTime::Kind::Local);
}

}  // namespace Plumvale
