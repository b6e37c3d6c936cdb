/*
 * Runs callbacks later as coroutines on a single Timer object that outlives scene changes. The
 * first Timer to wake registers itself in a slot held by the current engine, and the static
 * methods find it there. Before that, Delay and DelayFrame drop the callback and return an empty
 * handle.
 */
#include "TevoSDK/Timer.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

namespace Tevo {

namespace {
struct TimerSlot {
    Platform::Ref<Timer> instance;
};
Platform::Ref<Timer>& Registered() { return Platform::Engine::Current().Static<TimerSlot>().instance; }
}  // namespace

Platform::Ref<Timer> Timer::Instance() { return Registered(); }

void Timer::Awake() {
    Platform::Ref<Timer>& registered = Registered();
    // A second Timer destroys its own game object and leaves the registered one in place. The same
    // object waking again passes this check.
    if (registered && registered.Get() != this) {
        Platform::Destroy(gameObject());
        return;
    }
    registered = Platform::Ref<Timer>(this);
    Platform::DontDestroyOnLoad(gameObject());
}

Platform::RoutineHandle Timer::Delay(float seconds, std::function<void()> callback) {
    const Platform::Ref<Timer> timer = Registered();
    if (!timer) return {};
    // A NaN delay would never end; take it as no delay at all.
    if (std::isnan(seconds)) seconds = 0.f;
    return timer->StartCoroutine(timer->DelayRoutine(seconds, std::move(callback)));
}

Platform::RoutineHandle Timer::DelayFrame(std::function<void()> callback) {
    const Platform::Ref<Timer> timer = Registered();
    if (!timer) return {};
    return timer->StartCoroutine(timer->EndOfFrameRoutine(std::move(callback)));
}

void Timer::Stop(Platform::RoutineHandle handle) {
    // An empty handle is ignored, so the result of a Delay that scheduled nothing can be passed
    // in.
    if (handle) Platform::Engine::Current().routines().Stop(handle);
}

// The callback is taken by value so that the coroutine owns it across the wait, after the caller's
// copy is gone.
Platform::Routine Timer::DelayRoutine(float seconds, std::function<void()> callback) {
    co_await Platform::WaitForSeconds(seconds);
    if (callback) callback();
}

Platform::Routine Timer::EndOfFrameRoutine(std::function<void()> callback) {
    co_await Platform::WaitForEndOfFrame();
    if (callback) callback();
}

}  // namespace Tevo
