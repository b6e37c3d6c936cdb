// The routine scheduler: each frame it resumes the routines whose wait is over, and it ends those
// whose owner is gone or inactive.

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"

namespace Platform {

namespace {
std::string ExceptionText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

RoutineHandle RoutineScheduler::Start(Ref<Component> owner, bool owned, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto record = std::make_unique<Record>();
    record->id = ++nextId_;
    record->owner = owner;
    record->ownerRaw = owner.Get();
    record->owned = owned;
    record->top = h;
    Record& r = *record;
    records_.push_back(std::move(record));
    ++depth_;
    Drive(r, h);
    --depth_;
    const RoutineHandle handle{r.id};
    if (depth_ == 0) Sweep();
    return handle;
}

void RoutineScheduler::Drive(Record& record, Routine::Handle h) {
    record.running = true;
    h.resume();
    while (!record.stopRequested && h.done()) {
        Routine::Handle parent = h.promise().parent;
        if (!parent) break;
        h = parent;
        h.resume();  // the nested awaiter hands back the child's end (or its exception)
    }
    record.running = false;
    if (record.stopRequested || record.top.done()) {
        if (!record.stopRequested && record.top.promise().error) {
            Debug::LogException("Routine: " + ExceptionText(record.top.promise().error));
        }
        record.top.destroy();
        record.top = {};
        record.finished = true;
    }
}

void RoutineScheduler::Kill(Record& record) {
    if (record.finished) return;
    if (record.running) {
        record.stopRequested = true;  // takes effect at the routine's next wait
        return;
    }
    record.top.destroy();
    record.top = {};
    record.finished = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& r : records_) {
        if (r->id == handle.id) Kill(*r);
    }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    if (!owner) return;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i]->owned && records_[i]->ownerRaw == owner) Kill(*records_[i]);
    }
}

void RoutineScheduler::StopAll() {
    for (std::size_t i = 0; i < records_.size(); ++i) Kill(*records_[i]);
    if (depth_ == 0) Sweep();
}

std::size_t RoutineScheduler::Running() const {
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->finished; }));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(records_.begin(), records_.end(), [&](const auto& r) { return r->id == handle.id && !r->finished; });
}

void RoutineScheduler::Sweep() {
    std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->finished; });
}

void RoutineScheduler::Resume(Phase phase) {
    Engine& engine = Engine::Current();
    const ClockState& clock = engine.clock();
    ++depth_;
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = *records_[i];
        if (r.finished) continue;
        if (r.owned) {
            const Component* owner = r.owner.Get();
            // The owner's own ref, not a copy of it: this runs for every routine twice a frame.
            if (!owner || owner->destroyed_ || !owner->owner_ || !owner->ownerRaw_->activeInHierarchy()) {
                Kill(r);
                continue;
            }
        }
        Routine::Handle inner = r.top;
        while (inner.promise().child) inner = inner.promise().child;
        WaitState& w = inner.promise().wait;
        bool ready = false;
        if (phase == Phase::EndOfFrame) {
            ready = w.kind == WaitKind::EndOfFrame;
        } else {
            const bool later = clock.frameCount > w.frame;
            switch (w.kind) {
                case WaitKind::None: ready = true; break;
                case WaitKind::NextFrame: ready = later; break;
                case WaitKind::ScaledSeconds: ready = later && clock.time >= w.until; break;
                case WaitKind::RealSeconds: ready = later && clock.realtimeSinceStartup >= w.until; break;
                case WaitKind::EndOfFrame: ready = false; break;
                case WaitKind::Condition:
                    if (later) {
                        try {
                            ready = !w.condition || w.condition();
                        } catch (const std::exception& e) {
                            Debug::LogException(std::string("Routine: condition threw: ") + e.what());
                            Kill(r);
                            continue;
                        }
                    }
                    break;
            }
        }
        if (!ready) continue;
        w = {};
        Drive(r, inner);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

bool Routine::NestedAwaiter::await_suspend(Handle p) {
    parent = p;
    Handle c = std::exchange(child, {});
    parent.promise().child = c;
    c.promise().parent = parent;
    c.resume();
    return !c.done();
}

void Routine::NestedAwaiter::await_resume() {
    if (!parent) return;  // the nested routine was empty
    Handle c = std::exchange(parent.promise().child, {});
    if (!c) return;
    std::exception_ptr error = c.promise().error;
    c.destroy();
    if (error) std::rethrow_exception(error);
}

namespace detail {
long CurrentFrame() { return Engine::Current().clock().frameCount; }
double CurrentScaledTime() { return Engine::Current().clock().time; }
double CurrentRealTime() { return Engine::Current().clock().realtimeSinceStartup; }
}  // namespace detail

}  // namespace Platform
