/*
 * Looks the camera rig up anew each frame instead of storing it, so a rig that appears late is
 * picked up.
 */
#include "frame/billboard_fx.h"

#include "frame/manager.h"

namespace gulch {

GULCH_DEFINE(BillboardFX) { t.Field("offset", &BillboardFX::offset); }

void BillboardFX::Update() {
    Behaviour* rig = Manager::Find(Manager::Main::CameraFollow);
    Transform* self = CachedTransform.Get();
    if (!rig || !self) return;
    self->LookAt(rig->GetTransform().Position() + offset, Vec3(0, 1, 0));
}

}  // namespace gulch
