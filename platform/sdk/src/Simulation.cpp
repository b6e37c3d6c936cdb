/*
 * Queues callbacks on the main thread, directly or after a wait in real time, and keeps the
 * device's count of full-screen ads.
 */
#include "Simulation.h"

#include "platform/engine/Engine.h"

namespace Platform::Sdk::detail {

namespace {

// Both parameters are taken by value because the coroutine outlives the call that started it.
Routine PostLater(double realSeconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime(realSeconds);
    MainThread::Post(std::move(action));
}

}  // namespace

void Deliver(double realSeconds, std::function<void()> action) {
    if (realSeconds <= 0.0) {
        MainThread::Post(std::move(action));
        return;
    }
    Engine::Current().RunDetached(PostLater(realSeconds, std::move(action)));
}

void CoverScreen(bool& covering, bool cover) {
    Engine* engine = Engine::CurrentOrNull();
    if (covering == cover || !engine) return;
    covering = cover;
    auto& count = engine->device().fullScreenAds;
    // Stops at 0, so the count cannot go negative.
    count = cover ? count + 1 : (count > 0 ? count - 1 : 0);
}

}  // namespace Platform::Sdk::detail
