#include "app/autoplay/walker.h"

#include "platform/nav/nav_system.h"

#include <cmath>

namespace gulch::app::autoplay {

namespace {
constexpr float kCornerReach = 0.45f;  // metres: a corner counts as passed
constexpr double kHeadwayCheck = 0.75; // seconds between two headway checks
constexpr float kHeadway = 0.25f;      // metres the cowboy must make in one check while steering
constexpr double kSidestep = 0.45;     // seconds of one sidestep

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

void Walker::WalkTo(const Engine& engine, Vec3 from, Vec3 goal, float reach) {
    goal_ = goal;
    reach_ = reach;
    arrived_ = Flat(from, goal) <= reach;
    stuckTotal_ = 0;
    sidesteps_ = 0;
    sidestepUntil_ = -1;
    checkAt_ = from;
    checkTime_ = engine.GetTime().time;
    Plan(engine, from);
}

void Walker::Plan(const Engine& engine, Vec3 from) {
    corners_.clear();
    next_ = 0;
    planned_ = false;
    if (auto* nav = engine.GetSystem<NavSystem>(); nav && nav->World().HasMesh()) {
        const nav::PathInfo path = nav->World().FindPath(from, goal_, &corners_);
        planned_ = path.found && !corners_.empty();
    }
    if (!planned_) corners_ = {goal_};
}

Vec2 Walker::Steer(const Engine& engine, Vec3 player, double time) {
    if (arrived_) return Vec2(0.f);
    if (Flat(player, goal_) <= reach_) {
        arrived_ = true;
        return Vec2(0.f);
    }
    if (time < sidestepUntil_) return sidestep_;
    if (time - checkTime_ >= kHeadwayCheck) {
        const bool stuck = Flat(player, checkAt_) < kHeadway;
        checkAt_ = player;
        checkTime_ = time;
        if (stuck) {
            stuckTotal_ += static_cast<float>(kHeadwayCheck);
            // Alternate sides, so a cowboy pinned on a corner tries both ways round it.
            const Vec3 to = goal_ - player;
            Vec2 dir = glm::length(Vec2(to.x, to.z)) > 1e-4f ? glm::normalize(Vec2(to.x, to.z)) : Vec2(0, 1);
            const float side = (sidesteps_++ % 2 == 0) ? 1.f : -1.f;
            sidestep_ = glm::normalize(Vec2(-dir.y, dir.x) * side - dir * 0.3f);
            sidestepUntil_ = time + kSidestep;
            Plan(engine, player);
            return sidestep_;
        }
    }
    while (next_ + 1 < corners_.size() && Flat(player, corners_[next_]) <= kCornerReach) ++next_;
    // Past the path's last corner (a goal just off the walkable mesh, a pad by a wall) the goal
    // itself is the way.
    const bool lastPassed = next_ + 1 == corners_.size() && Flat(player, corners_[next_]) <= kCornerReach;
    const Vec3 target = lastPassed ? goal_ : corners_[next_];
    Vec2 d(target.x - player.x, target.z - player.z);
    const float len = glm::length(d);
    if (len < 1e-4f) return Vec2(0.f);
    d /= len;
    // The stick is full speed past its dead zone; near the goal a shorter push still walks.
    return d;
}

}  // namespace gulch::app::autoplay
