/*
 * Looks for visible candidates on a timer and leaves the result in target and isFound for others
 * to read between searches. Start launches an endless routine that calls FindVisibleTargets after
 * each wait. A search rebuilds both results from nothing: an overlap query gathers colliders, then
 * tests for the viewer's own body, a blocked line of sight and duplicates thin them out.
 */
#include "battle/field_of_view.h"

#include "frame/extentions.h"
#include "frame/helper.h"
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(FieldOfView) {
    t.Field("viewRadius", &FieldOfView::viewRadius);
    t.Field("viewAngle", &FieldOfView::viewAngle);
    t.Field("targetMask", &FieldOfView::targetMask);
    t.Field("obstacleMask", &FieldOfView::obstacleMask);
    t.Field("target", &FieldOfView::target);
    t.Field("isFound", &FieldOfView::isFound);
    t.Field("delay", &FieldOfView::delay);
    t.Op("FindVisibleTargets", &FieldOfView::FindVisibleTargets);
}

void FieldOfView::Start() { StartRoutine(FindTargetsWithDelay()); }

Routine FieldOfView::FindTargetsWithDelay() {
    for (;;) {
        // A zero or negative delay would search every frame; one frame is the floor.
        if (delay > 0.f) co_await Helper::WaitFor(delay);
        else co_await NextFrame{};
        FindVisibleTargets();
    }
}

void FieldOfView::FindVisibleTargets() {
    target.clear();
    isFound = false;
    const Vec3 eye = GetTransform().Position();
    Physics::OverlapSphere(eye, viewRadius, overlap_, targetMask);
    for (Collider* c : overlap_) {
        Transform& t = c->GetTransform();
        // A viewer never lists its own body.
        if (&t.GetSceneObject() == &GetSceneObject() || t.IsChildOf(GetTransform())) continue;
        const Vec3 to = t.Position();
        const Vec3 dir = Extentions::DirectionTo(eye, to);
        const float distance = glm::distance(eye, to);
        // The ray is as long as the distance to the candidate, so an obstacle behind it does not
        // hide it. With an empty obstacleMask no ray is cast and whatever lies in the radius
        // counts as visible.
        const bool blocked = obstacleMask != 0 && Physics::Raycast(eye, dir, distance, obstacleMask).has_value();
        if (blocked) continue;
        // Several colliders of one object count once.
        if (std::find(target.begin(), target.end(), Ref<Transform>(&t)) == target.end()) target.emplace_back(&t);
        isFound = true;
    }
}

Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    // Adds the object's heading to a local angle: with a heading of 90, an angle of 45 becomes
    // 135, which gives about (0.71, 0, -0.71).
    if (!angleIsGlobal) angleInDegrees += GetTransform().EulerAngles().y;
    const float r = angleInDegrees * kDeg2Rad;
    return {std::sin(r), 0.f, std::cos(r)};
}

}  // namespace gulch
