#include "probe.h"

#include <gtest/gtest.h>

namespace gulch::test {
namespace {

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
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 2, 3});
    ExpectNear(b.LocalPosition(), {-4, 2, 3});
    b.SetParent(nullptr, true);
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
    o->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    EXPECT_FALSE(p->IsActiveAndEnabled());
}

}  // namespace
}  // namespace gulch::test
