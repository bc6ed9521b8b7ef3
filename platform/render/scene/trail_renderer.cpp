/*
 * Records an object's path as timed points in a ring. LateUpdate hands the engine's time to
 * Record, which drops expired points, then moves the head or adds a point.
 */
#include "platform/render/scene/trail_renderer.h"

#include "platform/scene/engine.h"

namespace gulch {

GULCH_DEFINE(TrailRenderer) {
    t.Field("time", &TrailRenderer::time);
    t.Field("width", &TrailRenderer::width);
    t.Field("color", &TrailRenderer::color);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Op("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::LateUpdate() {
    if (Engine* e = Engine::Current()) Record(static_cast<float>(e->GetTime().time));
}

void TrailRenderer::Record(float now) {
    while (count_ > 0 && now - PointAt(0).time > time) --count_;
    // Comes after the expiry above, so a trail that stops emitting still runs out.
    if (!emitting) return;
    const Vec3 p = GetTransform().Position();
    // The head follows the object until it has moved far enough for a new point.
    if (count_ >= 2) {
        // Measured from the point before the head: the head moves along, so slow motion would
        // never add up against it.
        const Point& prev = PointAt(count_ - 2);
        if (glm::distance(prev.position, p) < minVertexDistance) {
            points_[static_cast<std::size_t>((head_ + kMaxPoints - 1) % kMaxPoints)] = {p, now};
            return;
        }
    }
    // In a full ring this slot holds the oldest point, which is overwritten.
    points_[static_cast<std::size_t>(head_)] = {p, now};
    head_ = (head_ + 1) % kMaxPoints;
    if (count_ < kMaxPoints) ++count_;
}

}  // namespace gulch
