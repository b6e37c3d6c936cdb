#include "Simulation.h"

#include "platform/engine/Engine.h"

namespace Platform::Sdk::detail {

namespace {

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

}  // namespace Platform::Sdk::detail
