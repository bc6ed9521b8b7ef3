/*
 * Records where the children sit in Awake, then each Burst snaps them to the centre and tweens
 * them back out to those spots. OnEnable starts a burst, and a repeating one schedules its
 * successor through a delayed call. Tweens are tagged with the star they drive and the delayed
 * call with this component, so OnDisable can cancel both.
 */
#include "ui/star_burst.h"

#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(StarBurst) {
    t.Field("seconds", &StarBurst::seconds);
    t.Field("repeat", &StarBurst::repeat);
    t.Field("pause", &StarBurst::pause);
    t.Field("spin", &StarBurst::spin);
    t.Op("Burst", &StarBurst::Burst);
}

void StarBurst::Awake() {
    // Must run before the first Burst, which overwrites these positions with zero. Entries match
    // children by index.
    for (Transform* child : GetTransform().Children()) targets_.push_back(child->LocalPosition());
}

void StarBurst::OnEnable() { Burst(); }

void StarBurst::OnDisable() {
    tween::Tween::KillTarget(*this);
    for (Transform* child : GetTransform().Children()) tween::Tween::KillTarget(*child);
}

void StarBurst::Update() {
    if (spin != 0.f) GetTransform().Rotate(Vec3(0.f, 0.f, spin * Engine::Get().GetTime().unscaledDeltaTime));
}

void StarBurst::Burst() {
    using tween::Tween;
    tween::Tween::KillTarget(*this);  // a burst started by hand replaces the pending one
    const float s = std::max(seconds, 0.05f);
    const auto& children = GetTransform().Children();
    // Children added after Awake have no recorded position and are left alone.
    for (std::size_t i = 0; i < children.size() && i < targets_.size(); ++i) {
        Transform& star = *children[i];
        Tween::KillTarget(star);
        star.SetLocalPosition(Vec3(0.f));
        star.SetLocalScale(Vec3(0.f));
        Graphic* g = star.GetSceneObject().GetComponent<Graphic>();
        if (g) g->SetColor(Color(g->GetColor().r, g->GetColor().g, g->GetColor().b, 1.f));
        Tween::LocalMove(star, targets_[i], s).SetEase(tween::Ease::OutCubic).SetUpdate(true);
        Tween::Scale(star, 1.f, s * 0.35f).SetEase(tween::Ease::OutBack).SetUpdate(true);
        Tween::LocalRotate(star, Vec3(0.f, 0.f, i % 2 ? 200.f : -200.f), s, tween::RotateMode::FastBeyond360)
            .SetUpdate(true);
        if (g) {
            Ref<Graphic> ref(g);
            // The fade covers the second half: with 0.8 seconds, growth ends at 0.28 and alpha
            // falls from 0.4 to 0.8.
            Tween::To([ref] { return ref ? ref->GetColor().a : 0.f; },
                      [ref](float a) {
                          if (Graphic* gr = ref.Get()) gr->SetColor(Color(gr->GetColor().r, gr->GetColor().g, gr->GetColor().b, a));
                      },
                      0.f, s * 0.5f)
                .SetDelay(s * 0.5f)
                .SetUpdate(true)
                .SetTarget(&star);
        }
    }
    if (repeat) {
        Ref<StarBurst> self(this);
        // Defaults give 0.8 + 0.4 = 1.2 seconds between starts; a negative pause counts as zero.
        Tween::DelayedCall(s + std::max(pause, 0.f), [self] {
            if (StarBurst* b = self.Get(); b && b->IsActiveAndEnabled()) b->Burst();
        }, true).SetTarget(this);
    }
}

}  // namespace gulch
