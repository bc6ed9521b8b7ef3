/*
 * Keeps the camera rig at its target's position plus an offset, from whichever one of the three
 * update callbacks updateType selects; with Manual none of them moves it. Follow stands aside
 * while isTween is set, which is how GotoTarget gets the transform to itself for a flight. The
 * flight's completion clears that flag here and on the player controller, and following resumes.
 */
#include "player/camera_follow.h"

#include "frame/manager.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "player/player_controller.h"

namespace gulch {

template <>
struct reflect::EnumNames<CameraUpdateType> {
    // In the enumerators' order: Normal is entry 0, Manual entry 3.
    static constexpr std::array<const char*, 4> names{"Normal", "Late", "Fixed", "Manual"};
};

GULCH_DEFINE(CameraFollow) {
    t.Field("updateType", &CameraFollow::updateType);
    t.Field("target", &CameraFollow::target);
    t.Field("useSmooth", &CameraFollow::useSmooth);
    t.Field("followSmoothTime", &CameraFollow::followSmoothTime);
    t.Field("turnSmoothTime", &CameraFollow::turnSmoothTime);
    t.Field("followOffset", &CameraFollow::followOffset);
    t.Field("lookAtOffset", &CameraFollow::lookAtOffset);
    t.Field("isTween", &CameraFollow::isTween);
    t.Field("_followSmoothVelocity", &CameraFollow::_followSmoothVelocity);
    t.Op("GotoTarget", &CameraFollow::GotoTarget);
}

void CameraFollow::Update() {
    if (updateType == CameraUpdateType::Normal) Follow(Engine::Get().GetTime().DeltaTime());
}
void CameraFollow::LateUpdate() {
    if (updateType == CameraUpdateType::Late) Follow(Engine::Get().GetTime().DeltaTime());
}
void CameraFollow::FixedUpdate() {
    if (updateType == CameraUpdateType::Fixed) Follow(Engine::Get().GetTime().DeltaTime());
}

void CameraFollow::Follow(float dt) {
    if (isTween) return;
    Transform* t = target.Get();
    if (!t) return;
    Vec3 desired = t->Position() + followOffset;
    _desiredPosition = desired;
    // The angle comes from lookAtOffset alone; where the target stands does not affect it.
    Quat desiredRotation = QuatFromEuler(lookAtOffset);
    if (!useSmooth) {
        CachedTransform->SetPositionAndRotation(desired, desiredRotation);
        return;
    }
    Vec3 position = SmoothDamp(CachedTransform->Position(), desired, _followSmoothVelocity, followSmoothTime, dt);
    Quat rotation = glm::slerp(CachedTransform->Rotation(), desiredRotation, dt * dt * turnSmoothTime * 10.f);
    CachedTransform->SetPositionAndRotation(position, rotation);
}

void CameraFollow::GotoTarget(Transform* t) {
    if (!t) return;
    // Killing runs no completion, so the earlier flight cannot unfreeze the stick
    // in the middle of this one.
    flight_.Kill();
    PlayerController* player = Manager::PlayerController();
    isTween = true;
    if (player) player->isTween = true;
    // With t at (5, 0, 30) and the rig at height 10, the flight goes to (5, 10, 15).
    Vec3 point = t->Position() + Vec3(0.f, 0.f, -15.f);
    point.y = CachedTransform->Position().y;
    // The return point is fixed at the call. Without a player the offset cancels out and the rig
    // comes back to where it is now.
    Vec3 back = (player ? player->GetTransform().Position() : CachedTransform->Position() - followOffset) + followOffset;
    // The completion runs 3.75 s later, when either object may be gone, so it holds Refs and tests
    // each.
    Ref<CameraFollow> self(this);
    Ref<PlayerController> playerRef(player);
    flight_ = Tween::Sequence();
    flight_.AppendInterval(0.75f)
        .Append(Tween::Move(*CachedTransform, point, 1.f))
        .AppendInterval(1.f)
        .Append(Tween::Move(*CachedTransform, back, 1.f))
        .OnComplete([self, playerRef] {
            if (CameraFollow* rig = self.Get()) rig->isTween = false;
            if (PlayerController* p = playerRef.Get()) p->isTween = false;
        })
        .SetTarget(this);
}

}  // namespace gulch
