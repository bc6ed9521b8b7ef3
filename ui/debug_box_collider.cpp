/*
 * Draws a box collider's edges as twelve thin box meshes while debugView_ is on. LateUpdate builds
 * them when first needed and afterwards only switches them on or off, so size, centre and colour
 * stay as they were at the time of building. With no collider nothing is built, and the attempt is
 * repeated each frame.
 */
#include "ui/debug_box_collider.h"

#include "platform/physics/collider_components.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace gulch {

GULCH_DEFINE(DebugBoxCollider) {
    t.Field("col", &DebugBoxCollider::col);
    t.Field("gizmoColor", &DebugBoxCollider::gizmoColor);
    t.Op("ToggleDebugView", &DebugBoxCollider::ToggleDebugView);
    t.Op("OutlineShown", &DebugBoxCollider::OutlineShown);
}

namespace {
constexpr float kEdge = 0.05f;  // edge thickness, metres
}

void DebugBoxCollider::Awake() {
    if (!col) col = GetSceneObject().GetComponent<BoxCollider>();
}

bool DebugBoxCollider::OutlineShown() const {
    SceneObject* o = outline_.Get();
    return o && o->ActiveSelf();
}

void DebugBoxCollider::BuildOutline() {
    BoxCollider* box = col.Get();
    if (!box) return;
    Engine& engine = Engine::Get();
    // Drawn in the object's position and rotation with unit scale: the size is scaled here.
    Transform& me = GetTransform();
    const Vec3 scale = me.LocalScale();
    const Vec3 size = box->size * scale;
    const Vec3 centre = box->center * scale;
    SceneObject* root = engine.CreateObject("DebugOutline", &me);
    // Cancels the scale inherited from the object, so that kEdge stays the same thickness on every
    // axis. This needs a scale without zeros.
    root->GetTransform().SetLocalScale(Vec3(1.f / scale.x, 1.f / scale.y, 1.f / scale.z));
    const Vec3 h = size * 0.5f;
    int n = 0;
    // Four edges run along each axis, one per sign pair of the other two. For a scaled size of (2,
    // 2, 4), axis 0 puts them at y ±1 and z ±2 from the centre.
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int sa = -1; sa <= 1; sa += 2)
            for (int sb = -1; sb <= 1; sb += 2) {
                Vec3 pos = centre;
                pos[a] += sa * h[a];
                pos[b] += sb * h[b];
                Vec3 edge(kEdge);
                // The extra thickness adds half an edge at both ends, which fills the corners: a
                // side of 2 gives 2.05.
                edge[axis] = size[axis] + kEdge;
                SceneObject* e = engine.CreateObject("Edge_" + std::to_string(n++), &root->GetTransform());
                e->GetTransform().SetLocalPosition(pos);
                e->GetTransform().SetLocalScale(edge);
                auto* r = e->AddComponent<MeshRenderer>();
                r->model = "primitive/box";
                r->color = gizmoColor;
                r->castShadow = false;
            }
    }
    outline_ = root;
}

void DebugBoxCollider::LateUpdate() {
    if (debugView_ && !outline_) BuildOutline();
    if (SceneObject* o = outline_.Get(); o && o->ActiveSelf() != debugView_) o->SetActive(debugView_);
}

}  // namespace gulch
