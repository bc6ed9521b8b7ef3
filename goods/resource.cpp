/*
 * Runs a resource that is cut one stroke at a time, drops goods with each stroke and grows back
 * after a time without strokes. `count` is both the number of strokes taken and the index of the
 * next slice; OnCutResource hands it to the subclass through CutCallback before raising it. The
 * regrowth timer and InstantGrow both end in Regrow, which pops the scale up, calls GrowCallback
 * and resets the count. DeathTree shows its state by hiding slices, HayFarm by lowering a group.
 */
#include "goods/resource.h"

#include "battle/player_cowboy.h"
#include "frame/extentions.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/collectible.h"
#include "goods/store.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"
#include "platform/physics/collider_components.h"
#include "platform/render/scene/particle_system.h"
#include "player/player_controller.h"

namespace gulch {

GULCH_DEFINE(Resource) {
    t.Field("_ResourceType", &Resource::_ResourceType);
    t.Field("collectibleSO", &Resource::collectibleSO);
    t.Field("_collider", &Resource::_collider);
    t.Field("resourceQty", &Resource::resourceQty);
    t.Field("count", &Resource::count);
    t.Field("defaultCount", &Resource::defaultCount);
    t.Field("growTime", &Resource::growTime);
    t.Field("_Slices", &Resource::_Slices);
    t.Field("gibletEffect", &Resource::gibletEffect);
    t.Field("isCutted", &Resource::isCutted);
    t.Field("CachedInstanceID", &Resource::CachedInstanceID);
    t.Field("_Store", &Resource::_Store);
    t.Field("_audioSource", &Resource::_audioSource);
    t.Op("OnCutResource", &Resource::OnCutResource);
    t.Op("InstantGrow", &Resource::InstantGrow);
}
GULCH_DEFINE(DeathTree) {}
GULCH_DEFINE(HayFarm) {
    t.Field("group", &HayFarm::group);
    t.Field("initPos", &HayFarm::initPos);
}

namespace {
constexpr Vec3 kPunch{0.f, 0.15f, 0.f};
constexpr float kPunchSeconds = 0.4f;
constexpr float kPopSeconds = 0.5f;
}  // namespace

const char* ResourceTypeName(ResourceType type) {
    const auto& names = reflect::EnumNames<ResourceType>::names;
    const auto i = static_cast<std::size_t>(type);
    return i < names.size() ? names[i] : "Tree";
}

void Resource::Awake() {
    CachedBehaviour::Awake();
    CachedInstanceID = GetInstanceID();
    // The instance number makes the id unique, so killing this timer leaves those of other
    // resources running.
    growId_ = std::to_string(CachedInstanceID) + "GrowResource";
    if (Store* store = _Store.Get()) store->_Resources.emplace_back(this);
}

void Resource::OnCutResource(bool spawnCollectible) {
    // With a defaultCount of 3, strokes land at counts 0, 1 and 2, and the third finishes the
    // resource. Later strokes stop here, without goods or a new regrowth timer.
    if (count >= defaultCount) {
        isCutted = true;
        return;
    }
    // Each stroke starts the wait again, so growTime runs from the last one, and a resource cut
    // only in part grows back as well.
    RestartRegrowth();
    Vec3 at = CachedTransform->Position();
    // With fewer slices than strokes, the effect and the goods come from the resource's own
    // position.
    if (count >= 0 && count < static_cast<int>(_Slices.size()))
        if (const Transform* slice = _Slices[static_cast<std::size_t>(count)].Get()) at = slice->Position();
    if (ParticleSystem* fx = gibletEffect.Get()) fx->GetTransform().SetPosition(at);
    // Must run before count goes up: DeathTree hides the slice at the current count, the one whose
    // position was just read.
    CutCallback();
    if (ParticleSystem* fx = gibletEffect.Get()) fx->Play();
    if (AudioSource* s = _audioSource.Get()) s->Play();
    ++count;
    // The previous punch ends first (at the scale it started from), so quick
    // strokes never leave the resource bigger or smaller.
    if (punch_.IsActive()) punch_.Complete();
    punch_ = tween::Tween::PunchScale(*CachedTransform, kPunch, kPunchSeconds, 10, 1.f);
    // resourceQty is per stroke: 3 strokes at 2 each give 6 items in all.
    if (spawnCollectible)
        for (int i = 0; i < resourceQty; ++i) DropGoods(at);
    if (count == defaultCount) {
        if (Collider* c = _collider.Get()) c->SetEnabled(false);
        if (PlayerController* player = Manager::PlayerController())
            if (PlayerCowboy* cowboy = player->_PlayerCowboy.Get()) cowboy->CutResourceCallback(CachedTransform.Get());
        isCutted = true;
    }
}

void Resource::DropGoods(const Vec3& at) {
    PoolManager* pools = Manager::PoolManager();
    PooledObject* item = pools ? pools->GetFromPool(collectibleSO) : nullptr;
    // The goods item hops out of the struck slice and lands around it.
    if (auto* goods = dynamic_cast<Collectible*>(item)) goods->SpawnFromResource(at);
    else if (item) item->GetTransform().SetPosition(at);
}

void Resource::RestartRegrowth() {
    tween::Tween::Kill(growId_);
    // Ignoring the time scale lets the resource grow back while game time is slowed or stopped.
    tween::Tween::DelayedCall(growTime, [this] { Regrow(); }, /*ignoreTimeScale=*/true)
        .SetId(growId_)
        .SetTarget(this);
}

void Resource::Regrow() {
    // The punch writes the same scale as the pop below, so it is finished first.
    if (punch_.IsActive()) punch_.Complete();
    tween::Tween::Scale(*CachedTransform, Vec3(1.f), kPopSeconds)
        .SetFrom(Vec3(0.f))
        .SetEase(tween::Ease::OutBack)
        .OnComplete([this] {
            GrowCallback();
            // Reset only when the pop ends, so a fully cut resource refuses strokes during the 0.5
            // s it takes to grow.
            count = 0;
            if (Collider* c = _collider.Get()) c->SetEnabled(true);
            isCutted = false;
        });
}

void Resource::InstantGrow() {
    // Without this the pending timer would grow the resource a second time later.
    tween::Tween::Kill(growId_);
    Regrow();
}

void DeathTree::CutCallback() {
    // defaultCount may exceed the number of slices; the extra strokes then have nothing to hide.
    if (count < 0 || count >= static_cast<int>(_Slices.size())) return;
    if (Transform* slice = _Slices[static_cast<std::size_t>(count)].Get()) Extentions::Hide(slice->GetSceneObject());
}

void DeathTree::GrowCallback() {
    for (const Ref<Transform>& s : _Slices)
        if (Transform* slice = s.Get()) Extentions::Show(slice->GetSceneObject());
}

void HayFarm::Start() {
    // Read before a cut lowers the group, because GrowCallback moves it back to this position.
    if (const Transform* g = group.Get()) initPos = g->LocalPosition();
}

void HayFarm::CutCallback() {
    if (Transform* g = group.Get()) {
        Vec3 p = g->LocalPosition();
        // Sets a fixed height instead of subtracting from it, so further strokes leave the group
        // where the first one put it.
        p.y = kCutHeight;
        g->SetLocalPosition(p);
    }
}

void HayFarm::GrowCallback() {
    if (Transform* g = group.Get()) tween::Tween::LocalMove(*g, initPos, 0.35f).SetEase(tween::Ease::OutBack);
}

}  // namespace gulch
