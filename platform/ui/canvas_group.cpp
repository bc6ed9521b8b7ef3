/*
 * Works out how nested canvas groups combine for one object: a shared upward walk visits the
 * enabled groups, from which one function multiplies opacities and the other looks for a group
 * that forbids interaction.
 */
#include "platform/ui/canvas_group.h"

#include "platform/ui/find.h"


namespace gulch {

GULCH_DEFINE(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

GULCH_DEFINE(RectMask2D) {}

void RectMask2D::Awake() { ui::EnsureRect(GetSceneObject()); }

namespace ui {

namespace {
// Calls f(group) for each enabled group from `o` upwards; f returns false to stop.
template <typename F>
void ForEachGroup(const SceneObject& o, F&& f) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const SceneObject& so = t->GetSceneObject();
        if (const auto* g = Find<CanvasGroup>(so); g && g->IsEnabled()) {
            // A group that ignores its parents is itself applied before the walk ends.
            if (!f(*g) || g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float EffectiveAlpha(const SceneObject& o) {
    float a = 1.f;
    ForEachGroup(o, [&](const CanvasGroup& g) { a *= g.alpha; return true; });
    return a;
}

bool GroupsAllowInteraction(const SceneObject& o) {
    bool ok = true;
    // Returning ok stops the walk at the first false, so a group higher up can't overwrite it with
    // true.
    ForEachGroup(o, [&](const CanvasGroup& g) { ok = g.interactable; return ok; });
    return ok;
}

}  // namespace ui
}  // namespace gulch
