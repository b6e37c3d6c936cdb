/*
 * Steps every tween of the current engine once a frame and gives callers weak handles to control
 * them. A maker builds a Driver, which reads and writes the animated value, wraps it in a
 * TweenRecord and adds that to the engine's TweenRunner, which owns it. Each frame Update calls
 * Step, which uses up the delay and passes the new position to GoTo; that applies the value, fires
 * callbacks and finishes the tween. Killing only sets a flag, and the record leaves the list at
 * the end of an Update. Handle calls go through Lock, which treats dead records as absent.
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

namespace Platform {

const char* ToString(LoopType type) {
    switch (type) {
        case LoopType::Restart: return "Restart";
        case LoopType::Yoyo: return "Yoyo";
        case LoopType::Incremental: return "Incremental";
    }
    return "Unknown";
}

// An empty Ref leaves the id empty, and Tweens::Kill ignores empty ids. Slot and generation are
// both compared, so the same slot under another generation is a different id.
TweenId::TweenId(const RefBase& object) {
    if (object.Slot() != RefBase::kNoSlot) value_ = ObjectKey{object.Slot(), object.Generation()};
}

TweenId::TweenId(const Object& object) : value_(ObjectKey{object.Slot(), object.Generation()}) {}

namespace detail {

namespace {

// Frame deltas are sums of 1/60 and durations come in as floats (0.1f is a hair above 0.1), so
// an end within 10 microseconds counts as reached; otherwise a tween could end a frame late.
constexpr double kSlack = 1e-5;

// f is not limited to 0..1: overshooting curves and incremental loops go past it. Lerp(0, 10, 2.5)
// gives 25.
float Lerp(float a, float b, float f) { return a + (b - a) * f; }
// Works in double so that b - a cannot overflow an int. Halves round away from zero: from 0 to 5
// at f = 0.5 gives 2.5, which becomes 3.
int Lerp(int a, int b, float f) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * f));
}
Vector2 Lerp(Vector2 a, Vector2 b, float f) { return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f)}; }
Vector3 Lerp(Vector3 a, Vector3 b, float f) { return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f), Lerp(a.z, b.z, f)}; }
Color Lerp(Color a, Color b, float f) { return {Lerp(a.r, b.r, f), Lerp(a.g, b.g, f), Lerp(a.b, b.b, f), Lerp(a.a, b.a, f)}; }

template <class T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, float>) return "a float";
    else if constexpr (std::is_same_v<T, int>) return "a whole number";
    else if constexpr (std::is_same_v<T, Vector2>) return "a Vector2";
    else if constexpr (std::is_same_v<T, Vector3>) return "a Vector3";
    else return "a Color";
}

template <class T>
std::optional<T> Convert(const TweenValue& value) {
    // An exact match comes first; beyond it only float and int convert into each other, so 2.5f
    // becomes 3 for a whole-number tween and a Vector2 given to a float tween yields nullopt.
    if (const T* exact = std::get_if<T>(&value)) return *exact;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    } else if constexpr (std::is_same_v<T, int>) {
        if (const float* f = std::get_if<float>(&value)) return static_cast<int>(std::lround(*f));
    }
    return std::nullopt;
}

}  // namespace

// What a tween animates: it reads the start from the target and writes eased values into it.
struct Driver {
    // Records delete their driver through a Driver pointer, so the destructor has to be virtual.
    virtual ~Driver() = default;
    // Reads the start value. Called at the first step, or earlier when ChangeEndValue is asked to
    // snap the start.
    virtual void Capture() = 0;
    // `t` is the fraction of the loop (already mirrored for a yoyo's way back); `offset` is the
    // number of whole runs an incremental loop has moved on.
    virtual void Apply(long offset, float t, Ease ease) = 0;
    // Null when `value` fits; otherwise the kind of value the driver takes.
    virtual const char* Check(const TweenValue& value) const = 0;
    // Only with values that passed Check.
    virtual void SetStart(const TweenValue& value) = 0;
    virtual void SetEnd(const TweenValue& value) = 0;
};

template <class T>
struct ValueDriver final : Driver {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{};
    T end{};

    void Capture() override {
        // Without a getter the start stays at its zero value, or at what SetStart gave it.
        if (get) start = get();
    }
    void Apply(long offset, float t, Ease ease) override {
        // The offset is added after easing, so each incremental loop replays the whole curve one
        // run further on. With start 10, end 20, offset 2 and an eased 0.5 the factor is 2.5 and
        // the value 35.
        if (set) set(Lerp(start, end, static_cast<float>(offset) + Evaluate(ease, t)));
    }
    const char* Check(const TweenValue& value) const override { return Convert<T>(value) ? nullptr : TypeName<T>(); }
    // After a passed Check the conversion succeeds; value_or merely keeps the old start otherwise.
    void SetStart(const TweenValue& value) override { start = Convert<T>(value).value_or(start); }
    void SetEnd(const TweenValue& value) override { end = Convert<T>(value).value_or(end); }
};

// Walks a fixed path of offsets around the captured origin. The points are drawn when the shake is
// made, so further loops and restarts repeat the same path.
struct ShakeDriver final : Driver {
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    Vector3 origin;
    std::vector<Vector3> points;  // offsets from the origin; the first and last are zero
    bool snapping = false;

    void Capture() override {
        if (get) origin = get();
    }
    void Apply(long, float t, Ease ease) override {
        // Fewer than two points make no leg, and legs - 1 below would wrap around on an unsigned
        // zero.
        if (!set || points.size() < 2) return;
        const std::size_t legs = points.size() - 1;
        const float along = t * static_cast<float>(legs);
        // With 5 points there are 4 legs: t = 0.6 gives along = 2.4, so leg 2 at 0.4 of its way.
        // At t = 1 along is 4, and the cap keeps leg 3 at fraction 1, which is the last point,
        // instead of reading past the end.
        const std::size_t leg = std::min(static_cast<std::size_t>(std::max(along, 0.f)), legs - 1);
        const float f = Evaluate(ease, along - static_cast<float>(leg));
        Vector3 v = origin + Lerp(points[leg], points[leg + 1], f);
        if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        set(v);
    }
    // Non-null whatever the value, so the Change calls are refused before they reach the two empty
    // setters below.
    const char* Check(const TweenValue&) const override { return "no values (it is a shake)"; }
    void SetStart(const TweenValue&) override {}
    void SetEnd(const TweenValue&) override {}
};

// State of one tween. The runner's list holds the owning pointer and handles hold weak ones, so a
// handle does not keep a tween alive.
struct TweenRecord {
    std::unique_ptr<Driver> driver;
    std::string maker;  // for log lines
    RefBase target;
    // Tells a tween that has no target from one whose target was destroyed; only the second counts
    // as gone.
    bool hasTarget = false;
    TweenId id;
    Ease ease = kDefaultEase;
    // Seconds of one loop. Zero is allowed and has its own path in GoTo, Show and the queries,
    // because loop arithmetic would divide by it.
    double duration = 0.0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    double delay = 0.0;
    // What is left of the wait. delay keeps the full length so that a rewind can load it again.
    double delayLeft = 0.0;
    double position = 0.0;  // seconds along the whole run, every loop counted
    bool started = false;   // the start value has been read (or given)
    bool playing = true;
    // Set when the end is reached and cleared by a rewind, a change of values or PlayBackwards.
    // Visible for longer than the completion itself only when auto-kill is off.
    bool complete = false;
    bool backwards = false;
    bool autoKill = true;
    bool unscaled = false;
    // Final once set: nothing clears it, and the record is erased at the end of an Update.
    bool killed = false;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;

    bool TargetGone() const { return hasTarget && !target.GetObject(); }
    // Killed, or as good as killed: the next step drops it without a callback.
    bool Dead() const { return killed || TargetGone(); }
    bool Finite() const { return loops > 0; }
    // An endless tween has an infinite total, so clamping a position to it sets no upper limit.
    double Total() const { return Finite() ? duration * loops : std::numeric_limits<double>::infinity(); }
    // Whole loops passed at a position, with the slack applied. For a duration of 0.5, position
    // 1.499995 counts as 3 loops, not 2. The cap keeps a finite tween from reporting more loops
    // than it has.
    long LoopsDone(double at) const {
        if (duration <= 0.0) return 0;
        const long done = static_cast<long>(std::floor((at + kSlack) / duration));
        return Finite() ? std::min<long>(done, loops) : done;
    }
};

// Tween befriends this type, which lets the makers below reach its private constructor.
struct TweenMaker {
    static Tween Wrap(std::weak_ptr<TweenRecord> record) { return Tween(std::move(record)); }
};

// Per-engine list of tweens and the stage hook that steps them.
struct TweenRunner {
    std::vector<std::shared_ptr<TweenRecord>> tweens;
    // Zero means that the hook has not been added to this engine yet.
    std::uint64_t hook = 0;

    void Update();
};

namespace {

// Adds the stage hook on first use for each engine. The hook holds a reference to the runner, so
// the runner must keep its address for as long as the hook can fire.
TweenRunner& Runner() {
    Engine& engine = Engine::Current();
    TweenRunner& runner = engine.Static<TweenRunner>();
    if (runner.hook == 0) runner.hook = engine.AddStageHook(Stage::Tweens, [&runner] { runner.Update(); });
    return runner;
}

// An exception from a user callback is logged and stops here, so the tween carries on as if the
// callback had returned.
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

void EnsureStarted(TweenRecord& r) {
    if (r.started) return;
    // Set before the getter runs, so a getter that completes its own tween does not make Capture
    // run again.
    r.started = true;
    r.driver->Capture();
}

void ApplyAt(TweenRecord& r, long loop, double fraction) {
    float t = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.f - t;
    r.driver->Apply(r.loopType == LoopType::Incremental ? loop : 0, t, r.ease);
}

// Shows the value at `position` without callbacks (rewinds and value changes).
void Show(TweenRecord& r) {
    // Before the start value is known there is nothing right to show; the first step will apply
    // it.
    if (!r.started || r.TargetGone()) return;
    if (r.duration <= 0.0) {
        // Without a duration the position is only a mark: 0 for the start, 1 for the end.
        ApplyAt(r, 0, r.position > 0.0 ? 1.0 : 0.0);
        return;
    }
    const long loop = r.LoopsDone(r.position);
    ApplyAt(r, loop, (r.position - static_cast<double>(loop) * r.duration) / r.duration);
}

void Finish(TweenRecord& r) {
    // Both flags change before the callback, so OnComplete sees a finished tween and a Restart
    // inside it can clear complete again, which the auto-kill test below relies on.
    r.complete = true;
    r.playing = false;
    Run(r, r.onComplete, "OnComplete");
    // A callback may have restarted it; then it lives on.
    if (r.autoKill && r.complete) r.killed = true;
}

// Moves to `to` along the run and fires the callbacks that passing there calls for.
void GoTo(TweenRecord& r, double to, bool forceEnd) {
    if (r.TargetGone()) {
        r.killed = true;
        return;
    }
    // Comes after the target check, because the getter needs the target, and after the delay,
    // because Step gets here only once the wait is over.
    EnsureStarted(r);
    if (r.duration <= 0.0) {
        // A run of no length ends at its first step, as a single loop.
        const bool toEnd = forceEnd || !r.backwards;
        // Not seconds but a mark that the end was reached; Show and PlayBackwards test whether it
        // is above zero.
        r.position = toEnd ? 1.0 : 0.0;
        ApplyAt(r, 0, toEnd ? 1.0 : 0.0);
        Run(r, r.onUpdate, "OnUpdate");
        // A callback may have killed the tween; nothing more may fire then. The same test follows
        // the other callbacks.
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
    // Snaps to the exact ends, so a position a rounding error short of the total finishes in this
    // frame and not the next.
    if (r.Finite() && to > total - kSlack) to = total;
    if (to < kSlack) to = 0.0;
    // forceEnd is how an endless tween ends, since its infinite total is out of reach.
    const bool atEnd = forceEnd || (!r.backwards && r.Finite() && to >= total);
    // Has to be read before position is overwritten: the difference to after is the number of loop
    // ends passed.
    const long before = r.LoopsDone(r.position);
    r.position = to;
    const long after = r.LoopsDone(to);

    if (atEnd) {
        // Shows the end of the last loop, not the start of one beyond it. With 3 yoyo loops the
        // last is loop 2, which finishes on the end value; with 2 it is loop 1, which finishes on
        // the start value.
        const long last = (r.Finite() ? r.loops : after) - 1;
        ApplyAt(r, last, 1.0);
    } else {
        const long loop = r.LoopsDone(to);
        // The part of the current loop that has passed: for a duration of 2 and a position of 5
        // the loop is 2 and the fraction (5 - 4) / 2 = 0.5.
        ApplyAt(r, loop, (to - static_cast<double>(loop) * r.duration) / r.duration);
    }
    Run(r, r.onUpdate, "OnUpdate");
    if (r.killed) return;
    // One long step can pass several loop ends, and each gets its call: with a duration of 0.1,
    // moving from 0 to 0.25 fires twice.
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

// Moves one tween by a frame. A tween whose target is gone is killed even while paused, so it does
// not linger in the list.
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
        // Time left over from the wait moves the tween in the same frame: with 0.010 s left and a
        // frame of 0.016 s it advances by 0.006 s. A remainder within the slack counts as zero.
        dt = std::max(0.0, -r.delayLeft);
        r.delayLeft = 0.0;
    }
    GoTo(r, r.position + (r.backwards ? -dt : dt), false);
}

// Works on paused and waiting tweens too. One that is already complete is left alone, so its
// callbacks do not fire a second time.
void CompleteNow(TweenRecord& r) {
    if (r.killed || r.complete) return;
    r.delayLeft = 0.0;
    // GoTo does not treat the total as the end while running backwards, so the direction is reset
    // first.
    r.backwards = false;
    if (r.Finite() || r.duration <= 0.0) {
        // For a zero duration GoTo ignores the position it is given, so an infinite total does no
        // harm here.
        GoTo(r, r.Total(), false);
    } else {
        const long loop = r.LoopsDone(r.position);
        // Ends an endless tween with the loop it is in: at position 2.5 with a duration of 1 it
        // goes to 3 and shows the end of loop 2.
        GoTo(r, static_cast<double>(loop + 1) * r.duration, true);
    }
}

void KillNow(TweenRecord& r, bool complete) {
    if (r.killed) return;
    if (complete) CompleteNow(r);
    // Set even if a callback of the completion restarted the tween: a kill holds.
    r.killed = true;
}

// Leaves playing to the caller, which is the difference between Restart and Rewind. No callbacks
// fire; Show only puts the start value back on the target.
void RewindTo(TweenRecord& r, bool includeDelay) {
    r.position = 0.0;
    r.complete = false;
    r.backwards = false;
    r.delayLeft = includeDelay ? r.delay : 0.0;
    Show(r);
}

// Returns null for a killed tween and for one whose target is gone, even while its record waits to
// be erased. This is why calls on a stale handle do nothing.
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
        // Tested anew for each record, because completing an earlier one may have killed it; such
        // a tween is not counted.
        if (r->Dead() || !match(*r)) continue;
        KillNow(*r, complete);
        ++killed;
    }
    return killed;
}

}  // namespace

void TweenRunner::Update() {
    const ClockState& clock = Engine::Current().clock();
    // Tweens added during the walk (by callbacks) wait for the next frame; kills are swept after.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Holds its own pointer: a callback that creates a tween may reallocate the list, which
        // would leave a reference into it dangling.
        const std::shared_ptr<TweenRecord> r = tweens[i];
        if (r->killed) continue;
        // Run already catches what callbacks throw, so this is for getters and setters. The tween
        // is killed because it would most likely throw again each frame, and the others go on.
        try {
            Step(*r, clock.deltaTime, clock.unscaledDeltaTime);
        } catch (const std::exception& e) {
            Debug::LogException("Tween " + r->maker + ": exception while stepping, killed: " + e.what());
            r->killed = true;
        } catch (...) {
            Debug::LogException("Tween " + r->maker + ": exception while stepping, killed");
            r->killed = true;
        }
    }
    // Killing elsewhere only sets the flag. Erasing here, after the walk, keeps the indices above
    // valid.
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
        // Negative, infinite and NaN delays count as none.
        const double d = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.0;
        // Only a tween that has not begun waits; a later Restart waits the new delay.
        if (!r->started && r->position == 0.0) r->delayLeft = d;
        r->delay = d;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    if (auto r = Lock(record_)) {
        // Other negative counts are stored as -1 and 0 becomes 1, so Finite only has to test for a
        // count above zero.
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
        // An empty Ref removes the target. A Ref to a destroyed object does not: the tween then
        // counts as dead at once.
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

// There is one slot for each event, so a second call replaces the first callback and an empty
// function removes it.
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

// wanted is the answer of Driver::Check: null lets the change go ahead, otherwise it names the
// accepted kind for the error line.
bool Refused(const TweenRecord& r, const char* operation, const char* wanted) {
    if (!wanted) return false;
    Debug::LogError(std::string("Tween ") + r.maker + ": " + operation + " refused, this tween takes " + wanted +
                    "; nothing changed");
    return true;
}

// A change of values rewinds without pausing; a completed tween stays stopped.
void RewindForNewValues(TweenRecord& r) {
    // Leaves delayLeft and playing as they are, so a wait in progress goes on and a paused tween
    // stays paused.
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
        if (snapStartValue && !r->TargetGone()) {
            // Reads the value the target has now, even in mid-run. A tween from 0 to 10 that
            // stands at 4 and gets the end 20 runs from 4 to 20 over its full duration.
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
        // Both ends are given, so the first step must not read the start from the target.
        r->started = true;
        RewindForNewValues(*r);
    }
    return *this;
}

void Tween::Play() {
    if (auto r = Lock(record_)) {
        // A kept tween that has completed needs Restart, a rewind or PlayBackwards to move again.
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
        // On a completed tween only the direction changes.
        if (!r->complete) r->playing = true;
    }
}

void Tween::PlayBackwards() {
    if (auto r = Lock(record_)) {
        r->backwards = true;
        r->complete = false;
        // At position 0 there is nothing to run back over, so the tween stops at once. Clearing
        // complete above lets a kept tween run back from its end.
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
    // At the end the whole run divides into complete loops and the remainder would be 0, so the
    // full loop length is reported instead.
    if (r->complete) return static_cast<float>(r->duration);
    const long loop = r->LoopsDone(r->position);
    // The slack can count a loop a moment early and leave a tiny negative remainder, which is
    // raised to 0.
    return static_cast<float>(std::max(0.0, r->position - static_cast<double>(loop) * r->duration));
}

int Tween::CompletedLoops() const {
    auto r = Lock(record_);
    if (!r) return 0;
    // LoopsDone answers 0 without a duration, so the flag decides; such a tween runs as a single
    // loop whatever SetLoops said.
    if (r->duration <= 0.0) return r->complete ? 1 : 0;
    return static_cast<int>(r->LoopsDone(r->position));
}

TweenId Tween::Id() const {
    auto r = Lock(record_);
    return r ? r->id : TweenId();
}

// --- makers -------------------------------------------------------------------------------------

namespace {

// Zero, negative, infinite and NaN durations become 0, and such a tween ends at its first step.
double SafeDuration(float duration) { return std::isfinite(duration) && duration > 0.f ? duration : 0.0; }

// Puts the record in the runner's list, which owns it, and returns a weak pointer for the handle.
// A null target marks a value tween, which is not tied to an object's life.
std::weak_ptr<TweenRecord> Add(std::unique_ptr<detail::Driver> driver, std::string maker, const RefBase* target,
                               float duration) {
    auto r = std::make_shared<TweenRecord>();
    r->driver = std::move(driver);
    r->maker = std::move(maker);
    if (target) {
        r->target = *target;
        r->hasTarget = true;
    }
    r->duration = SafeDuration(duration);
    detail::Runner().tweens.push_back(r);
    return r;
}

template <class T>
Tween MakeValue(const char* maker, const RefBase* target, std::function<T()> get, std::function<void(T)> set,
                T to, float duration) {
    auto driver = std::make_unique<detail::ValueDriver<T>>();
    driver->get = std::move(get);
    driver->set = std::move(set);
    // Only the end is set here; the start is read by Capture when the tween first steps.
    driver->end = to;
    return detail::TweenMaker::Wrap(Add(std::move(driver), maker, target, duration));
}

bool Missing(const RefBase& target, const char* maker) {
    if (target.GetObject()) return false;
    Debug::LogError(std::string("Tweens::") + maker + ": the target is missing or destroyed; no tween made");
    return true;
}

// Accessors that read and write through a Ref, touching nothing once the object is gone.
template <class T, class Read>
auto Getter(Ref<T> ref, Read read) {
    // A lost object yields a zero value of whatever type read returns.
    return [ref, read] { return ref ? read(*ref) : decltype(read(*ref)){}; };
}
template <class T, class V, class Write>
auto Setter(Ref<T> ref, Write write) {
    return [ref, write](V v) {
        if (T* p = ref.Get()) write(*p, v);
    };
}

Tween MakeShake(const char* maker, Ref<Transform> target, float duration, Vector2 strength, int vibrato,
                float randomness, bool snapping, bool fadeOut, bool scale) {
    // Builds the whole path up front: a zero point, moves - 1 displaced points and a zero point
    // again, which makes moves legs.
    if (Missing(target, maker)) return {};
    auto driver = std::make_unique<detail::ShakeDriver>();
    if (scale) {
        driver->get = Getter(target, [](Transform& t) { return t.localScale; });
        driver->set = Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localScale = v; });
    } else {
        driver->get = Getter(target, [](Transform& t) { return t.localPosition; });
        driver->set = Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localPosition = v; });
    }
    driver->snapping = snapping;

    const double d = SafeDuration(duration);
    // Vibrato 10 over 0.5 s gives 5 moves. At least 2 are made, so even a very short shake has one
    // displaced point.
    const int moves = std::max(2, static_cast<int>(std::max(0, vibrato) * d));
    const float spread = std::clamp(std::isfinite(randomness) ? randomness : 0.f, 0.f, 180.f);
    constexpr float kDegrees = 3.14159265358979f / 180.f;
    driver->points.reserve(static_cast<std::size_t>(moves) + 1);
    driver->points.push_back({});
    // One draw here and one for each displaced point after the first. Adding or reordering draws
    // changes what later users of the seeded source get.
    float angle = Random::Range(0.f, 360.f);
    for (int i = 1; i < moves; ++i) {
        // Turns back past the centre, give or take the spread: from 30 degrees with a spread of 90
        // the next angle lies between 120 and 300.
        if (i > 1) angle += 180.f + Random::Range(-spread, spread);
        // Shrinks in even steps: with 5 moves the reaches are 0.8, 0.6, 0.4 and 0.2 of the
        // strength.
        const float reach = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(moves) : 1.f;
        driver->points.push_back(
            {std::cos(angle * kDegrees) * strength.x * reach, std::sin(angle * kDegrees) * strength.y * reach, 0.f});
    }
    driver->points.push_back({});
    return detail::TweenMaker::Wrap(Add(std::move(driver), maker, &target, duration));
}

}  // namespace

Tween Tweens::Move(Ref<Transform> target, Vector3 to, float duration) {
    if (Missing(target, "Move")) return {};
    return MakeValue<Vector3>("Move", &target, Getter(target, [](Transform& t) { return t.position(); }),
                              Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.SetPosition(v); }),
                              to, duration);
}

Tween Tweens::MoveX(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "MoveX")) return {};
    return MakeValue<float>("MoveX", &target, Getter(target, [](Transform& t) { return t.position().x; }),
                            Setter<Transform, float>(target,
                                                     [](Transform& t, float v) {
                                                         // Reads the position again at each step and replaces
                                                         // x alone, so a MoveY or other movement on the same
                                                         // object is not undone.
                                                         Vector3 p = t.position();
                                                         p.x = v;
                                                         t.SetPosition(p);
                                                     }),
                            to, duration);
}

Tween Tweens::MoveY(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "MoveY")) return {};
    return MakeValue<float>("MoveY", &target, Getter(target, [](Transform& t) { return t.position().y; }),
                            Setter<Transform, float>(target,
                                                     [](Transform& t, float v) {
                                                         Vector3 p = t.position();
                                                         p.y = v;
                                                         t.SetPosition(p);
                                                     }),
                            to, duration);
}

Tween Tweens::LocalMove(Ref<Transform> target, Vector3 to, float duration) {
    if (Missing(target, "LocalMove")) return {};
    return MakeValue<Vector3>("LocalMove", &target, Getter(target, [](Transform& t) { return t.localPosition; }),
                              Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localPosition = v; }),
                              to, duration);
}

Tween Tweens::LocalMoveX(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "LocalMoveX")) return {};
    return MakeValue<float>("LocalMoveX", &target, Getter(target, [](Transform& t) { return t.localPosition.x; }),
                            Setter<Transform, float>(target, [](Transform& t, float v) { t.localPosition.x = v; }),
                            to, duration);
}

Tween Tweens::LocalMoveY(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "LocalMoveY")) return {};
    return MakeValue<float>("LocalMoveY", &target, Getter(target, [](Transform& t) { return t.localPosition.y; }),
                            Setter<Transform, float>(target, [](Transform& t, float v) { t.localPosition.y = v; }),
                            to, duration);
}

Tween Tweens::AnchorPos(Ref<Transform> target, Vector2 to, float duration) {
    if (Missing(target, "AnchorPos")) return {};
    return MakeValue<Vector2>(
        "AnchorPos", &target, Getter(target, [](Transform& t) { return t.anchoredPosition(); }),
        Setter<Transform, Vector2>(target, [](Transform& t, Vector2 v) { t.SetAnchoredPosition(v); }), to, duration);
}

Tween Tweens::Scale(Ref<Transform> target, Vector3 to, float duration) {
    if (Missing(target, "Scale")) return {};
    return MakeValue<Vector3>("Scale", &target, Getter(target, [](Transform& t) { return t.localScale; }),
                              Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localScale = v; }),
                              to, duration);
}

Tween Tweens::Scale(Ref<Transform> target, float uniform, float duration) {
    // The overload called here checks the target and logs, so no check is needed first.
    return Scale(std::move(target), Vector3{uniform, uniform, uniform}, duration);
}

Tween Tweens::Fill(Ref<Image> target, float to, float duration) {
    if (Missing(target, "Fill")) return {};
    return MakeValue<float>("Fill", &target, Getter(target, [](Image& i) { return i.fillAmount; }),
                            Setter<Image, float>(target, [](Image& i, float v) { i.SetFillAmount(v); }), to, duration);
}

// Writes the whole colour, alpha included. With a Fade on the same graphic, the tween later in the
// list has the last word on alpha in each frame.
Tween Tweens::Tint(Ref<Graphic> target, Color to, float duration) {
    if (Missing(target, "Tint")) return {};
    return MakeValue<Color>("Tint", &target, Getter(target, [](Graphic& g) { return g.color; }),
                            Setter<Graphic, Color>(target, [](Graphic& g, Color c) { g.color = c; }), to, duration);
}

Tween Tweens::Fade(Ref<Graphic> target, float alpha, float duration) {
    if (Missing(target, "Fade")) return {};
    // Touches alpha alone and leaves red, green and blue to others.
    return MakeValue<float>("Fade", &target, Getter(target, [](Graphic& g) { return g.color.a; }),
                            Setter<Graphic, float>(target, [](Graphic& g, float a) { g.color.a = a; }), alpha,
                            duration);
}

Tween Tweens::Fade(Ref<CanvasGroup> target, float alpha, float duration) {
    if (Missing(target, "Fade")) return {};
    return MakeValue<float>("Fade", &target, Getter(target, [](CanvasGroup& g) { return g.alpha; }),
                            Setter<CanvasGroup, float>(target, [](CanvasGroup& g, float a) { g.alpha = a; }), alpha,
                            duration);
}

Tween Tweens::ShakePosition(Ref<Transform> target, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakeShake("ShakePosition", std::move(target), duration, {strength, strength}, vibrato, randomness, snapping,
                     fadeOut, false);
}

Tween Tweens::ShakePosition(Ref<Transform> target, float duration, Vector2 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakeShake("ShakePosition", std::move(target), duration, strength, vibrato, randomness, snapping, fadeOut,
                     false);
}

Tween Tweens::ShakeScale(Ref<Transform> target, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    return MakeShake("ShakeScale", std::move(target), duration, {strength, strength}, vibrato, randomness, false,
                     fadeOut, true);
}

Tween Tweens::FloatValue(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float duration) {
    // No target is passed, so the tween runs until it completes or is killed, unless SetTarget
    // ties it to an object.
    return MakeValue<float>("FloatValue", nullptr, std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::IntValue(std::function<int()> getter, std::function<void(int)> setter, int to, float duration) {
    return MakeValue<int>("IntValue", nullptr, std::move(getter), std::move(setter), to, duration);
}

int Tweens::Kill(const TweenId& id, bool complete) {
    // Untagged tweens carry an empty id, and two empty ids compare equal; without this test an
    // empty id would kill all of them.
    if (id.IsEmpty()) return 0;
    return detail::KillMatching([&id](const TweenRecord& r) { return r.id == id; }, complete);
}

int Tweens::KillTarget(const RefBase& target, bool complete) {
    if (target.Slot() == RefBase::kNoSlot) return 0;
    return detail::KillMatching(
        [&target](const TweenRecord& r) {
            // Compares slot and generation without looking the object up; hasTarget keeps value
            // tweens without a target out.
            return r.hasTarget && r.target.Slot() == target.Slot() && r.target.Generation() == target.Generation();
        },
        complete);
}

int Tweens::KillAll(bool complete) {
    return detail::KillMatching([](const TweenRecord&) { return true; }, complete);
}

int Tweens::ActiveCount() {
    const auto& tweens = detail::Runner().tweens;
    // Dead records stay in the list until the next sweep, so the list's size alone would count too
    // many.
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [](const auto& r) { return !r->Dead(); }));
}

}  // namespace Platform
