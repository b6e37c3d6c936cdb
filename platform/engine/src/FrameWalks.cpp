// The frame's walks: the main-thread queue, the stage hooks and the Update/LateUpdate lists. They
// run every frame, so each keeps its walk free of copies and lookups.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace Platform {

// --- main-thread queue ------------------------------------------------------------------------

void MainThreadQueue::Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        if (actions_.empty()) return;
        batch.swap(actions_);
    }
    if (batch.size() > kLikelyLoop) {
        Debug::LogWarning("MainThreadQueue: " + std::to_string(batch.size()) +
                          " actions in one frame; an action probably posts itself in a loop");
    }
    for (auto& action : batch) {
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("MainThreadQueue: ") + e.what());
        } catch (...) {
            Debug::LogException("MainThreadQueue: unknown exception");
        }
    }
}

void MainThread::Post(std::function<void()> action) { Engine::Current().mainThread().Post(std::move(action)); }

// --- stage hooks --------------------------------------------------------------------------------

std::uint64_t Engine::AddStageHook(Stage stage, std::function<void()> hook) {
    if (!hook) hooksToErase_ = true;
    stageHooks_.push_back(std::make_unique<StageHook>(StageHook{++lastHookId_, stage, std::move(hook)}));
    return lastHookId_;
}

void Engine::RemoveStageHook(std::uint64_t id) {
    for (auto& hook : stageHooks_) {
        if (hook->id != id) continue;
        hook->removed = true;
        if (hook->running == 0) hook->fn = nullptr;
        hooksToErase_ = true;
    }
}

void Engine::RunStageHooks(Stage stage) {
    // A hook added during the walk runs from the next one.
    ++hookDepth_;
    const std::size_t count = stageHooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        StageHook& hook = *stageHooks_[i];
        if (hook.stage != stage || hook.removed || !hook.fn) continue;
        ++hook.running;
        try {
            hook.fn();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("stage hook: ") + e.what());
        } catch (...) {
            Debug::LogException("stage hook: unknown exception");
        }
        if (--hook.running == 0 && hook.removed) hook.fn = nullptr;
    }
    if (--hookDepth_ == 0 && hooksToErase_) {
        hooksToErase_ = false;
        std::erase_if(stageHooks_, [](const std::unique_ptr<StageHook>& h) { return h->removed || !h->fn; });
    }
}

// --- Update and LateUpdate ----------------------------------------------------------------------

namespace {

// Update and LateUpdate run for every listed component each frame: the call is made in the walk
// itself, and only a throw leaves it.
[[gnu::noinline, gnu::cold]] void LogHookException(const Component& c, const char* hook, const char* what) {
    if (what) {
        Debug::LogException(c.name() + ": exception in " + hook + ": " + what);
    } else {
        Debug::LogException(c.name() + ": exception in " + hook);
    }
}

}  // namespace

template <bool Late>
void Engine::WalkListed(const std::vector<Component*>& list, RunList& run) {
    const auto runnable = [](const Component* c) {
        return c && c->started_ && !c->destroyed_ && c->enabled_ && c->ownerRaw_->activeInHierarchy_;
    };
    const auto call = [](Component& c) {
        const char* hook = Late ? "LateUpdate" : "Update";
        try {
            if constexpr (Late) {
                c.LateUpdate();
            } else {
                c.Update();
            }
        } catch (const std::exception& e) {
            LogHookException(c, hook, e.what());
        } catch (...) {
            LogHookException(c, hook, nullptr);
        }
    };
    // Components listed during the walk wait for the next frame.
    const std::size_t count = list.size();
    if (run.epoch == runnableEpoch_ && run.indices.size() * 2 > count) {
        // Most entries run: a plain walk costs less than one through the positions.
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* c = list[i]; runnable(c)) call(*c);
        }
        return;
    }
    if (run.epoch == runnableEpoch_) {
        std::size_t next = 0;  // the first entry not yet passed
        // By position, with the check first: a hook may change what the walk holds.
        for (std::size_t k = 0; k < run.indices.size() && run.epoch == runnableEpoch_; ++k) {
            const std::uint32_t i = run.indices[k];
            next = i + 1;
            if (Component* c = list[i]; runnable(c)) call(*c);
        }
        if (run.epoch == runnableEpoch_) return;
        // A hook made something runnable: the rest of the list is checked entry by entry.
        for (std::size_t i = next; i < count; ++i) {
            if (Component* c = list[i]; runnable(c)) call(*c);
        }
        return;
    }
    const std::uint64_t epoch = runnableEpoch_;
    run.indices.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!runnable(c)) continue;
        run.indices.push_back(static_cast<std::uint32_t>(i));
        call(*c);
    }
    // Kept only from a walk in which nothing became runnable.
    run.epoch = epoch == runnableEpoch_ ? epoch : ~std::uint64_t{0};
}

void Engine::CallUpdate() { WalkListed<false>(updaters_, updateRun_); }

void Engine::CallLateUpdate() { WalkListed<true>(lateUpdaters_, lateUpdateRun_); }

}  // namespace Platform
