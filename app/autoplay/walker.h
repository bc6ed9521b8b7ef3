#pragma once
// Walking as a thumb on the joystick does it: towards a point along the town's walkable paths
// (the navigation mesh's corners), full stick while far, a gentler one on the last metre, let go
// on arrival. When the cowboy stops making headway (a corner, a customer in the way) it sidesteps
// for a moment and plans again.
#include "platform/core/math.h"
#include "platform/scene/engine.h"

#include <vector>

namespace gulch::app::autoplay {

class Walker {
public:
    // Starts walking to `goal` (feet height ignored); `reach` is how near counts as there.
    void WalkTo(const Engine& engine, Vec3 from, Vec3 goal, float reach);
    // The stick for this frame; (0, 0) once arrived.
    Vec2 Steer(const Engine& engine, Vec3 player, double time);
    bool Arrived() const { return arrived_; }
    Vec3 Goal() const { return goal_; }
    // Seconds spent without making headway, in all, since WalkTo.
    float StuckSeconds() const { return stuckTotal_; }

private:
    void Plan(const Engine& engine, Vec3 from);
    Vec3 goal_{0.f};
    float reach_ = 0.5f;
    bool arrived_ = true;
    std::vector<Vec3> corners_;
    std::size_t next_ = 0;
    // Headway: where the cowboy stood at the last check.
    Vec3 checkAt_{0.f};
    double checkTime_ = 0;
    double sidestepUntil_ = -1;
    Vec2 sidestep_{0.f};
    int sidesteps_ = 0;
    float stuckTotal_ = 0;
    bool planned_ = false;
};

}  // namespace gulch::app::autoplay
