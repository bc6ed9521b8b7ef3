// What stands between the camera and a SeeThroughTarget fades out, and back.
#include "scene_fixture.h"

#include "platform/render/scene/see_through_target.h"

namespace gulch::test {
namespace {

// The box is given by centre and half extents, so it spans -1 to 1 in x and z but 0 to 2 in y.
// That is why a line at y = 3 passes above it and one at z = 1.5 runs beside it.
TEST(SegmentCrossesBox, EndsInsideThroughAndPast) {
    const Bounds box{{0, 1, 0}, {1, 1, 1}};
    struct Case {
        Vec3 a, b;
        bool crosses;
        const char* what;
    };
    // Lines parallel to an axis, and the single point, have direction components of zero, which a
    // test that divides by the direction must treat separately. The diagonal has its midpoint at
    // (0, 1, 0), the centre of the box.
    const Case cases[] = {
        {{-5, 1, 0}, {5, 1, 0}, true, "straight through"},
        {{-5, 1, 0}, {0, 1, 0}, true, "ends inside"},
        {{0, 1, 0}, {0, 1, 0}, true, "a point inside"},
        {{-5, 1, 0}, {-2, 1, 0}, false, "stops short"},
        {{-5, 3, 0}, {5, 3, 0}, false, "passes above"},
        {{-5, 5, -5}, {5, -3, 5}, true, "diagonal through the middle"},
        {{-5, 1, 1.5f}, {5, 1, 1.5f}, false, "parallel, beside it"},
    };
    for (const Case& c : cases) EXPECT_EQ(SegmentCrossesBox(c.a, c.b, box), c.crosses) << c.what;
}

// Takes over the whole scene setup and only gives these tests a suite name of their own.
class SeeThrough : public SceneRender {};

TEST_F(SeeThrough, OnlyWhatIsInTheWayFadesAndItComesBackOnceClear) {
    // The camera sits at (0, 10, -10) looking down +z; the target stands at the origin.
    auto* target = engine.CreateObject("Target");
    auto* see = target->AddComponent<SeeThroughTarget>();
    see->fadedAlpha = 0.3f;
    // Going from 1 down to 0.3 in 0.2 s is 3.5 per second, so a step of 0.1 s should leave 0.65.
    see->fadeTime = 0.2f;
    // (0, 5, -5) is the midpoint between the camera and the target. The next box is moved 6 to the
    // side, and the one after lies beyond the target.
    MeshRenderer* inTheWay = Mesh("primitive/box", {0, 5, -5});
    MeshRenderer* aside = Mesh("primitive/box", {6, 5, -5});
    MeshRenderer* behind = Mesh("primitive/box", {0, 1, 4});
    auto* hat = engine.CreateObject("Hat", &target->GetTransform());
    hat->GetTransform().SetLocalPosition({0, 2, 0});
    MeshRenderer* own = hat->AddComponent<MeshRenderer>();

    engine.Step(0.1f);
    EXPECT_NEAR(system->FadeOf(*inTheWay), 0.65f, 0.05f) << "half way after half the fade time";
    // The total is now 0.4 s, twice the fade time, so the value must have come to rest exactly on
    // fadedAlpha and not run below it.
    for (int i = 0; i < 3; ++i) engine.Step(0.1f);
    EXPECT_FLOAT_EQ(system->FadeOf(*inTheWay), 0.3f);
    EXPECT_FLOAT_EQ(system->FadeOf(*aside), 1.f);
    EXPECT_FLOAT_EQ(system->FadeOf(*behind), 1.f) << "behind the target hides nothing";
    EXPECT_FLOAT_EQ(system->FadeOf(*own), 1.f) << "the target's own parts never fade";

    inTheWay->GetTransform().SetPosition({-8, 5, -5});
    // A single step covers only part of the way back, so the value must lie strictly between faded
    // and opaque.
    engine.Step(0.1f);
    EXPECT_GT(system->FadeOf(*inTheWay), 0.3f);
    EXPECT_LT(system->FadeOf(*inTheWay), 1.f) << "it comes back smoothly";
    for (int i = 0; i < 3; ++i) engine.Step(0.1f);
    EXPECT_FLOAT_EQ(system->FadeOf(*inTheWay), 1.f);

    // Without a target nothing stays faded.
    inTheWay->GetTransform().SetPosition({0, 5, -5});
    for (int i = 0; i < 3; ++i) engine.Step(0.1f);
    // The target is removed while the box is still faded, so the recovery has to work without any
    // target to ask. The target and its component must not be used after this.
    engine.DestroyImmediate(target);
    for (int i = 0; i < 5; ++i) engine.Step(0.1f);
    EXPECT_FLOAT_EQ(system->FadeOf(*inTheWay), 1.f);
}

}  // namespace
}  // namespace gulch::test
