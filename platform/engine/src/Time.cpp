/*
 * Exposes the current engine's clocks as static calls and keeps no time of its own. Clock returns
 * a reference, so the setters write straight into the engine's state.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace Platform {

namespace {
ClockState& Clock() { return Engine::Current().clock(); }
}  // namespace

double Time::time() { return Clock().time; }
float Time::deltaTime() { return static_cast<float>(Clock().deltaTime); }
double Time::unscaledTime() { return Clock().unscaledTime; }
float Time::unscaledDeltaTime() { return static_cast<float>(Clock().unscaledDeltaTime); }
double Time::realtimeSinceStartup() { return Clock().realtimeSinceStartup; }
float Time::timeScale() { return static_cast<float>(Clock().timeScale); }
// A negative scale is stored as 0, so -0.5 stops scaled time instead of reversing it.
void Time::SetTimeScale(float scale) { Clock().timeScale = scale < 0.f ? 0.0 : static_cast<double>(scale); }
long Time::frameCount() { return Clock().frameCount; }
int Time::targetFrameRate() { return Clock().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Clock().targetFrameRate = fps; }

DateTime WallClock::Now() { return Engine::Current().WallNow(); }

DateTime WallClock::UtcNow() {
    Engine& engine = Engine::Current();
    // The engine's wall time is local, so the offset is subtracted: at an offset of 120 minutes,
    // 14:00 local gives 12:00 UTC.
    return DateTime(engine.WallNow().AddSeconds(-60.0 * engine.utcOffsetMinutes).Ticks(), DateTime::Kind::Utc);
}

void WallClock::SetLocal(const DateTime& local) { Engine::Current().SetWallLocal(local); }
void WallClock::SetUtcOffsetMinutes(int minutes) { Engine::Current().utcOffsetMinutes = minutes; }
int WallClock::UtcOffsetMinutes() { return Engine::Current().utcOffsetMinutes; }

}  // namespace Platform
