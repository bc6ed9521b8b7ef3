/*
 * Registers a see-through target's fields by name and tests whether a line of sight meets a box.
 */
#include "platform/render/scene/see_through_target.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(SeeThroughTarget) {
    t.Field("height", &SeeThroughTarget::height);
    t.Field("radius", &SeeThroughTarget::radius);
    t.Field("fadedAlpha", &SeeThroughTarget::fadedAlpha);
    t.Field("fadeTime", &SeeThroughTarget::fadeTime);
}

bool SegmentCrossesBox(const Vec3& a, const Vec3& b, const Bounds& box) {
    // Slab test on the segment's parameter range [0, 1].
    const Vec3 lo = box.Min(), hi = box.Max(), d = b - a;
    // Starting from 0 and 1 limits the line to the segment, so a box beyond either end is missed.
    float enter = 0.f, leave = 1.f;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to this slab there is nothing to divide by, so the start point alone decides.
        if (std::abs(d[axis]) < 1e-7f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis], t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace gulch
