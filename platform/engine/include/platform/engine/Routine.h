#pragma once
// Routines: C++20 coroutines that the engine resumes over frames.
//
//   Routine Blink() { for (;;) { co_await WaitForSeconds(0.5f); Toggle(); } }
//   StartCoroutine(Blink());
//
// A routine's first step runs inside StartCoroutine. It then waits on one of the awaitables
// below; waits in scaled seconds stand still while the time scale is 0. Awaiting another
// Routine runs it as a nested routine and resumes when it ends. A routine started by a component
// stops with that component's object (deactivated or destroyed); a detached one (Engine::RunDetached)
// runs until it ends and must test any Ref it holds before touching it.
// A member-function routine may use `this`; a lambda routine must not capture (its closure dies).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Platform {

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind : std::uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Condition };

struct WaitState {
    WaitKind kind = WaitKind::None;
    long frame = 0;      // frame at which the wait began
    double until = 0.0;  // clock reading that ends a timed wait
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitState wait;
        Handle child;
        Handle parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to whoever runs it.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a nested routine.
    struct NestedAwaiter {
        Handle child;   // owned until the parent suspends on it
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume();
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release(), {}}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
long CurrentFrame();
double CurrentScaledTime();
double CurrentRealTime();
}  // namespace detail

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = {WaitKind::NextFrame, detail::CurrentFrame(), 0.0, {}}; }
    void await_resume() const noexcept {}
};

// Resume once this many seconds of scaled game time have passed (never while the scale is 0).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::ScaledSeconds, detail::CurrentFrame(), detail::CurrentScaledTime() + seconds, {}};
    }
    void await_resume() const noexcept {}
};

// Resume once this many seconds of real time have passed (time scale and pauses do not matter).
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {WaitKind::RealSeconds, detail::CurrentFrame(), detail::CurrentRealTime() + seconds, {}};
    }
    void await_resume() const noexcept {}
};

// Resume at the end of the current frame, after LateUpdate.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = {WaitKind::EndOfFrame, detail::CurrentFrame(), 0.0, {}}; }
    void await_resume() const noexcept {}
};

// Resume in the first frame after this one in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = {WaitKind::Condition, detail::CurrentFrame(), 0.0, std::move(condition)}; }
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

}  // namespace Platform
