#pragma once
// Private to the physics module. Closed-form yes/no overlap tests for the
// shape pairs trigger zones meet most (box, sphere and capsule against sphere
// and capsule), agreeing with Bullet's convex test: two shapes touch once the
// distance between their cores (a box shrunk by its margin, a sphere's centre,
// a capsule's axis) is within the sum of their margins.
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>

#include <optional>

namespace gulch::physics {

// Whether the shapes touch, or nothing when the pair has no closed form here
// (box against box, any other shape): the caller falls back to GJK.
std::optional<bool> ConvexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                                const btTransform& tb);

// Squared distance between segments [p0, p1] and [q0, q1] (either may be a point).
btScalar SegmentSegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                                 const btVector3& q1);
// Squared distance between segment [p0, p1] and the box |x| <= half, all in the box's frame.
btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& half);

}  // namespace gulch::physics
