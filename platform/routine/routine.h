#pragma once
// Frame routines: C++20 coroutines resumed by the frame loop. A routine waits
// for seconds of game time, for a condition tested once per frame, for the next
// frame, for a physics step, or for another routine:
//
//   Routine Blink() {
//       for (;;) {
//           co_await Helper::WaitFor(0.5f);   // a wait held in the frame, no allocation
//           co_await NextFrame{};
//           co_await WaitUntil{[&] { return ready; }};
//           co_await OtherRoutine();          // runs as a child, resumes us when done
//       }
//   }
//
// Frames come from a pooled allocator. A routine runs at once when started, up
// to its first wait. Owned routines are stopped (their frames destroyed) when
// the owner says so (the scene does on deactivation and destruction).
#include "platform/core/object.h"
#include "platform/core/slot_pool.h"
#include "platform/routine/frame_pool.h"

#include <coroutine>
#include <cstdint>
#include <utility>
#include <vector>

namespace gulch {

class Scheduler;

// Names one started routine. Stale handles are harmless: every call checks.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        static void* operator new(std::size_t n) { return routine::AllocateFrame(n); }
        static void operator delete(void* p, std::size_t n) { routine::FreeFrame(p, n); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    explicit operator bool() const { return bool(h_); }
    // Hands the frame over (to the scheduler).
    Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Awaiting a routine runs it as a child and resumes the awaiter when it ends.
struct RoutineChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
};
inline RoutineChildAwaiter operator co_await(Routine&& r) { return RoutineChildAwaiter{std::move(r)}; }

// Waits `seconds` of scaled game time. Holds only its duration, so it is made
// where it is awaited and kept in the routine's own frame.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits seconds of unscaled (real game-clock) time, ignoring the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after that frame's updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

namespace detail {
void WaitCondition(Routine::Handle h, bool (*test)(void*), void* ctx);
void WaitRoutine(Routine::Handle h, RoutineHandle other);
}  // namespace detail

// Resumes in the first frame (tested once per frame, after updates) in which
// the predicate holds; does not wait at all if it already holds.
template <typename F>
struct WaitUntil {
    F predicate;
    bool await_ready() { return predicate(); }
    void await_suspend(Routine::Handle h) {
        detail::WaitCondition(h, [](void* self) { return static_cast<WaitUntil*>(self)->predicate(); }, this);
    }
    void await_resume() const noexcept {}
};
template <typename F>
WaitUntil(F) -> WaitUntil<F>;

template <typename F>
struct WaitWhile {
    F predicate;
    bool await_ready() { return !predicate(); }
    void await_suspend(Routine::Handle h) {
        detail::WaitCondition(h, [](void* self) { return !static_cast<WaitWhile*>(self)->predicate(); }, this);
    }
    void await_resume() const noexcept {}
};
template <typename F>
WaitWhile(F) -> WaitWhile<F>;

// Awaiting a handle waits until that routine has ended (or was stopped). The
// awaited routine stays independent: stopping the awaiter leaves it running.
struct AwaitHandle {
    RoutineHandle handle;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const { detail::WaitRoutine(h, handle); }
    void await_resume() const noexcept {}
};
inline AwaitHandle operator co_await(RoutineHandle h) { return AwaitHandle{h}; }

// Runs routines; the engine owns one and drives it from its frame loop.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler awaiters report to (the engine sets itself current).
    static Scheduler* Current();
    static void SetCurrent(Scheduler* s);

    // Starts a routine owned by `owner` and runs it at once up to its first wait.
    // Returns an empty handle if the routine ended without waiting.
    RoutineHandle Start(Routine r, ObjectId owner = {});
    // Start in two halves: Create registers the routine without running it, so
    // the owner can record the handle before any of its code runs; Run then
    // runs it up to its first wait (once) and tells whether it is still running.
    RoutineHandle Create(Routine r, ObjectId owner = {});
    bool Run(RoutineHandle h);
    // Stops a routine (and the child it awaits); its frame is destroyed, nothing more of it runs.
    void Stop(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const;
    std::size_t RunningCount() const { return entries_.LiveCount(); }

    // Frame pass: resumes routines waiting for the next frame, for elapsed
    // seconds or for a condition, that began their wait in an earlier frame.
    void BeginFrame(std::uint64_t frame, double scaledTime, double unscaledTime);
    void ResumeFrame();
    // Physics-step pass: resumes routines waiting for a physics step.
    void ResumeFixed();
    // Destroys every routine.
    void Clear();
    void Reserve(std::size_t n);

    // Internal: called by awaiters.
    enum class Wait : std::uint8_t { None, NextFrame, Seconds, RealSeconds, Condition, Fixed, Child, Handle };
    void SetWait(std::uint32_t slot, Wait kind, double param);
    void SetCondition(std::uint32_t slot, bool (*test)(void*), void* ctx);
    void SetWaitOn(std::uint32_t slot, RoutineHandle other);
    bool StartChild(Routine::Handle parent, Routine child);

private:
    struct Entry {
        Routine::Handle handle;
        std::uint32_t generation = 1;
        Wait wait = Wait::None;
        bool live = false;
        bool resuming = false;
        bool killRequested = false;
        bool fresh = false;   // created, not yet run
        bool listed = false;  // present in active_ (a reused slot must not be listed twice)
        double wake = 0;
        bool (*test)(void*) = nullptr;
        void* ctx = nullptr;
        std::uint64_t suspendFrame = 0;
        std::uint64_t suspendPass = 0;
        std::uint32_t waitingOn = 0;  // child (or awaited handle's) slot we wait for
        std::uint32_t waitingOnGen = 0;
        std::uint32_t parent = 0;     // slot waiting for us
        ObjectId owner;
    };
    std::uint32_t Allocate();
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Kill(std::uint32_t slot);

    SlotPool<Entry> entries_{1};  // slot 0 is the null handle
    std::vector<std::uint32_t> active_;
    std::uint64_t frame_ = 0;
    std::uint64_t pass_ = 1;
    double time_ = 0, unscaledTime_ = 0;
    bool dirtyActive_ = false;
};

}  // namespace gulch
