/*
 * Exposes the body's settings as named fields and ties it to the current engine's physics system:
 * Awake registers it there, and OnDestroy unregisters it only if system_ has been set.
 */
#include "platform/physics/rigidbody_component.h"

#include "platform/physics/physics_system.h"

namespace gulch {

GULCH_DEFINE(Rigidbody) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
    t.Field("velocity", &Rigidbody::velocity);
    t.Field("angularVelocity", &Rigidbody::angularVelocity);
}

void Rigidbody::Awake() {
    if (Engine* e = Engine::Current())
        if (auto* s = e->GetSystem<PhysicsSystem>()) s->Register(*this);
}

void Rigidbody::OnDestroy() {
    if (system_) system_->Unregister(*this);
}

}  // namespace gulch
