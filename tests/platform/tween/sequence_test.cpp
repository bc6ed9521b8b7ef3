/*
 * Checks that a sequence plays its children at the right times, as one tween. The tests build a
 * timeline with appends, joins, inserts and intervals, step to chosen moments, and compare
 * positions or a string of callback letters with what the timeline gives. They also cover killing
 * a sequence along with its children and replaying the children in loops.
 */
#include "tween_fixture.h"

#include <string>

namespace gulch::test {
namespace {

TEST_F(TweenTest, CameraFlightSequence) {
    Transform& rig = MakeTransform("rig");
    rig.SetPosition({0, 10, 0});
    const Vec3 p{20, 10, 15}, r{5, 10, -5};
    bool flying = true;
    // The timeline is a wait until 0.75 s, a move until 1.75 s, a hold until 2.75 s and a move
    // until 3.75 s.
    Tween::Sequence()
        .AppendInterval(0.75f)
        .Append(Tween::Move(rig, p, 1.f))
        .AppendInterval(1.f)
        .Append(Tween::Move(rig, r, 1.f))
        .OnComplete([&] { flying = false; });
    const float dt = 0.05f;
    const Vec3 start{0, 10, 0};
    Frames(10, dt);  // 0.5 s: still waiting
    ExpectNear(rig.Position(), start);
    Frames(15, dt);  // 1.25 s: half-way in time, three quarters of the way with out-quad
    ExpectNear(rig.Position(), start + 0.75f * (p - start), 1e-3f);
    Frames(10, dt);  // 1.75 s: arrived
    ExpectNear(rig.Position(), p, 1e-3f);
    Frames(15, dt);  // 2.5 s: holding
    ExpectNear(rig.Position(), p, 1e-3f);
    EXPECT_TRUE(flying);
    Frames(15, dt);  // 3.25 s
    // The second move has to start from p, where the first one ended, and not from where the rig
    // stood when the sequence was built.
    ExpectNear(rig.Position(), p + 0.75f * (r - p), 1e-3f);
    EXPECT_TRUE(flying);
    Frames(10, dt);  // 3.75 s
    ExpectNear(rig.Position(), r, 1e-3f);
    EXPECT_FALSE(flying);
}

TEST_F(TweenTest, SequenceJoinInsertAndCallbacksKeepTheirTimes) {
    Transform& t = MakeTransform();
    std::string trace;
    auto note = [&](char c) { return [&trace, c] { trace += c; }; };
    // Before the last call the move takes 0 to 0.4 s, the scale 0 to 0.2 s, 'i' falls at 0.1 s,
    // 'a' at 0.4 s and 'd' at 0.7 s. PrependInterval shifts all of it by 0.2 s, hence the 0.9 s
    // duration.
    auto seq = Tween::Sequence()
                   .Append(Tween::LocalMove(t, {1, 0, 0}, 0.4f).SetEase(Ease::Linear).OnComplete(note('m')))
                   .Join(Tween::Scale(t, 3.f, 0.2f).SetEase(Ease::Linear).OnComplete(note('s')))
                   .AppendCallback(note('a'))
                   .InsertCallback(0.1f, note('i'))
                   .Insert(0.6f, Tween::DelayedCall(0.1f, note('d')))
                   .PrependInterval(0.2f);
    EXPECT_NEAR(seq.Duration(), 0.9f, 1e-5f);
    Frames(3);  // 0.3 s = 0.1 s into the moves
    EXPECT_EQ(trace, "i");
    // A quarter of the 0.4 s move has passed, but half of the 0.2 s scale from 1 to 3, which gives
    // 2.
    ExpectNear(t.LocalPosition(), {0.25f, 0, 0});
    ExpectNear(t.LocalScale(), {2, 2, 2});
    Frames(3);  // 0.6 s: the move ends and the appended callback falls on the same moment
    // The scale ends first, at 0.4 s. At 0.6 s the move's completion comes before the callback
    // appended after it.
    EXPECT_EQ(trace, "isma");
    Frames(2);
    EXPECT_EQ(trace, "isma");
    Frames(1);  // 0.9 s
    EXPECT_EQ(trace, "ismad");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KilledSequenceKillsItsChildren) {
    Transform& t = MakeTransform();
    int childCallbacks = 0;
    auto child = Tween::LocalMove(t, {1, 0, 0}, 1.f).OnComplete([&] { ++childCallbacks; });
    Tween::Sequence().Append(child).SetId(7);
    Frames(2);
    const Vec3 at = t.LocalPosition();
    child.Kill();  // a child can't be killed alone
    EXPECT_TRUE(child.IsActive());
    // The result counts the sequence alone, although its child dies with it.
    EXPECT_EQ(Tween::Kill(7), 1);
    EXPECT_FALSE(child.IsActive());
    // These frames would carry the move past its 1 s end, so an unchanged position proves that the
    // child has stopped.
    Frames(12);
    ExpectNear(t.LocalPosition(), at, 0);
    EXPECT_EQ(childCallbacks, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceLoopsReplayChildren) {
    Transform& t = MakeTransform();
    int laps = 0;
    Tween::Sequence()
        .Append(Tween::LocalMove(t, {2, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++laps; })
        .SetLoops(3, tween::LoopType::Yoyo);
    Frames(7);  // second lap, running backwards: 0.2 s from its end
    // At 0.7 s the second lap has run back for 0.2 of its 0.5 s, so x is 2 * 0.3 / 0.5 = 1.2.
    ExpectNear(t.LocalPosition(), {1.2f, 0, 0});
    Frames(8);
    ExpectNear(t.LocalPosition(), {2, 0, 0});
    // Of the three laps the first and third run forward, so the callback fires twice.
    EXPECT_EQ(laps, 2) << "callbacks fire on the forward laps";
}

}  // namespace
}  // namespace gulch::test
