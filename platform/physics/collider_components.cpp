/*
 * Connects collider components to the physics system: waking registers them, and enabling,
 * disabling and destroying are forwarded through system_. That pointer is set by registration, so
 * while it is null these calls do nothing.
 */
#include "platform/physics/collider_components.h"

#include "platform/physics/physics_system.h"
#include "platform/scene/scene_object.h"

namespace gulch {

GULCH_DEFINE(Collider) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
}
GULCH_DEFINE(BoxCollider) { t.Field("size", &BoxCollider::size); }
GULCH_DEFINE(SphereCollider) { t.Field("radius", &SphereCollider::radius); }
GULCH_DEFINE(CapsuleCollider) {
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
}

void Collider::Awake() {
    if (Engine* e = Engine::Current())
        if (auto* s = e->GetSystem<PhysicsSystem>()) s->Register(*this);
}

void Collider::OnEnable() {
    if (system_) system_->SetColliderEnabled(*this, true);
}

void Collider::OnDisable() {
    if (system_) system_->SetColliderEnabled(*this, false);
}

void Collider::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

gulch::Bounds Collider::Bounds() const {
    if (system_ && id_.Valid()) {
        // The transform or shape may have changed since the last step, so the change is pushed
        // first. The cast is needed because Refresh updates the synced copies; the component's
        // public fields stay as they are.
        system_->Refresh(const_cast<Collider&>(*this));
        return system_->World().GetBounds(id_);
    }
    return gulch::Bounds{GetTransform().TransformPoint(center), Vec3(0.f)};
}

Rigidbody* Collider::AttachedRigidbody() const { return GetSceneObject().GetComponentInParent<Rigidbody>(); }

}  // namespace gulch
