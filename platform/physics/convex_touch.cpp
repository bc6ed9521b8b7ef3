/*
 * Decides whether two convex shapes touch by measuring between their cores instead of running an
 * iterative solver. ConvexTouch reduces each shape to a core and a margin, picks the segment or
 * box distance routine, and compares the squared distance with the squared sum of margins. Segment
 * cores are in world space; a box core stays in its own frame, so a segment is moved into that
 * frame before it is measured.
 */
#include "platform/physics/convex_touch_impl.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <utility>

namespace gulch::physics {

namespace {

// A shape as a core and a margin: a segment (a point when both ends meet) or a box.
struct Core {
    bool box = false;
    btVector3 p0, p1;  // segment ends in world space
    btVector3 half;    // box core half extents
    btScalar margin = 0;
};

bool CoreOf(const btConvexShape& s, const btTransform& t, Core& out) {
    switch (s.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.p0 = out.p1 = t.getOrigin();
            out.margin = static_cast<const btSphereShape&>(s).getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            btVector3 axis(0, 0, 0);
            axis[c.getUpAxis()] = c.getHalfHeight();
            out.p0 = t * axis;
            out.p1 = t * -axis;
            out.margin = c.getRadius();
            return true;
        }
        case BOX_SHAPE_PROXYTYPE: {
            // p0 and p1 are not set for a box, and half has no position or rotation, so the caller
            // must bring the box's transform itself.
            const auto& b = static_cast<const btBoxShape&>(s);
            out.box = true;
            out.half = b.getHalfExtentsWithoutMargin();
            out.margin = b.getMargin();
            return true;
        }
        default: return false;
    }
}

}  // namespace

btScalar SegmentSegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                                 const btVector3& q1) {
    // Closest points of two segments, clamped to both (Ericson, Real-Time Collision Detection 5.1.9).
    constexpr btScalar kEps = btScalar(1e-12);
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kEps && e <= kEps) return r.length2();
    if (a <= kEps) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kEps) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            // Parallel segments make denom zero and have no single closest pair, so s starts at 0
            // and t is solved from it.
            s = denom > kEps ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s must be solved again. For
            // (0,0,0)-(2,0,0) against (3,1,0)-(3,5,0), t comes out as -0.25 and becomes 0, s is
            // clamped to 1, and the squared distance is 2.
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& half) {
    // The squared distance along the segment is convex and, between the points
    // where the segment crosses a face plane, a plain quadratic: minimise each piece.
    const btVector3 d = p1 - p0;
    // Both ends plus at most two crossings on each of three axes: eight entries at most.
    btScalar cuts[8] = {0, 1};
    int n = 2;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces never crosses them, and the division below would be by
        // zero.
        if (d[i] == 0) continue;
        for (btScalar bound : {-half[i], half[i]}) {
            const btScalar t = (bound - p0[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    btScalar best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar lo = cuts[k], hi = cuts[k + 1];
        // No face plane is crossed inside a piece, so its midpoint tells which faces it lies
        // beyond for its whole length.
        const btScalar mid = (lo + hi) * btScalar(0.5);
        btScalar qa = 0, qb = 0, qc = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = p0[i] + d[i] * mid;
            if (x >= -half[i] && x <= half[i]) continue;
            const btScalar off = p0[i] - (x > half[i] ? half[i] : -half[i]);
            qa += d[i] * d[i];
            qb += 2 * d[i] * off;
            qc += off * off;
        }
        // With qa zero the distance is constant over the piece, so any t serves. For half (1,1,1)
        // and a segment from (-3,2,0) to (3,2,0), the cuts are 1/3 and 2/3, and the middle piece
        // gives 1 from y alone.
        const btScalar t = qa > 0 ? btClamped(-qb / (2 * qa), lo, hi) : lo;
        best = std::min(best, (qa * t + qb) * t + qc);
    }
    // Rounding in the quadratic can leave a tiny negative value.
    return std::max(best, btScalar(0));
}

std::optional<bool> ConvexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                                const btTransform& tb) {
    Core ca, cb;
    if (!CoreOf(a, ta, ca) || !CoreOf(b, tb, cb)) return std::nullopt;
    if (ca.box && cb.box) return std::nullopt;
    const btScalar reach = ca.margin + cb.margin;
    btScalar d2;
    if (!ca.box && !cb.box) {
        d2 = SegmentSegmentDistance2(ca.p0, ca.p1, cb.p0, cb.p1);
    } else {
        const Core& box = ca.box ? ca : cb;
        const Core& seg = ca.box ? cb : ca;
        const btTransform& toBox = ca.box ? ta : tb;
        d2 = SegmentBoxDistance2(toBox.invXform(seg.p0), toBox.invXform(seg.p1), box.half);
    }
    // Both sides are non-negative, so squares compare without a root. Equality counts as touching:
    // spheres of radius 1 and 0.5 with centres 1.5 apart give 2.25 against 2.25.
    return d2 <= reach * reach;
}

}  // namespace gulch::physics
