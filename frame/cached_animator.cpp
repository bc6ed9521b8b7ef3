/*
 * Forwards animation calls to one animator found in Awake. Every read and write first goes through
 * Target, which gives null and logs when there is no animator, so callers need no check of their
 * own.
 */
#include "frame/cached_animator.h"

#include "platform/core/log.h"

namespace gulch {

GULCH_DEFINE(CachedAnimator) { t.Field("Anim", &CachedAnimator::Anim); }

void CachedAnimator::Awake() {
    CachedBehaviour::Awake();
    Anim = GetSceneObject().GetComponentInChildren<Animator>();
}

Animator* CachedAnimator::Target() {
    Animator* a = Anim.Get();
    // Anim is read on each call, so an animator assigned later is used even after the error was
    // logged.
    if (!a && !reportedMissing_) {
        // Once per behaviour: these calls come every frame.
        reportedMissing_ = true;
        log::Error("'{}' has no animator: its animation calls are ignored", GetName());
    }
    return a;
}

float CachedAnimator::GetFloat(std::int32_t id) {
    Animator* a = Target();
    return a ? a->GetFloat(id) : 0.f;
}
// The argument's type picks the overload and with it the parameter kind: 1.f sets a float, 1 an
// integer, true a bool, and no value a trigger. A double such as 1.0 is ambiguous and does not
// compile.
void CachedAnimator::PlayAnim(std::int32_t id, float value) {
    if (Animator* a = Target()) a->SetFloat(id, value);
}
void CachedAnimator::PlayAnim(std::int32_t id, float value, float dampTime, float deltaTime) {
    if (Animator* a = Target()) a->SetFloat(id, value, dampTime, deltaTime);
}
bool CachedAnimator::GetBool(std::int32_t id) {
    Animator* a = Target();
    return a && a->GetBool(id);
}
void CachedAnimator::PlayAnim(std::int32_t id, bool value) {
    if (Animator* a = Target()) a->SetBool(id, value);
}
int CachedAnimator::GetInteger(std::int32_t id) {
    Animator* a = Target();
    return a ? a->GetInteger(id) : 0;
}
void CachedAnimator::PlayAnim(std::int32_t id, int value) {
    if (Animator* a = Target()) a->SetInteger(id, value);
}
void CachedAnimator::PlayAnim(std::int32_t id) {
    if (Animator* a = Target()) a->SetTrigger(id);
}
void CachedAnimator::ResetTrigger(std::int32_t id) {
    if (Animator* a = Target()) a->ResetTrigger(id);
}
void CachedAnimator::Rebind() {
    if (Animator* a = Target()) a->Rebind();
}

}  // namespace gulch
