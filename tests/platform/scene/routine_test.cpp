/*
 * Checks when routines, coroutines started on a behaviour, are resumed and what ends them.
 * StartRoutine runs the body at once up to its first wait, and later engine steps resume it when
 * that wait is over. Most tests pass counters or traces by reference into the coroutine and
 * compare them after a known number of frames. A routine depends on its owner: once the owner is
 * deactivated or destroyed, it must not run again and must leave the running count.
 */
#include "platform/routine/routine.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <functional>

namespace gulch::test {
namespace {

// The engine owns the object behind owner, so the raw pointer must not be used after a test has
// destroyed that object and stepped the engine.
class Routines : public ::testing::Test {
protected:
    Routines() {
        owner = engine.CreateObject("owner")->AddComponent<Probe>();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    Engine engine;
    Probe* owner;
};

// Never ends by itself. The coroutine keeps a reference to n, so the caller's counter must outlive
// the last resume.
Routine CountFrames(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame{};
    }
}

TEST_F(Routines, RunAtOnceThenOncePerFrame) {
    int n = 0;
    owner->StartRoutine(CountFrames(n));
    // The first increment happens inside StartRoutine, before any step. Three frames then add one
    // each, giving 4.
    EXPECT_EQ(n, 1);
    Frames(3);
    EXPECT_EQ(n, 4);
}

TEST_F(Routines, WaitForSecondsFollowsScaledTime) {
    static const WaitForSeconds half{0.5f};
    int phase = 0;
    // State goes in as parameters, not captures: parameters are kept in the coroutine frame, while
    // the lambda object is a temporary that is gone by the first resume.
    owner->StartRoutine([](int& p) -> Routine {
        co_await half;
        p = 1;
        co_await half;
        p = 2;
    }(phase));
    Frames(4);  // 0.4 s
    EXPECT_EQ(phase, 0);
    Frames(1);  // 0.5 s
    EXPECT_EQ(phase, 1);
    engine.GetTime().timeScale = 0;
    Frames(20);
    EXPECT_EQ(phase, 1) << "no scaled time passes at time scale 0";
    engine.GetTime().timeScale = 1;
    // The second wait began on the fifth frame. The 20 frames at scale 0 added nothing to it, so
    // it still needs the full 5 x 0.1 s.
    Frames(5);
    EXPECT_EQ(phase, 2);
}

TEST_F(Routines, ConditionIsTestedOncePerFrame) {
    int tests = 0;
    bool ready = false, done = false;
    owner->StartRoutine([](int& t, bool& r, bool& d) -> Routine {
        co_await WaitUntil{[&] {
            ++t;
            return r;
        }};
        d = true;
    }(tests, ready, done));
    // The condition is already tested once when the routine starts, so three frames bring the
    // count to 4.
    EXPECT_EQ(tests, 1);
    Frames(3);
    EXPECT_EQ(tests, 4);
    ready = true;
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(Routines, AwaitingAChildResumesWhenItEnds) {
    std::vector<int> trace;
    auto child = [](std::vector<int>& t) -> Routine {
        t.push_back(1);
        co_await NextFrame{};
        t.push_back(2);
    };
    owner->StartRoutine([](std::vector<int>& t, auto c) -> Routine {
        co_await c(t);
        t.push_back(3);
    }(trace, child));
    EXPECT_EQ(trace, (std::vector<int>{1}));
    Frames(1);
    // The child's end and the parent's continuation fall in the same frame; the parent does not
    // lose a frame by waiting.
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
}

TEST_F(Routines, StopByHandleAndOnDeactivation) {
    int a = 0, b = 0;
    RoutineHandle ha = owner->StartRoutine(CountFrames(a));
    owner->StartRoutine(CountFrames(b));
    owner->StopRoutine(ha);
    Frames(2);
    // Only the first run, inside StartRoutine, was counted. The other routine has that run plus
    // two frames, which gives 3.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    owner->GetSceneObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(b, 3);
    // Deactivation removes the routine and does not merely pause it.
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    // An inactive object cannot start routines.
    EXPECT_FALSE(owner->StartRoutine(CountFrames(a)));
}

TEST_F(Routines, DestroyedOwnerNeverResumes) {
    int n = 0;
    owner->StartRoutine(CountFrames(n));
    engine.Destroy(&owner->GetSceneObject());
    Frames(3);
    // The bound leaves room for one more resume after Destroy, on top of the run at the start.
    EXPECT_LE(n, 2);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(Routines, StoppingItselfIsSafe) {
    RoutineHandle self;
    int n = 0;
    // The handle is taken by reference because it is assigned only after StartRoutine returns. The
    // body must therefore not read it before its first wait.
    self = owner->StartRoutine([](Probe* o, RoutineHandle& h, int& c) -> Routine {
        for (;;) {
            ++c;
            co_await NextFrame{};
            if (c == 2) o->StopRoutine(h);
        }
    }(owner, self, n));
    Frames(5);
    // The body runs on to its next wait, then nothing more of it.
    EXPECT_EQ(n, 3);
}

TEST(RoutineOwners, NeverResumedOnceTheOwnerIsDeactivatedOrDestroyed) {
    enum class Gone { Deactivated, Destroyed };
    enum class How { ByEarlierRoutineInSamePass, WhileAwaitingAChild, InItsOwnFirstRun };
    for (Gone gone : {Gone::Deactivated, Gone::Destroyed})
        for (How how : {How::ByEarlierRoutineInSamePass, How::WhileAwaitingAChild, How::InItsOwnFirstRun}) {
            SCOPED_TRACE(testing::Message() << "gone " << int(gone) << ", how " << int(how));
            Engine e;
            Probe* killer = e.CreateObject("killer")->AddComponent<Probe>();
            Probe* victim = e.CreateObject("victim")->AddComponent<Probe>();
            SceneObject* target = &victim->GetSceneObject();
            // Captures the scene object and not the behaviour, so the action needs nothing from
            // victim when it runs.
            auto kill = [&e, target, gone] {
                if (gone == Gone::Deactivated) target->SetActive(false);
                else e.DestroyImmediate(target);
            };
            int parent = 0, child = 0;
            auto loop = [](int& n) -> Routine {
                for (;;) {
                    ++n;
                    co_await NextFrame{};
                }
            };
            if (how == How::InItsOwnFirstRun) {
                // Here the owner goes away while StartRoutine is still running the body. The body
                // carries on to its next wait, so parent stays at 1.
                victim->StartRoutine([](int& n, std::function<void()> k) -> Routine {
                    ++n;
                    k();
                    for (;;) {
                        co_await NextFrame{};
                        ++n;
                    }
                }(parent, kill));
            } else {
                // The killer's routine was started first, so it is resumed first in the pass.
                killer->StartRoutine([](std::function<void()> k) -> Routine {
                    // Two waits put the kill in frame 2. By then the victim has counted once at
                    // the start and once in frame 1, hence the bound of 2 below.
                    co_await NextFrame{};
                    co_await NextFrame{};
                    k();
                }(kill));
                if (how == How::WhileAwaitingAChild) {
                    // The child loops forever, so parent can only increase if removing the child
                    // wrongly wakes the routine waiting for it.
                    victim->StartRoutine([](int& n, Routine c) -> Routine {
                        co_await std::move(c);
                        ++n;
                    }(parent, loop(child)));
                } else {
                    victim->StartRoutine(loop(parent));
                }
            }
            // Four frames cover the kill in frame 2. The three after them would reveal a late
            // resume.
            for (int i = 0; i < 4; ++i) e.Step(0.1f);
            int parentAtEnd = parent, childAtEnd = child;
            for (int i = 0; i < 3; ++i) e.Step(0.1f);
            EXPECT_EQ(parent, parentAtEnd);
            EXPECT_EQ(child, childAtEnd);
            EXPECT_LE(parent + child, how == How::InItsOwnFirstRun ? 1 : 2) << "resumed after the kill";
            EXPECT_EQ(e.Routines().RunningCount(), 0u);
        }
}

TEST_F(Routines, AwaitingAHandleWaitsForItButDoesNotOwnIt) {
    Probe* other = engine.CreateObject("other")->AddComponent<Probe>();
    int ticks = 0;
    bool finish = false;
    RoutineHandle worker = other->StartRoutine([](int& n, bool& f) -> Routine {
        while (!f) {
            ++n;
            co_await NextFrame{};
        }
    }(ticks, finish));
    std::vector<std::string> done;
    auto waiter = [](RoutineHandle h, std::vector<std::string>& d, std::string name) -> Routine {
        co_await h;
        d.push_back(name);
    };
    owner->StartRoutine(waiter(worker, done, "first"));
    Probe* third = engine.CreateObject("third")->AddComponent<Probe>();
    third->StartRoutine(waiter(worker, done, "second"));
    Frames(2);
    // Stopping an awaiter (its owner goes) leaves the awaited routine running.
    third->GetSceneObject().SetActive(false);
    Frames(1);
    // One tick at the start and one for each of the three frames; losing an awaiter cost the
    // worker nothing.
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(engine.Routines().IsRunning(worker));
    // A routine awaited by several resumes every one of them when it ends.
    third->GetSceneObject().SetActive(true);
    // Reactivating the object does not bring back the "second" waiter, which is why that name is
    // absent from the result. A new waiter has to be started.
    third->StartRoutine(waiter(worker, done, "third"));
    finish = true;
    Frames(2);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace gulch::test
