// The closed-form overlap tests must give Bullet's GJK answer for every pose,
// or trigger events would change with the shape pair's code path.
#include "platform/physics/convex_touch_impl.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace gulch::physics {
namespace {

bool GjkTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
              btScalar& gap) {
    btGjkEpaSolver2::sResults r;
    const bool apart = btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r);
    gap = apart ? r.distance - (a.getMargin() + b.getMargin()) : btScalar(-1);
    return apart ? gap <= 0 : r.status == btGjkEpaSolver2::sResults::Penetrating;
}

TEST(ConvexTouch, AgreesWithGjkForRandomPosesOfEveryClosedFormPair) {
    std::vector<std::unique_ptr<btConvexShape>> shapes;
    shapes.push_back(std::make_unique<btSphereShape>(0.5f));
    shapes.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
    shapes.push_back(std::make_unique<btCapsuleShape>(0.3f, 0.f));  // a capsule with no cylinder
    auto box = std::make_unique<btBoxShape>(btVector3(1.f, 0.5f, 1.5f));
    auto thin = std::make_unique<btBoxShape>(btVector3(2.f, 0.01f, 2.f));
    thin->setMargin(0.005f);  // as thin boxes are built
    std::vector<btConvexShape*> boxes{box.get(), thin.get()};

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-1.5f, 1.5f), unit(-1.f, 1.f), angle(-3.14f, 3.14f);
    auto randomPose = [&] {
        btVector3 axis(unit(rng), unit(rng), unit(rng));
        if (axis.length2() < 1e-4f) axis = btVector3(0, 1, 0);
        return btTransform(btQuaternion(axis.normalized(), angle(rng)), btVector3(pos(rng), pos(rng), pos(rng)));
    };
    std::vector<std::pair<btConvexShape*, btConvexShape*>> pairs;
    for (auto& s : shapes) {
        for (auto& t : shapes) pairs.emplace_back(s.get(), t.get());
        for (btConvexShape* b : boxes) {
            pairs.emplace_back(s.get(), b);
            pairs.emplace_back(b, s.get());
        }
    }
    int touching = 0, decided = 0;
    for (const auto& [a, b] : pairs) {
        for (int i = 0; i < 1500; ++i) {
            const btTransform ta = randomPose(), tb = randomPose();
            btScalar gap = 0;
            const bool expected = GjkTouch(*a, ta, *b, tb, gap);
            // GJK's own tolerance decides the grazing cases: its distance is iterated, and for a
            // few poses a build with another compiler stopped it some millimetres off.
            if (std::abs(gap) < 5e-3f) continue;
            const std::optional<bool> got = ConvexTouch(*a, ta, *b, tb);
            ASSERT_TRUE(got.has_value()) << a->getName() << " / " << b->getName();
            ASSERT_EQ(*got, expected) << a->getName() << " / " << b->getName() << " case " << i << " gap " << gap;
            touching += expected;
            ++decided;
        }
    }
    // Both answers came up often enough for the comparison to mean something.
    EXPECT_GT(touching, decided / 10);
    EXPECT_LT(touching, decided * 9 / 10);
}

TEST(ConvexTouch, LeavesBoxAgainstBoxToGjk) {
    btBoxShape a(btVector3(1, 1, 1)), b(btVector3(1, 1, 1));
    EXPECT_FALSE(ConvexTouch(a, btTransform::getIdentity(), b, btTransform::getIdentity()).has_value());
}

TEST(ConvexTouch, DistancesOfTheCoresAreExact) {
    struct Case {
        btVector3 p0, p1, q0, q1;
        float expected;
    };
    const Case segments[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1.f},       // parallel, overlapping
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, 4.f},       // collinear, apart
        {{0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 1.f},      // crossing at a distance
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, 2.f},       // two points
    };
    for (const Case& c : segments) EXPECT_NEAR(SegmentSegmentDistance2(c.p0, c.p1, c.q0, c.q1), c.expected, 1e-5f);
    const btVector3 half(1, 1, 1);
    const Case boxes[] = {
        {{3, 0, 0}, {3, 0, 0}, {}, {}, 4.f},                     // a point off a face
        {{2, 2, 0}, {2, 2, 0}, {}, {}, 2.f},                     // a point off an edge
        {{-3, 2, 0}, {3, 2, 0}, {}, {}, 1.f},                    // passing over the top
        {{3, 3, 3}, {5, 5, 5}, {}, {}, 12.f},                    // pointing away from a corner
        {{-5, 0, 0}, {5, 0, 0}, {}, {}, 0.f},                    // through it
        {{2, -3, 0}, {2, 3, 0}, {}, {}, 1.f},                    // beside a face, end to end
    };
    for (const Case& c : boxes) EXPECT_NEAR(SegmentBoxDistance2(c.p0, c.p1, half), c.expected, 1e-5f);
}

}  // namespace
}  // namespace gulch::physics
