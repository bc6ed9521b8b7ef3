/*
 * Checks the transform hierarchy through a real engine: world poses derived from parents,
 * reparenting, aiming, inherited inactivity and the order of children and roots. The small tests
 * set a pose and compare it with values worked out by hand. The long one applies random edits both
 * to the engine and to plain vectors, then requires the two to agree.
 */
#include "probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gulch::test {
namespace {

// Compares each component separately, since rotations and scales leave small rounding errors that
// exact equality would reject.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, WorldFollowsParentAndConvertsPoints) {
    Engine engine;
    Transform& parent = engine.CreateObject("p")->GetTransform();
    Transform& child = engine.CreateObject("c", &parent)->GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    child.SetLocalPosition({0, 0, 1});  // one unit forward of a parent facing +x
    ExpectNear(child.Position(), {11, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    // The child's local offset of 1 is doubled by the parent's scale, so its world x goes from 10
    // + 1 to 10 + 2.
    parent.SetLocalScale({2, 2, 2});
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
}

TEST(Transform, ReparentKeepsOrResetsWorldPose) {
    Engine engine;
    Transform& a = engine.CreateObject("a")->GetTransform();
    Transform& b = engine.CreateObject("b")->GetTransform();
    a.SetPosition({5, 0, 0});
    b.SetPosition({1, 2, 3});
    // Passing true keeps the world pose, so the local position becomes (1,2,3) - (5,0,0) =
    // (-4,2,3).
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 2, 3});
    ExpectNear(b.LocalPosition(), {-4, 2, 3});
    b.SetParent(nullptr, true);
    // Detaching has made local and world equal at (1,2,3). Passing false keeps those local
    // numbers, so under a parent at x = 5 the world x becomes 6.
    b.SetParent(&a, false);
    ExpectNear(b.LocalPosition(), {1, 2, 3});
    ExpectNear(b.Position(), {6, 2, 3});
    EXPECT_EQ(engine.RootObjects().size(), 1u);
    EXPECT_EQ(a.GetChild(0), &b);
}

TEST(Transform, LookAtWithUp) {
    Engine engine;
    Transform& t = engine.CreateObject("t")->GetTransform();
    t.LookAt(Vec3(3, 0, 0));
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Up(), {0, 1, 0});
    EXPECT_NEAR(t.EulerAngles().y, 90.f, 1e-3);
}

TEST(Transform, ReparentingUnderInactiveParentDeactivates) {
    Journal().clear();
    Engine engine;
    auto* hidden = engine.CreateObject("hidden");
    hidden->SetActive(false);
    auto* o = engine.CreateObject("o");
    auto* p = o->AddComponent<Probe>();
    p->label = "o";
    // Nothing is switched off on the object or its probe directly; both become inactive through
    // the new parent.
    o->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    EXPECT_FALSE(p->IsActiveAndEnabled());
}

// Children and roots keep their order through removals, reparenting and re-indexing, however
// many removed entries are waiting to be squeezed out: a seeded mix of edits, made through
// pointers kept aside so that nothing reads the lists in between, is checked against plain
// lists every few steps.
TEST(Transform, OrderOfChildrenAndRootsSurvivesManyEdits) {
    Engine engine;
    SceneObject* pileObject = engine.CreateObject("pile");
    Transform& pile = pileObject->GetTransform();
    std::vector<Transform*> kids;
    // The pile sits at index 0 of the expected roots and must stay alive, so root removal below
    // picks from index 1 up.
    std::vector<SceneObject*> roots{pileObject};
    int made = 0;
    auto add = [&] { kids.push_back(&engine.CreateObject("k" + std::to_string(made++), &pile)->GetTransform()); };
    // A failed ASSERT leaves only this lambda, so the edit loop carries on; the traced step tells
    // which check failed.
    auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(pile.ChildCount(), static_cast<int>(kids.size()));
        ASSERT_EQ(pile.Children(), kids);
        for (int i = 0; i < pile.ChildCount(); ++i) {
            ASSERT_EQ(pile.GetChild(i), kids[static_cast<std::size_t>(i)]);
            ASSERT_EQ(kids[static_cast<std::size_t>(i)]->GetSiblingIndex(), i);
        }
        ASSERT_EQ(engine.RootObjects(), roots);
    };
    while (made < 60) add();
    std::uint32_t seed = 7;
    // The generator wraps at 32 bits and starts from a fixed seed, so each run makes the same
    // edits. The low 8 bits are dropped because they repeat in short cycles. The argument n must
    // not be zero, which the size tests in the branches ensure.
    auto next = [&](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    auto take = [](auto& list, std::size_t i) {
        auto item = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return item;
    };
    for (int step = 0; step < 600; ++step) {
        // When a branch's list is too short, the step falls through to a later one: op 2 with no
        // children destroys a root if one besides the pile exists, and otherwise adds a child.
        const std::size_t op = next(10);
        if (op < 4 && !kids.empty()) {
            engine.DestroyImmediate(&take(kids, next(kids.size()))->GetSceneObject());
        } else if (op < 6 && !kids.empty()) {
            Transform* lifted = take(kids, next(kids.size()));
            lifted->SetParent(nullptr);
            roots.push_back(&lifted->GetSceneObject());
        } else if (op < 7 && roots.size() > 1) {
            engine.DestroyImmediate(take(roots, 1 + next(roots.size() - 1)));
        } else if (op < 8 && kids.size() > 1) {
            // Drawn before the child is taken out, so it is an index in the final list. With 5
            // children, 4 means last, which is the end of the 4 that remain when the child is
            // reinserted.
            const std::size_t to = next(kids.size());
            Transform* moved = take(kids, next(kids.size()));
            moved->SetSiblingIndex(static_cast<int>(to));
            kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(to), moved);
        } else {
            add();
        }
        if (step % 25 == 0) check(step);
    }
    // The loop last checks at step 575, so this covers the edits of steps 576 to 599.
    check(600);
}

}  // namespace
}  // namespace gulch::test
