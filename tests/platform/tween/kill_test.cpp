/*
 * Checks how tweens are told apart and how they end early. The tests start tweens, advance them
 * with Frames, kill them by id, target, handle or destruction of the target, and then read
 * handles, callback counters and ActiveCount. A plain kill leaves the value where it was and skips
 * completion, while a kill with completion first takes the value to its end. The last test covers
 * the reuse of records once tweens have finished.
 */
#include "tween_fixture.h"

#include <string>
#include <vector>

namespace gulch::test {
namespace {

enum class Fruit { Wood = 1, Apple = 3 };
// Axe has the same number as Fruit::Apple, so nothing but the enum type can keep their ids apart.
enum class Tool { Axe = 3 };

TEST(TweenIds, KindsNeverMixAndEnumsCarryTheirType) {
    // Four of these ids could all be read as 3 and the last is empty; comparing every pair shows
    // that each equals only itself.
    const TweenId ids[] = {TweenId(Fruit::Apple), TweenId(3), TweenId(Tool::Axe), TweenId("3"), TweenId()};
    for (std::size_t a = 0; a < std::size(ids); ++a)
        for (std::size_t b = 0; b < std::size(ids); ++b) EXPECT_EQ(ids[a] == ids[b], a == b) << a << " vs " << b;
    EXPECT_EQ(TweenId(Fruit::Apple), TweenId(Fruit::Apple));
    EXPECT_EQ(TweenId(std::string("5_UI")), TweenId("5_UI"));
    // Equal ids must hash alike. Nothing here asks different ids to have different hashes, so
    // equality has to settle a collision.
    EXPECT_EQ(TweenId(Fruit::Apple).Hash(), TweenId(Fruit::Apple).Hash());
}

// Texts on either side of the length kept inside the id: each equals its copies (by value, by
// text and by hash) and no other text, a longer one not its own first characters.
TEST(TweenIds, TextsOfAnyLengthKeepTheirIdentity) {
    const std::string longest(TweenId::kInlineText, 'a');
    // The two texts of kInlineText + 1 characters differ only in their last one, so a comparison
    // that stopped at the inline part would take them for the same id, and for longest as well.
    const std::string texts[] = {"", "a", "12345GrowResource", longest, longest + "a", longest + "b",
                                 std::string(300, 'z')};
    for (std::size_t a = 0; a < std::size(texts); ++a) {
        SCOPED_TRACE(texts[a].size());
        const TweenId id(texts[a]);
        const TweenId copy = id;
        // Starting from an integer id makes the assignment change the kind as well as the text.
        TweenId assigned = TweenId(7);
        assigned = copy;
        EXPECT_EQ(id.Text(), texts[a]);
        EXPECT_EQ(copy, TweenId(texts[a].c_str()));
        EXPECT_EQ(assigned, id);
        EXPECT_EQ(assigned.Hash(), TweenId(std::string_view(texts[a])).Hash());
        for (std::size_t b = 0; b < std::size(texts); ++b) {
            if (b == a) continue;
            EXPECT_FALSE(id == TweenId(texts[b])) << "vs length " << texts[b].size();
        }
    }
}

TEST_F(TweenTest, KillByIdHitsOnlyThatIdAndNeverCompletes) {
    // The two long ids share their first kInlineText + 10 characters, so a kill that matched on a
    // prefix would hit both and return 2.
    const std::string longText(TweenId::kInlineText + 10, 'x');
    const TweenId ids[] = {TweenId(Fruit::Apple), TweenId(3), TweenId(Tool::Axe), TweenId("3"), TweenId(longText),
                           TweenId(longText + "y")};
    for (std::size_t victim = 0; victim < std::size(ids); ++victim) {
        SCOPED_TRACE(victim);
        std::vector<tween::TweenHandle> handles;
        int completed = 0, killed = 0;
        float sink[std::size(ids)] = {};
        for (std::size_t k = 0; k < std::size(ids); ++k)
            handles.push_back(Tween::To(sink[k], 1.f, 1.f)
                                  .SetId(ids[k])
                                  .OnComplete([&] { ++completed; })
                                  .OnKill([&] { ++killed; }));
        Frames(1);
        EXPECT_EQ(Tween::Kill(ids[victim]), 1);
        for (std::size_t k = 0; k < std::size(ids); ++k) EXPECT_EQ(handles[k].IsActive(), k != victim);
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(killed, 1);
        // The value is read after the kill; two more frames then show that nothing writes to it
        // any longer.
        const float frozen = sink[victim];
        Frames(2);
        EXPECT_EQ(sink[victim], frozen);
        // The survivors write into this round's sink and use the same ids as the next round, so
        // they must be gone before the scope ends; otherwise the next Kill would find more than
        // one tween.
        Tween::KillAll();
    }
}

// Instance ids (pooled items': new ones all the time, negative ones too) with
// two tweens each: the short one ends on its own and leaves the id to the long
// one, which a kill by id still finds; the ids then come back for a new round.
TEST_F(TweenTest, IntegerIdsThatComeAndGoKeepTheirTweens) {
    constexpr int kIds = 300;
    std::vector<float> sink(2 * kIds);
    // The ids are negative up to i = 126, which gives -2206, and positive from i = 127, which
    // gives 5713.
    auto idOf = [](int i) { return i * 7919 - 1'000'000; };  // crosses 0
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<tween::TweenHandle> longOnes;
        for (int i = 0; i < kIds; ++i) {
            // Alternate which one starts first, so either end of an id's list is the one that ends.
            auto shortOne = [&] { Tween::To(sink[2 * i], 1.f, 0.15f).SetId(idOf(i)); };
            auto longOne = [&] { longOnes.push_back(Tween::To(sink[2 * i + 1], 1.f, 10.f).SetId(idOf(i))); };
            if (i % 2) shortOne(), longOne();
            else longOne(), shortOne();
        }
        // After 0.3 s the 0.15 s tweens have ended and the 10 s ones still run, so each kill below
        // must find exactly one tween; 2 would mean that an ended tween was still listed under the
        // id.
        Frames(3);
        // Even ids go first, so the next loop can show that removing them left the odd ids and
        // their tweens in place.
        for (int i = 0; i < kIds; i += 2) ASSERT_EQ(Tween::Kill(idOf(i)), 1) << idOf(i);
        for (int i = 0; i < kIds; ++i) EXPECT_EQ(longOnes[i].IsActive(), i % 2 == 1) << idOf(i);
        EXPECT_EQ(Tween::Kill(idOf(kIds)), 0);  // never used
        for (int i = 1; i < kIds; i += 2) ASSERT_EQ(Tween::Kill(idOf(i)), 1) << idOf(i);
        EXPECT_EQ(Tween::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, KillWithCompleteRunsCompletionAtTheEnd) {
    float a = 0, b = 0;
    int completed = 0;
    Tween::To(a, 1.f, 1.f).SetId("Unlocking").OnComplete([&] { ++completed; });
    Tween::To(b, 2.f, 1.f).SetId("Unlocking").OnComplete([&] { ++completed; });
    Frames(1);
    // With true as the second argument each tween gets its end value and runs OnComplete before it
    // dies. The result counts both tweens that share the id.
    EXPECT_EQ(Tween::Kill("Unlocking", true), 2);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 2.f);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(Tween::IsTweening("Unlocking"));
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
    float x[5] = {};
    int updatesAfterSelfKill = 0, completions = 0;
    tween::TweenHandle self;
    // Kills itself from its own update.
    self = Tween::To(x[0], 1.f, 1.f).OnUpdate([&] {
        // An update that finds its own handle already dead would mean the pass went on calling a
        // killed tween.
        if (!self.IsActive()) ++updatesAfterSelfKill;
        self.Kill();
    });
    // An earlier and a later tween in the same pass, killed by a third's completion.
    Tween::To(x[1], 1.f, 1.f).SetId("early").OnComplete([&] { ++completions; });
    // This one ends in the first 0.1 s frame, so its kills reach tweens on both sides of the one
    // being processed while the pass is still running.
    Tween::To(x[2], 1.f, 0.1f).OnComplete([&] {
        Tween::Kill("early");
        Tween::Kill("late");
    });
    Tween::To(x[3], 1.f, 1.f).SetId("late").OnComplete([&] { ++completions; });
    // Kills everything, itself included, from a loop end.
    auto wiper = Tween::To(x[4], 1.f, 0.3f).SetLoops(-1).OnStepComplete([] { Tween::KillAll(); });
    Frames(2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(updatesAfterSelfKill, 0);
    EXPECT_FALSE(Tween::IsTweening("early"));
    EXPECT_FALSE(Tween::IsTweening("late"));
    // At 0.2 s the wiper's first 0.3 s loop is not over. The next two frames pass that point, and
    // KillAll then runs from inside the wiper's own callback.
    EXPECT_TRUE(wiper.IsActive());
    Frames(2);
    EXPECT_FALSE(wiper.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensQuietly) {
    SceneObject* o = engine.CreateObject("coin");
    Transform& t = o->GetTransform();
    Gauge* g = o->AddComponent<Gauge>();
    float guarded = 0;
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    // The same counter serves completion and kill, so a final 0 shows that neither is called when
    // the target is destroyed.
    auto move = Tween::Move(t, {5, 0, 0}, 1.f).OnComplete(count).OnKill(count);
    auto fill = Tween::Member<&Gauge::Fill, &Gauge::SetFill>(*g, 1.f, 1.f).OnComplete(count);
    // The sequence is given no target of its own; it ends because the target of its child goes
    // away.
    auto seq = Tween::Sequence().Append(Tween::Scale(t, 2.f, 1.f)).OnComplete(count);
    // The float lives outside the object, so SetTarget is what ties this tween's life to o.
    auto value = Tween::To(guarded, 1.f, 1.f).SetTarget(o).OnComplete(count);
    Frames(2);
    const float before = guarded;
    engine.DestroyImmediate(o);
    Frames(2);
    for (auto* h : {&move, &fill, &value}) EXPECT_FALSE(h->IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(guarded, before);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetSparesOthers) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    auto moveA = Tween::Move(a, {1, 0, 0}, 1.f);
    auto scaleA = Tween::Scale(a, 2.f, 1.f);
    auto moveB = Tween::Move(b, {1, 0, 0}, 1.f);
    // The count covers both tweens on a, whichever property they drive.
    EXPECT_EQ(Tween::KillTarget(a), 2);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(scaleA.IsActive());
    EXPECT_TRUE(moveB.IsActive());
}

TEST_F(TweenTest, RecordsAreReusedAndOldHandlesStayDead) {
    float x = 0;
    auto first = Tween::To(x, 1.f, 0.1f);
    Frames(2);
    const std::size_t capacity = tween::TweenSystem::Current()->Capacity();
    // These rounds make 2500 tweens in all, 500 at a time. Finished tweens must give their records
    // back for the capacity to stay what it was after a single tween.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 500; ++i) Tween::To(x, 1.f, 0.1f);
        Frames(2);
    }
    EXPECT_EQ(tween::TweenSystem::Current()->Capacity(), capacity);
    // The record behind this handle may have served later tweens by now, and the handle must not
    // take one of them for its own.
    EXPECT_FALSE(first.IsActive());
    first.Kill();  // harmless on a reused slot
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
}  // namespace gulch::test
