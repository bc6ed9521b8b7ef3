#pragma once
// SeeThroughTarget: an object the camera must never lose behind scenery (the
// player's cowboy). Each frame the render system casts segments from the main
// camera to a few points of the target's body (feet, middle, head and both
// sides); every MeshRenderer whose box a segment crosses fades to
// `fadedAlpha` over `fadeTime` seconds of real time, and back once clear.
// Renderers on the target itself never fade.
#include "platform/scene/component.h"

namespace gulch {

class SeeThroughTarget : public Behaviour {
    GULCH_OBJECT(SeeThroughTarget, Behaviour)
public:
    float height = 1.8f;      // body height above the object's position
    float radius = 0.4f;      // half the body's width
    float fadedAlpha = 0.25f; // opacity of what stands in the way
    float fadeTime = 0.15f;   // seconds to fade out or back in
};

// Whether the segment from `a` to `b` passes through the box (ends inside count).
bool SegmentCrossesBox(const Vec3& a, const Vec3& b, const Bounds& box);

}  // namespace gulch
