#pragma once
// TrailRenderer: a fading ribbon behind a moving object (bullets). Points are
// recorded in world space after each frame's movement into a fixed ring, and
// drawn as camera-facing quads that thin and fade over `time` seconds.
#include "platform/scene/component.h"

#include <array>
#include <span>

namespace gulch {

class TrailRenderer : public Behaviour {
    GULCH_OBJECT(TrailRenderer, Behaviour)
public:
    struct Point {
        Vec3 position{0};
        float time = 0;  // engine time when recorded
    };
    static constexpr int kMaxPoints = 64;

    float time = 0.25f;             // seconds a point stays
    float width = 0.08f;            // metres at the head
    Color color{1.f, 0.9f, 0.6f, 0.8f};
    bool emitting = true;
    float minVertexDistance = 0.1f; // metres between recorded points

    void LateUpdate() override;
    void OnDisable() override { Clear(); }

    // Drops every recorded point (a pooled bullet going back to its pool).
    void Clear() { count_ = 0; }
    // Records the current position now; LateUpdate calls it with the frame's time.
    void Record(float now);
    int PointCount() const { return count_; }
    // Point i, 0 the oldest.
    const Point& PointAt(int i) const { return points_[static_cast<std::size_t>((head_ + kMaxPoints - count_ + i) % kMaxPoints)]; }

private:
    std::array<Point, kMaxPoints> points_{};
    int head_ = 0;  // next slot to write
    int count_ = 0;
};

}  // namespace gulch
