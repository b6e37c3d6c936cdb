/*
 * Turns Unix stamps into local date-times and fetches the time service's reply as raw text.
 * GetNetTime builds its address from the host that SetTimeServiceHost stores, so a new host
 * affects later requests only.
 */
#include "game/common/TimeExtension.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Http.h"

namespace Plumvale {
namespace {

struct TimeService {
    std::string host = TimeExtension::kDefaultTimeServiceHost;
};

TimeService& Service() { return Platform::Engine::Current().Static<TimeService>(); }

}  // namespace

Platform::DateTime TimeExtension::UnixTimeStampToDateTime(double seconds) {
    // NaN counts as stamp 0, the epoch itself.
    if (std::isnan(seconds)) seconds = 0.0;
    const Platform::DateTime epoch = Platform::DateTime::FromParts(1970, 1, 1, 0, 0, 0, Platform::DateTime::Kind::Utc);
    const double offset = 60.0 * Platform::WallClock::UtcOffsetMinutes();
    // With an offset of 120 minutes, stamp 0 becomes 02:00 on 1 January 1970, marked Local.
    return Platform::DateTime(epoch.AddSeconds(seconds).AddSeconds(offset).Ticks(), Platform::DateTime::Kind::Local);
}

Platform::Routine TimeExtension::GetNetTime(std::function<void(std::string, std::string)> callback) {
    const std::string url = TimeServiceHost() + kTimePath;
    Platform::Debug::Log(url);
    std::unique_ptr<Platform::Net::HttpRequest> request = Platform::Net::HttpRequest::Get(url, kTimeoutSeconds);
    while (!request->IsDone()) co_await Platform::NextFrame{};
    std::string response;
    std::string error;
    if (request->Result() == Platform::Net::HttpResult::Success) {
        response = request->Body();
    } else {
        error = request->Error();
    }
    // Body or error is copied out before the release; the callback then gets one of them, the
    // other staying empty.
    request->Release();
    if (callback) callback(std::move(response), std::move(error));
}

void TimeExtension::SetTimeServiceHost(std::string host) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    Service().host = std::move(host);
}

std::string TimeExtension::TimeServiceHost() { return Service().host; }

}  // namespace Plumvale
