/*
 * Starts and stops tagged tweens on an object, clearing earlier tagged ones of the same kind
 * first. Each starter calls Replace, creates its tween through Tween, then calls Tag; Replace and
 * Stop look only at tagged records, so tweens made elsewhere are left alone. Without a current
 * TweenSystem the helpers do nothing.
 */
#include "platform/tween/hash_tween.h"

#include "platform/scene/transform.h"
#include "platform/tween/store.h"
#include "platform/tween/tween_system.h"

namespace gulch::tween::hash {
namespace {

// Kills (or, for scale effects, completes) the hash tweens on `t` doing `op`.
void Replace(Transform& t, detail::Op op, bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return;
    detail::Store& s = sys->GetStore();
    s.ForTarget(t.Id(), [&](std::uint32_t slot) {
        detail::Record& r = s.R(slot);
        // Returning false leaves the tween running and out of ForTarget's count.
        if (!r.hashDriven || s.HotOf(r).op != op) return false;
        if (complete) s.Complete(slot);
        else s.Kill(slot, detail::KillMode::Normal);
        return true;
    });
}

void Tag(TweenHandle h) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return;
    // Get returns null for a handle whose tween is already gone, and then nothing is tagged.
    if (detail::Record* r = sys->GetStore().Get(h.Ref())) r->hashDriven = true;
}

bool IsScaleEffect(detail::Op op) { return op == detail::Op::PunchScale || op == detail::Op::ShakeScale; }

}  // namespace

TweenHandle MoveTo(Transform& object, const MoveArgs& args) {
    // World and local moves are separate ops, so starting one does not replace a running move of
    // the other kind.
    const detail::Op op = args.islocal ? detail::Op::LocalPosition : detail::Op::Position;
    // Has to come before Tag, since afterwards the new tween would match too.
    Replace(object, op, false);
    TweenHandle h = args.islocal ? Tween::LocalMove(object, args.position, args.time)
                                 : Tween::Move(object, args.position, args.time);
    h.SetEase(args.easetype).SetDelay(args.delay).SetUpdate(args.ignoretimescale);
    if (args.onstart) h.OnStart(args.onstart);
    if (args.oncomplete) h.OnComplete(args.oncomplete);
    Tag(h);
    return h;
}

TweenHandle PunchScale(Transform& object, const Vec3& amount, float time) {
    // Punch and shake both act on the scale, so either one finishes both kinds.
    Replace(object, detail::Op::PunchScale, true);
    Replace(object, detail::Op::ShakeScale, true);
    TweenHandle h = Tween::PunchScale(object, amount, time);
    Tag(h);
    return h;
}

TweenHandle ShakeScale(Transform& object, const Vec3& amount, float time) {
    Replace(object, detail::Op::PunchScale, true);
    Replace(object, detail::Op::ShakeScale, true);
    // Takes the time before the amount, the reverse of Tween::PunchScale.
    TweenHandle h = Tween::ShakeScale(object, time, amount);
    Tag(h);
    return h;
}

int Stop(Transform& object) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return 0;
    detail::Store& s = sys->GetStore();
    // The count includes scale effects that were completed rather than killed.
    return s.ForTarget(object.Id(), [&](std::uint32_t slot) {
        detail::Record& r = s.R(slot);
        if (!r.hashDriven) return false;
        // A scale effect stopped half-way would leave the object resized.
        if (IsScaleEffect(s.HotOf(r).op)) s.Complete(slot);
        else s.Kill(slot, detail::KillMode::Normal);
        return true;
    });
}

}  // namespace gulch::tween::hash
