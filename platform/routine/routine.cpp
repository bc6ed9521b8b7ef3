/*
 * Runs coroutines held in pool entries. Create files a frame under a slot, Resume runs it to its
 * next suspension, and the awaiter it stops at writes the reason for waiting into the entry, found
 * through the scheduler and slot in the promise. BeginFrame sets the clock that ResumeFrame then
 * tests waits against; ResumeFixed serves physics waits. A routine that ends goes through Finish,
 * which frees it and resumes a waiting parent. Any routine code may start or stop others, so
 * entries are looked up again by slot after it has run.
 */
#include "platform/routine/routine.h"

#include "platform/core/log.h"

namespace gulch {
namespace {
Scheduler* g_current = nullptr;
}

// The exception goes no further: the coroutine reaches its final suspend, so Resume sees it done
// and a waiting parent continues as after a normal end.
void Routine::promise_type::unhandled_exception() {
    log::Error("A frame routine threw an exception; it has been ended.");
}

bool RoutineChildAwaiter::await_suspend(Routine::Handle parent) {
    Scheduler* s = parent.promise().scheduler;
    // Returning false resumes the parent at once; the child is then destroyed unrun with the
    // awaiter.
    if (!s) return false;
    return s->StartChild(parent, std::move(child));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    if (auto* s = h.promise().scheduler) s->SetWait(h.promise().slot, Scheduler::Wait::Seconds, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    if (auto* s = h.promise().scheduler) s->SetWait(h.promise().slot, Scheduler::Wait::RealSeconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    if (auto* s = h.promise().scheduler) s->SetWait(h.promise().slot, Scheduler::Wait::NextFrame, 0);
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    if (auto* s = h.promise().scheduler) s->SetWait(h.promise().slot, Scheduler::Wait::Fixed, 0);
}

namespace detail {
void WaitCondition(Routine::Handle h, bool (*test)(void*), void* ctx) {
    if (auto* s = h.promise().scheduler) s->SetCondition(h.promise().slot, test, ctx);
}
void WaitRoutine(Routine::Handle h, RoutineHandle other) {
    if (auto* s = h.promise().scheduler) s->SetWaitOn(h.promise().slot, other);
}
}  // namespace detail

bool AwaitHandle::await_ready() const noexcept {
    Scheduler* s = Scheduler::Current();
    // An empty, ended or stopped handle does not suspend the awaiter at all.
    return !s || !s->IsRunning(handle);
}

Scheduler::Scheduler() { Reserve(1024); }
Scheduler::~Scheduler() {
    Clear();
    if (g_current == this) g_current = nullptr;
}
Scheduler* Scheduler::Current() { return g_current; }
void Scheduler::SetCurrent(Scheduler* s) { g_current = s; }

void Scheduler::Reserve(std::size_t n) {
    // One more than asked, for the null slot 0.
    entries_.Reserve(n + 1);
    active_.reserve(n);
}

std::uint32_t Scheduler::Allocate() {
    const std::uint32_t slot = entries_.Acquire();
    Entry& e = entries_[slot];
    // These two fields outlive the reset: the generation tells old handles from new ones, and
    // listed mirrors what active_ holds.
    std::uint32_t gen = e.generation;
    bool listed = e.listed;
    e = Entry{};
    e.generation = gen;
    e.live = true;
    // A slot freed and reused before the list was compacted is still listed.
    if (!listed) active_.push_back(slot);
    e.listed = true;
    return slot;
}

RoutineHandle Scheduler::Start(Routine r, ObjectId owner) {
    RoutineHandle handle = Create(std::move(r), owner);
    return Run(handle) ? handle : RoutineHandle{};
}

RoutineHandle Scheduler::Create(Routine r, ObjectId owner) {
    if (!r) return {};
    std::uint32_t slot = Allocate();
    Routine::Handle h = r.Release();
    h.promise().scheduler = this;
    h.promise().slot = slot;
    entries_[slot].handle = h;
    entries_[slot].owner = owner;
    // Until Run, the entry's wait stays None, which no pass resumes.
    entries_[slot].fresh = true;
    return {slot, entries_[slot].generation};
}

bool Scheduler::Run(RoutineHandle handle) {
    if (!IsRunning(handle)) return false;
    if (entries_[handle.index].fresh) {
        // Cleared before resuming, so a Run on the same handle from inside the routine does not
        // resume it again.
        entries_[handle.index].fresh = false;
        Resume(handle.index);
    }
    return IsRunning(handle);
}

bool Scheduler::StartChild(Routine::Handle parent, Routine child) {
    std::uint32_t parentSlot = parent.promise().slot;
    std::uint32_t slot = Allocate();
    Routine::Handle h = child.Release();
    h.promise().scheduler = this;
    h.promise().slot = slot;
    Entry& e = entries_[slot];
    e.handle = h;
    e.owner = entries_[parentSlot].owner;
    e.parent = parentSlot;
    // Kept because the child may end inside Resume and its slot be reused; slot and generation
    // together still identify it.
    std::uint32_t gen = e.generation;
    entries_[parentSlot].wait = Wait::Child;
    entries_[parentSlot].waitingOn = slot;
    entries_[parentSlot].waitingOnGen = gen;
    Resume(slot);
    // A child that ended without waiting lets the parent go on at once.
    bool stillRunning = entries_[slot].live && entries_[slot].generation == gen;
    if (!stillRunning) {
        entries_[parentSlot].wait = Wait::None;
        entries_[parentSlot].waitingOn = 0;
    }
    return stillRunning;
}

void Scheduler::Resume(std::uint32_t slot) {
    Routine::Handle h = entries_[slot].handle;
    // While this is set, Kill only leaves a request and the passes skip the slot, so a running
    // frame is neither destroyed nor resumed again.
    entries_[slot].resuming = true;
    entries_[slot].wait = Wait::None;
    h.resume();
    // entries_ may have grown during resume(): index again.
    Entry& e = entries_[slot];
    e.resuming = false;
    if (h.done() || e.killRequested) {
        Finish(slot);
        return;
    }
    // Bars a second resume in the same frame: a wait begun in frame 7 is first tested in frame 8,
    // even WaitForSeconds of 0.
    e.suspendFrame = frame_;
    e.suspendPass = pass_;
}

void Scheduler::Finish(std::uint32_t slot) {
    Entry& e = entries_[slot];
    std::uint32_t parent = e.parent;
    std::uint32_t myGen = e.generation;
    Kill(slot);
    if (parent) {
        Entry& p = entries_[parent];
        // The parent must still be waiting for this very child, not for a later user of the same
        // slot.
        if (p.live && p.wait == Wait::Child && p.waitingOn == slot && p.waitingOnGen == myGen) {
            p.waitingOn = 0;
            // A parent still resuming is inside StartChild, whose false result lets it go on.
            if (!p.resuming) Resume(parent);
        }
    }
}

void Scheduler::Kill(std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (!e.live) return;
    if (e.resuming) {  // stopped from inside itself: end it once it yields
        e.killRequested = true;
        return;
    }
    std::uint32_t child = e.wait == Wait::Child ? e.waitingOn : 0;
    std::uint32_t childGen = e.waitingOnGen;
    Routine::Handle h = e.handle;
    e.handle = {};
    // The slot is given back before the frame is destroyed, because destructors of the routine's
    // locals may call the scheduler.
    entries_.Release(slot);
    dirtyActive_ = true;
    if (h) h.destroy();
    if (child && entries_[child].live && entries_[child].generation == childGen) {
        // Unlinked first: a child that is running now ends later through Finish, which must not
        // look for this parent.
        entries_[child].parent = 0;
        Kill(child);
    }
}

void Scheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    Entry& e = entries_[h.index];
    std::uint32_t parent = e.parent;
    e.parent = 0;
    Kill(h.index);
    // A parent whose child was stopped on its own goes on next frame.
    if (parent && entries_[parent].live && entries_[parent].wait == Wait::Child &&
        entries_[parent].waitingOn == h.index) {
        // Left for ResumeFrame to pick up, so the parent does not run inside the caller's Stop.
        entries_[parent].wait = Wait::NextFrame;
        entries_[parent].waitingOn = 0;
    }
}

bool Scheduler::IsRunning(RoutineHandle h) const {
    return h.index && entries_.Find(h.index, h.generation);
}

void Scheduler::SetWait(std::uint32_t slot, Wait kind, double param) {
    Entry& e = entries_[slot];
    e.wait = kind;
    // Stored as an absolute time: at 10.0, a wait of 0.5 wakes at 10.5.
    if (kind == Wait::Seconds) e.wake = time_ + param;
    if (kind == Wait::RealSeconds) e.wake = unscaledTime_ + param;
}

void Scheduler::SetCondition(std::uint32_t slot, bool (*test)(void*), void* ctx) {
    Entry& e = entries_[slot];
    e.wait = Wait::Condition;
    e.test = test;
    // For WaitUntil and WaitWhile this points at the awaiter inside the suspended frame, so it
    // lasts as long as the wait.
    e.ctx = ctx;
}

void Scheduler::SetWaitOn(std::uint32_t slot, RoutineHandle other) {
    Entry& e = entries_[slot];
    // Polled, not linked: any number of routines may await one handle, and
    // the awaited routine is not ours to stop when the awaiter is stopped.
    e.wait = Wait::Handle;
    e.waitingOn = other.index;
    e.waitingOnGen = other.generation;
}

void Scheduler::BeginFrame(std::uint64_t frame, double scaledTime, double unscaledTime) {
    frame_ = frame;
    time_ = scaledTime;
    unscaledTime_ = unscaledTime;
    ++pass_;
}

void Scheduler::ResumeFrame() {
    ++pass_;
    // Absorbs rounding in summed frame times: 10.49999995 already counts as 10.5.
    constexpr double kEpsilon = 1e-7;
    // Routines appended during the pass are left for a later one.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t slot = active_[i];
        const Entry& e = entries_[slot];
        if (!e.live || e.resuming || e.suspendFrame >= frame_) continue;
        bool go = false;
        switch (e.wait) {
            case Wait::NextFrame: go = true; break;
            case Wait::Seconds: go = time_ + kEpsilon >= e.wake; break;
            case Wait::RealSeconds: go = unscaledTime_ + kEpsilon >= e.wake; break;
            case Wait::Condition: go = e.test(e.ctx); break;
            case Wait::Handle: go = !IsRunning({e.waitingOn, e.waitingOnGen}); break;
            // Fixed waits belong to ResumeFixed, and Child waits end through Finish.
            default: break;
        }
        // Checked again because the predicate may have stopped its own routine.
        if (go && entries_[slot].live) Resume(slot);
    }
    if (dirtyActive_) {
        // Compacts in place only after the loop, whose indices would otherwise shift. Dropped
        // slots lose their listed mark so that Allocate adds them again.
        std::size_t w = 0;
        for (std::uint32_t s : active_) {
            if (entries_[s].live) active_[w++] = s;
            else entries_[s].listed = false;
        }
        active_.resize(w);
        dirtyActive_ = false;
    }
}

void Scheduler::ResumeFixed() {
    ++pass_;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t slot = active_[i];
        const Entry& e = entries_[slot];
        // The pass check holds back a routine that began this wait during the current pass, such
        // as a parent resumed by its child's end, until the next step.
        if (e.live && !e.resuming && e.wait == Wait::Fixed && e.suspendPass != pass_) Resume(slot);
    }
}

void Scheduler::Clear() {
    // By index: a frame's destructors may start routines, which join active_ (and are cleared too).
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::uint32_t s = active_[i];
        Entry& e = entries_[s];
        // Cleared before the destructor runs, so a slot it reuses is appended again and this loop
        // still reaches it.
        e.listed = false;
        if (!e.live) continue;
        Routine::Handle h = e.handle;
        e.handle = {};
        entries_.Release(s);
        if (h) h.destroy();
    }
    active_.clear();
}

}  // namespace gulch
