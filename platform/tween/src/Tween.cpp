/*
 * Drives every tween from one position, the seconds travelled over all loops, from which the
 * current loop and the fraction within it are worked out. Once a frame the runner walks its list:
 * Step turns frame time into a new position, and GoTo applies the value through the record's
 * driver and then fires OnUpdate, OnStepComplete and OnComplete in that order. Handle methods lock
 * the same shared record and change its flags, so a callback can alter the tween that is running
 * it. Killing only sets a flag; the record leaves the list in the sweep that ends the runner's
 * update.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/UI.h"
#include "TweenRecord.h"

namespace Platform {

const char* ToString(LoopType type) {
    switch (type) {
        case LoopType::Restart: return "Restart";
        case LoopType::Yoyo: return "Yoyo";
        case LoopType::Incremental: return "Incremental";
    }
    return "Unknown";
}

TweenId::TweenId(const RefBase& object) {
    if (object.Slot() != RefBase::kNoSlot) value_ = ObjectKey{object.Slot(), object.Generation()};
}

TweenId::TweenId(const Object& object) : value_(ObjectKey{object.Slot(), object.Generation()}) {}

namespace detail {
TweenRunner& Runner() {
    Engine& engine = Engine::Current();
    TweenRunner& runner = engine.Static<TweenRunner>();
    // A hook of 0 means this engine's runner is not registered yet. A second hook would step each
    // tween twice a frame.
    if (runner.hook == 0) runner.hook = engine.AddStageHook(Stage::Tweens, [&runner] { runner.Update(); });
    return runner;
}

namespace {

// Exceptions end here, so a throwing OnStepComplete still lets OnComplete and auto-kill follow.
// The callback may have killed the tween, so callers test `killed` before they go on.
void Run(TweenRecord& r, const std::function<void()>& callback, const char* name) {
    if (!callback) return;
    const std::function<void()> copy = callback;  // the callback may replace itself
    try {
        copy();
    } catch (const std::exception& e) {
        Debug::LogException("Tween " + r.maker + ": exception in " + name + ": " + e.what());
    } catch (...) {
        Debug::LogException("Tween " + r.maker + ": exception in " + name);
    }
}

// Reads the start value once. The calls that supply or snap a start set `started` themselves, so
// the first step does not overwrite it.
void EnsureStarted(TweenRecord& r) {
    if (r.started) return;
    r.started = true;
    r.driver->Capture();
}

// `loop` counts from 0. Yoyo mirrors the odd ones before easing: loop 1 at fraction 0.25 is
// applied at 0.75. Only Incremental passes the loop number on to the driver; the other types pass
// 0.
void ApplyAt(TweenRecord& r, long loop, double fraction) {
    float t = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.f - t;
    r.driver->Apply(r.loopType == LoopType::Incremental ? loop : 0, t, r.ease);
}

// Shows the value at `position` without callbacks (rewinds and value changes).
void Show(TweenRecord& r) {
    // Before the start has been captured there is no value to show, so an unstarted tween leaves
    // its target untouched.
    if (!r.started || r.TargetGone()) return;
    if (r.duration <= 0.0) {
        ApplyAt(r, 0, r.position > 0.0 ? 1.0 : 0.0);
        return;
    }
    const long loop = r.LoopsDone(r.position);
    ApplyAt(r, loop, (r.position - static_cast<double>(loop) * r.duration) / r.duration);
}

// Both flags are set before the callback, so a Restart made inside it is not overwritten
// afterwards.
void Finish(TweenRecord& r) {
    r.complete = true;
    r.playing = false;
    Run(r, r.onComplete, "OnComplete");
    // A callback may have restarted it; then it lives on.
    if (r.autoKill && r.complete) r.killed = true;
}

// Moves to `to` along the run and fires the callbacks that passing there calls for.
void GoTo(TweenRecord& r, double to, bool forceEnd) {
    // Step has tested this already, but CompleteNow comes here directly, and nothing may be
    // captured from or applied to a lost target.
    if (r.TargetGone()) {
        r.killed = true;
        return;
    }
    EnsureStarted(r);
    if (r.duration <= 0.0) {
        // A run of no length ends at its first step, as a single loop.
        const bool toEnd = forceEnd || !r.backwards;
        // With no length to measure, the position is only a marker: 1 for the end, 0 for the
        // start. Show reads it the same way, and neither divides by the duration.
        r.position = toEnd ? 1.0 : 0.0;
        ApplyAt(r, 0, toEnd ? 1.0 : 0.0);
        Run(r, r.onUpdate, "OnUpdate");
        if (r.killed) return;
        if (!toEnd) {
            r.playing = false;
            return;
        }
        Run(r, r.onStepComplete, "OnStepComplete");
        if (!r.killed) Finish(r);
        return;
    }

    const double total = r.Total();
    to = std::clamp(to, 0.0, total);
    // Summed frame times seldom land exactly on a boundary. A position within kSlack of either end
    // is taken as that end, so the tween finishes in this step and not a frame later.
    if (r.Finite() && to > total - kSlack) to = total;
    if (to < kSlack) to = 0.0;
    const bool atEnd = forceEnd || (!r.backwards && r.Finite() && to >= total);
    // Counted on both sides of the move, because one long frame can pass several loop ends. With a
    // duration of 1, going from 0.5 to 3.2 gives 0 and 3: the value is applied once, but
    // OnStepComplete runs three times.
    const long before = r.LoopsDone(r.position);
    r.position = to;
    const long after = r.LoopsDone(to);

    if (atEnd) {
        // The end is the last loop at fraction 1, not the following loop at fraction 0. Three
        // loops end on index 2; a Yoyo of two ends on index 1, where the mirrored fraction is 0,
        // so it finishes on its start value.
        const long last = (r.Finite() ? r.loops : after) - 1;
        ApplyAt(r, last, 1.0);
    } else {
        const long loop = r.LoopsDone(to);
        // With a duration of 2 and a position of 5, two loops are done and the fraction is (5 - 4)
        // / 2 = 0.5.
        ApplyAt(r, loop, (to - static_cast<double>(loop) * r.duration) / r.duration);
    }
    Run(r, r.onUpdate, "OnUpdate");
    if (r.killed) return;
    for (long n = before; n < after; ++n) {  // none when running backwards
        Run(r, r.onStepComplete, "OnStepComplete");
        if (r.killed) return;
    }
    if (atEnd) {
        Finish(r);
    } else if (r.backwards && to <= 0.0) {
        r.playing = false;  // back at the start: stays there, paused
    }
}

void Step(TweenRecord& r, double scaledDelta, double unscaledDelta) {
    if (r.TargetGone()) {
        r.killed = true;
        return;
    }
    if (!r.playing) return;
    double dt = r.unscaled ? unscaledDelta : scaledDelta;
    if (r.delayLeft > 0.0) {
        r.delayLeft -= dt;
        if (r.delayLeft > kSlack) return;
        // Time left over from the delay goes into the movement, so the start does not slip to a
        // frame boundary. With 0.25 s left and a frame of 0.5 s, the tween moves by 0.25 s at
        // once.
        dt = std::max(0.0, -r.delayLeft);
        r.delayLeft = 0.0;
    }
    // A frame time of 0 still gets here, so a playing tween whose position stands still applies
    // its value again and runs OnUpdate.
    GoTo(r, r.position + (r.backwards ? -dt : dt), false);
}

void CompleteNow(TweenRecord& r) {
    // Finish sets `complete` before OnComplete runs, so calling Complete from inside that callback
    // stops here and does not recurse.
    if (r.killed || r.complete) return;
    r.delayLeft = 0.0;
    // GoTo reaches a finite end only when running forward, so a backwards tween is turned round
    // first.
    r.backwards = false;
    if (r.Finite() || r.duration <= 0.0) {
        GoTo(r, r.Total(), false);
    } else {
        // An endless tween has no total, so the end of its current loop is forced. With a duration
        // of 2 at position 5 it goes to 6, shows loop index 2 at fraction 1 and fires
        // OnStepComplete once.
        const long loop = r.LoopsDone(r.position);
        GoTo(r, static_cast<double>(loop + 1) * r.duration, true);
    }
}

void KillNow(TweenRecord& r, bool complete) {
    if (r.killed) return;
    if (complete) CompleteNow(r);
    // Set even when auto-kill is off or OnComplete restarted the tween: a kill that completes
    // first still kills.
    r.killed = true;
}

// Clearing `complete` is what lets a tween restarted from its own OnComplete escape auto-kill. The
// caller decides whether it then plays or pauses.
void RewindTo(TweenRecord& r, bool includeDelay) {
    r.position = 0.0;
    r.complete = false;
    r.backwards = false;
    r.delayLeft = includeDelay ? r.delay : 0.0;
    Show(r);
}

// A killed record stays in the runner's list until the sweep, so the weak pointer alone could
// still lock. The Dead test makes the handle inert at once.
std::shared_ptr<TweenRecord> Lock(const std::weak_ptr<TweenRecord>& weak) {
    auto r = weak.lock();
    return r && !r->Dead() ? r : nullptr;
}

template <class Fn>
int KillMatching(Fn match, bool complete) {
    // A copy: completing runs callbacks, which may add or kill tweens.
    const auto snapshot = Runner().tweens;
    int killed = 0;
    for (const auto& r : snapshot) {
        // Tested per record during the walk, since an earlier tween's callback may have killed
        // this one; such a tween is not counted.
        if (r->Dead() || !match(*r)) continue;
        KillNow(*r, complete);
        ++killed;
    }
    return killed;
}

}  // namespace

int KillWhere(const std::function<bool(const TweenRecord&)>& match, bool complete) { return KillMatching(match, complete); }

void TweenRunner::Update() {
    const ClockState& clock = Engine::Current().clock();
    // Tweens added during the walk (by callbacks) wait for the next frame; kills are swept after.
    // Nothing leaves the list before the sweep, so each record stays alive for its step even when
    // an addition moves the list: no shared copy is needed.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& r = *tweens[i];
        if (r.killed) continue;
        // Callback exceptions are caught in Run, so what arrives here comes from the stepping
        // itself. It costs only this tween; the rest of the list still steps.
        try {
            Step(r, clock.deltaTime, clock.unscaledDeltaTime);
        } catch (const std::exception& e) {
            Debug::LogException("Tween " + r.maker + ": exception while stepping, killed: " + e.what());
            r.killed = true;
        } catch (...) {
            Debug::LogException("Tween " + r.maker + ": exception while stepping, killed");
            r.killed = true;
        }
    }
    std::erase_if(tweens, [](const std::shared_ptr<TweenRecord>& r) { return r->killed; });
}

}  // namespace detail

// --- handle -------------------------------------------------------------------------------------

using detail::Lock;
using detail::TweenRecord;

Tween Tween::SetEase(Ease ease) {
    if (auto r = Lock(record_)) r->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) {
    if (auto r = Lock(record_)) {
        // NaN, infinite and negative delays count as none; an infinite one would never run out.
        const double d = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.0;
        // Only a tween that has not begun waits; a later Restart waits the new delay.
        if (!r->started && r->position == 0.0) r->delayLeft = d;
        r->delay = d;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    if (auto r = Lock(record_)) {
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween Tween::SetId(TweenId id) {
    if (auto r = Lock(record_)) r->id = std::move(id);
    return *this;
}

Tween Tween::SetTarget(const RefBase& target) {
    if (auto r = Lock(record_)) {
        r->target = target;
        // Keeps a tween that was given no target apart from one whose target has been lost, which
        // would be killed.
        r->hasTarget = target.Slot() != RefBase::kNoSlot;
    }
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) {
    if (auto r = Lock(record_)) r->autoKill = autoKill;
    return *this;
}

Tween Tween::SetUnscaledTime(bool unscaled) {
    if (auto r = Lock(record_)) r->unscaled = unscaled;
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) {
    if (auto r = Lock(record_)) r->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) {
    if (auto r = Lock(record_)) r->onStepComplete = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
    if (auto r = Lock(record_)) r->onComplete = std::move(callback);
    return *this;
}

namespace {

// `wanted` is null when the driver accepts the value; otherwise it names the type the tween takes.
bool Refused(const TweenRecord& r, const char* operation, const char* wanted) {
    if (!wanted) return false;
    Debug::LogError(std::string("Tween ") + r.maker + ": " + operation + " refused, this tween takes " + wanted +
                    "; nothing changed");
    return true;
}

// A change of values rewinds without pausing; a completed tween stays stopped.
void RewindForNewValues(TweenRecord& r) {
    r.position = 0.0;
    r.complete = false;
    r.backwards = false;
    detail::Show(r);
}

}  // namespace

Tween Tween::ChangeStartValue(TweenValue start) {
    if (auto r = Lock(record_)) {
        if (Refused(*r, "ChangeStartValue", r->driver->Check(start))) return *this;
        r->driver->SetStart(start);
        r->started = true;  // the given start replaces the one the first step would read
        RewindForNewValues(*r);
    }
    return *this;
}

Tween Tween::ChangeEndValue(TweenValue end, bool snapStartValue) {
    if (auto r = Lock(record_)) {
        if (Refused(*r, "ChangeEndValue", r->driver->Check(end))) return *this;
        r->driver->SetEnd(end);
        // Without the snap an unstarted tween stays unstarted, and its first step still reads the
        // start from the target.
        if (snapStartValue && !r->TargetGone()) {
            r->driver->Capture();
            r->started = true;
        }
        RewindForNewValues(*r);
    }
    return *this;
}

Tween Tween::ChangeValues(TweenValue start, TweenValue end) {
    if (auto r = Lock(record_)) {
        // Both are checked before either changes, so a refused pair changes nothing.
        if (Refused(*r, "ChangeValues", r->driver->Check(start))) return *this;
        if (Refused(*r, "ChangeValues", r->driver->Check(end))) return *this;
        r->driver->SetStart(start);
        r->driver->SetEnd(end);
        r->started = true;
        RewindForNewValues(*r);
    }
    return *this;
}

void Tween::Play() {
    if (auto r = Lock(record_)) {
        // If a tween at its end were set playing, the next step would reach the end again and fire
        // OnComplete a second time.
        if (r->complete && !r->backwards) return;
        r->playing = true;
    }
}

void Tween::Pause() {
    if (auto r = Lock(record_)) r->playing = false;
}

void Tween::Restart(bool includeDelay) {
    if (auto r = Lock(record_)) {
        detail::RewindTo(*r, includeDelay);
        r->playing = true;
    }
}

void Tween::Rewind(bool includeDelay) {
    if (auto r = Lock(record_)) {
        detail::RewindTo(*r, includeDelay);
        r->playing = false;
    }
}

void Tween::PlayForward() {
    if (auto r = Lock(record_)) {
        r->backwards = false;
        if (!r->complete) r->playing = true;
    }
}

void Tween::PlayBackwards() {
    if (auto r = Lock(record_)) {
        r->backwards = true;
        r->complete = false;
        // At position 0 there is nothing to run back through, so the tween is paused, even one
        // still waiting out its delay.
        r->playing = r->position > 0.0;
    }
}

void Tween::Complete() {
    if (auto r = Lock(record_)) detail::CompleteNow(*r);
}

void Tween::Kill(bool complete) {
    if (auto r = Lock(record_)) detail::KillNow(*r, complete);
}

bool Tween::IsActive() const { return Lock(record_) != nullptr; }

bool Tween::IsPlaying() const {
    auto r = Lock(record_);
    return r && r->playing;
}

bool Tween::IsComplete() const {
    auto r = Lock(record_);
    return r && r->complete;
}

bool Tween::IsBackwards() const {
    auto r = Lock(record_);
    return r && r->backwards;
}

float Tween::Duration() const {
    auto r = Lock(record_);
    return r ? static_cast<float>(r->duration) : 0.f;
}

float Tween::Elapsed() const {
    auto r = Lock(record_);
    if (!r || r->duration <= 0.0) return 0.f;
    // At the end every loop counts as done and the remainder would be 0: three loops of 2 s give 6
    // - 6. The full duration is reported instead.
    if (r->complete) return static_cast<float>(r->duration);
    const long loop = r->LoopsDone(r->position);
    return static_cast<float>(std::max(0.0, r->position - static_cast<double>(loop) * r->duration));
}

int Tween::CompletedLoops() const {
    auto r = Lock(record_);
    if (!r) return 0;
    // A tween of no length counts as a single loop whatever SetLoops was given, matching GoTo.
    if (r->duration <= 0.0) return r->complete ? 1 : 0;
    return static_cast<int>(r->LoopsDone(r->position));
}

TweenId Tween::Id() const {
    auto r = Lock(record_);
    return r ? r->id : TweenId();
}

}  // namespace Platform
