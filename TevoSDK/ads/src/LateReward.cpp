/*
 * Delays a step with a detached coroutine that holds its own copy of the callable, since the
 * caller has returned by then; an empty step is dropped first.
 */
#include "LateReward.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"

namespace Tevo::AdsDetail {

namespace {

Platform::Routine Later(double realSeconds, std::function<void()> step) {
    co_await Platform::WaitForSecondsRealtime(realSeconds);
    step();
}

}  // namespace

void AfterRealSeconds(double realSeconds, std::function<void()> step) {
    if (!step) return;
    if (auto* engine = Platform::Engine::CurrentOrNull()) {
        engine->RunDetached(Later(realSeconds, std::move(step)));
        return;
    }
    step();
}

}  // namespace Tevo::AdsDetail
