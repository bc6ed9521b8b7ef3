/*
 * Checks the rotation helpers, the damped easing step and the seeded random points against numeric
 * expectations. The rotation tests turn Euler degrees or a look direction into a quaternion and
 * then examine the axis it yields. The random test relies on generator state that outlives a call,
 * so it seeds that state itself before drawing.
 */
#include "platform/core/math.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>

using namespace gulch;

TEST(Math, HeadingConvention) {
    // Heading 90 deg turns forward (+z) onto +x.
    Vec3 f = Forward(QuatFromEuler({0, 90, 0}));
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // Pitch 40 deg looks down.
    Vec3 p = Forward(QuatFromEuler({40, 0, 0}));
    // At 40 degrees the y component is -sin(40), about -0.643, which clears the -0.6 bound.
    EXPECT_LT(p.y, -0.6f);
}

TEST(Math, EulerRoundTrip) {
    for (Vec3 e : {Vec3(40, 0, 0), Vec3(10, 200, 30), Vec3(0, 350, 0), Vec3(300, 45, 5)}) {
        Vec3 back = EulerFromQuat(QuatFromEuler(e));
        // Different Euler triples can describe one turn, and q and -q are the same rotation, so
        // the absolute dot product is compared instead of the angles.
        Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, SmoothDampNeverOvershoots) {
    float v = 0, c = 0;
    for (int i = 0; i < 200; ++i) {
        c = SmoothDamp(c, 1.f, v, 0.1f, 0.02f);
        ASSERT_LE(c, 1.f);
    }
    EXPECT_FLOAT_EQ(c, 1.f);
}

TEST(Math, LookRotationFacesForward) {
    Quat q = QuatLookRotation({1, 0, 0});
    Vec3 f = Forward(q);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(Up(q).y, 1, 1e-5);
}

TEST(Random, InsideUnitSphereIsUniformByVolumeAndSeeded) {
    random::Seed(7);
    const int n = 20000;
    int inner = 0;
    Vec3 sum(0.f), first = random::InsideUnitSphere();
    for (int i = 0; i < n; ++i) {
        Vec3 p = random::InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.f + 1e-6f);
        sum += p;
        if (glm::length(p) < 0.5f) ++inner;
    }
    // A ball of half the radius holds an eighth of the volume (a surface sampler would give 0).
    EXPECT_NEAR(inner / double(n), 0.125, 0.01);
    EXPECT_LT(glm::length(sum / float(n)), 0.02f);
    random::Seed(7);
    EXPECT_EQ(random::InsideUnitSphere(), first) << "the seed reproduces the points";
}
