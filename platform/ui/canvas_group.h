#pragma once
// CanvasGroup: opacity and interaction switches for a whole UI subtree.
// RectMask2D: clips the drawing and the pointer hits of its descendants to its rectangle.
#include "platform/ui/rect_transform.h"

namespace gulch {

class CanvasGroup : public Behaviour {
    GULCH_OBJECT(CanvasGroup, Behaviour)
public:
    // Multiplies the opacity of everything below, down through nested groups.
    float alpha = 1.f;
    // False makes every selectable below non-interactable (they still take pointers).
    bool interactable = true;
    // False lets pointers pass through everything below.
    bool blocksRaycasts = true;
    // Groups above this one no longer apply below it.
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

class RectMask2D : public Behaviour {
    GULCH_OBJECT(RectMask2D, Behaviour)
public:
    void Awake() override;
};

namespace ui {
// Product of the enabled groups' alphas from `o` upwards (stopping after a group that ignores its parents).
float EffectiveAlpha(const SceneObject& o);
// Whether every enabled group above `o` (and on it) lets its selectables interact.
bool GroupsAllowInteraction(const SceneObject& o);
}  // namespace ui

}  // namespace gulch
