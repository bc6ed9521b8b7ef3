/*
 * Carries a goods item through its motions with tweens: out of a resource, into a pile or into a
 * target, with the end of a flight into a target returning it to the pool. The root is what
 * holders parent and place, while the visual child plays the offsets and turns, so the root can
 * already sit in its slot while the picture is still flying there. A touch by the player runs
 * OnTriggerEnter, Collect and GotoTarget, and the flight's completion calls Release. Motions that
 * may be cut short share CachedID, so they are killed by that id before the root gets a new goal.
 */
#include "goods/collectible.h"

#include "frame/constants.h"
#include "frame/helper.h"
#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/feedback.h"
#include "goods/ui_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/core/random.h"
#include "platform/physics/collider_components.h"
#include "platform/tween/tween.h"
#include "player/player_controller.h"

namespace gulch {

GULCH_DEFINE(Collectible) {
    t.Field("_collectibleType", &Collectible::_collectibleType);
    t.Field("collectibleUI", &Collectible::collectibleUI);
    t.Field("_collider", &Collectible::_collider);
    t.Field("isTriggered", &Collectible::isTriggered);
    t.Field("CachedID", &Collectible::CachedID);
    t.Field("_audioSource", &Collectible::_audioSource);
    t.Field("dropLayoutRotation", &Collectible::dropLayoutRotation);
    t.Field("count", &Collectible::count);
    t.Op("Collect", &Collectible::Collect);
    t.Op("CollectMoney", &Collectible::CollectMoney);
    t.Op("TweenMoney", &Collectible::TweenMoney);
    t.Op("SpawnToLayout", &Collectible::SpawnToLayout);
    t.Op("SpawnFromResource", &Collectible::SpawnFromResource);
}
GULCH_DEFINE(Money) {}
GULCH_DEFINE(Wood) {}

namespace {
// Null when there is no player; Collect and CollectMoney then end in Release instead of a flight.
Transform* PlayerTransform() {
    PlayerController* p = Manager::PlayerController();
    return p ? &p->GetTransform() : nullptr;
}
}  // namespace

Vec3 RandomInsideUnitSphere() {
    for (;;) {
        Vec3 p(random::Range(-1.f, 1.f), random::Range(-1.f, 1.f), random::Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Transform* Collectible::Visual() const {
    Transform& t = GetTransform();
    return t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
}

void Collectible::SetColliderEnabled(bool on) {
    if (Collider* c = _collider.Get()) c->SetEnabled(on);
}

// The id and the landing rotation are known at creation: a pool hands an item
// out and its holder moves it in the same frame, before its first frame runs,
// so waiting for Start would give every fresh item the tween id 0.
void Collectible::Awake() {
    PooledObject::Awake();
    CachedID = GetInstanceID();
    // The two guns rest turned in a pile, the other kinds unrotated. DropToLayout applies this
    // pose to the visual child when its spin ends.
    bool turned = _collectibleType == CollectibleType::Revolver || _collectibleType == CollectibleType::Shotgun;
    dropLayoutRotation = turned ? QuatFromEuler({0.f, 90.f, 90.f}) : Quat(1, 0, 0, 0);
}

void Collectible::Start() {
    CachedID = GetInstanceID();
}

void Collectible::OnTriggerEnter(Collider& other) {
    if (isTriggered || !other.CompareTag(Tags::PLAYER)) return;
    // Set before Collect, so another trigger enter during the flight cannot add the item to the
    // counters twice. It is cleared when the item is spawned again.
    isTriggered = true;
    Collect();
}

void Collectible::Collect() {
    SetColliderEnabled(false);
    GotoTarget(PlayerTransform());
    if (UIManager* ui = Manager::UIManager()) ui->OnCollectCollectible(this);
}

void Collectible::SpawnFromResource(Vec3 source) {
    Transform& root = GetTransform();
    root.SetParent(nullptr);
    isTriggered = false;
    root.SetPosition(source + Vec3(0, 2, 0));
    root.SetEulerAngles({0.f, float(Helper::RandomInt(0, 360)), 0.f});
    root.SetLocalScale(Vec3(0.5f));
    // Scatters up to 2.5 units around the source, then fixes the height at 1. A source of (10, 0,
    // 4) and a random point of (0.4, 0.2, -0.6) land at (11, 1, 2.5).
    Vec3 landing = source + 2.5f * RandomInsideUnitSphere();
    landing.y = 1.f;
    Transform* visual = Visual();
    if (visual) visual->SetLocalRotation(Quat(1, 0, 0, 0));
    // The turn is relative to the identity set just above. 450 is one full turn plus 90 degrees,
    // so wood ends on its side, while 360 brings the other kinds back upright.
    const float turn = _collectibleType == CollectibleType::Wood ? 450.f : 360.f;
    auto seq = Tween::Sequence();
    seq.SetTarget(this).SetId(CachedID);
    seq.Append(Tween::Jump(root, landing, 4.f, 1, 0.75f).OnComplete([this] { SetColliderEnabled(true); }));
    if (visual)
        seq.Join(Tween::LocalRotate(*visual, {0.f, 0.f, turn}, 0.75f, tween::RotateMode::FastBeyond360)
                     .SetRelative()
                     .SetEase(Ease::Linear));
    seq.Join(Tween::Scale(root, 1.f, 0.25f));
    // The idle loops wait for the landing because they write the same root the jump is moving.
    // They bob between heights 1 and 1.4 and never end by themselves; a kill by CachedID stops
    // them.
    seq.OnComplete([this] {
        SetColliderEnabled(true);
        Transform& r = GetTransform();
        Tween::MoveAxis(r, 1, 0.4f, 0.8f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, tween::LoopType::Yoyo)
            .SetId(CachedID);
        Tween::Rotate(r, {0.f, 360.f, 0.f}, 2.f, tween::RotateMode::FastBeyond360).SetRelative()
            .SetEase(Ease::Linear).SetLoops(-1, tween::LoopType::Restart).SetId(CachedID);
    });
}

void Collectible::GotoTarget(Transform* target) {
    // The endless bob and spin would otherwise keep writing the root during the flight. The visual
    // child is recentred as well, since a killed drop can leave it away from its root.
    Tween::Kill(CachedID);
    if (Transform* visual = Visual()) visual->SetLocalPosition(Vec3(0.f));
    if (!target) {
        Release();
        return;
    }
    GetTransform().SetParent(target);
    Feedback::Vibrate();
    Feedback::PlayAudio(_audioSource.Get());
    // Being speed-based, 20 is units per second: a start 10 local units away takes 0.5 s. The goal
    // is local to the target, so the item follows a target that moves.
    Tween::LocalMove(GetTransform(), {0, 1, 0}, 20.f).SetSpeedBased().OnComplete([this] { Release(); });
}

void Collectible::CollectMoney() {
    SetColliderEnabled(false);
    // The counters are credited before the player is looked up, so the units count even if the
    // item is then released without a hop.
    if (UIManager* ui = Manager::UIManager()) ui->OnCollectCollectible(this);
    Transform* player = PlayerTransform();
    if (!player) {
        Release();
        return;
    }
    GetTransform().SetParent(player);
    Tween::LocalJump(GetTransform(), {0, 1, 0}, 2.f, 1, 0.2f).OnComplete([this] { Release(); });
}

// Prepares the item as GotoTarget does, but always takes 0.2 s whatever the distance, and makes no
// sound or vibration.
void Collectible::JumpToTarget(Transform* target) {
    Tween::Kill(CachedID);
    if (Transform* visual = Visual()) visual->SetLocalPosition(Vec3(0.f));
    if (!target) {
        Release();
        return;
    }
    GetTransform().SetParent(target);
    Tween::LocalJump(GetTransform(), {0, 1, 0}, 8.f, 1, 0.2f).OnComplete([this] { Release(); });
}

void Collectible::DropToLayout(Vec3 spawnPosition, bool enableCollider) {
    SetColliderEnabled(false);
    Transform* visual = Visual();
    if (!visual) return;
    // The root must already be in its final slot. Only the visual child is moved out to the spawn
    // point, and its jump to local zero brings it back onto the root.
    visual->SetPosition(spawnPosition + Vec3(0, 1, 0));
    Tween::LocalJump(*visual, Vec3(0.f), 1.f, 1, 0.35f)
        .SetId(CachedID)
        .OnStart([visual] { visual->GetSceneObject().SetActive(true); })
        .OnComplete([this, enableCollider] { SetColliderEnabled(enableCollider); });
    Tween::LocalRotate(*visual, {0.f, 0.f, -720.f}, 0.35f, tween::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetId(CachedID)
        .OnComplete([this] {
            if (Transform* v = Visual()) v->SetLocalRotation(dropLayoutRotation);
        });
}

void Collectible::TweenMoney() {
    if (Transform* visual = Visual())
        Tween::LocalRotate(*visual, {0.f, 0.f, -720.f}, 0.75f, tween::RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Vec3 p = RandomInsideUnitSphere();
    Tween::LocalJump(GetTransform(), {p.x, 0.f, p.z}, 3.f, 1, 0.75f).OnComplete([this] { Release(); });
}

void Collectible::SpawnToLayout(bool colliderEnable) { SetColliderEnabled(colliderEnable); }

void Collectible::OnObjectSpawn() {
    isTriggered = false;
    GetSceneObject().SetActive(true);
}

void Collectible::OnObjectRelease() { GetSceneObject().SetActive(false); }

void Collectible::Release() {
    if (PoolManager* pools = PoolManager::Instance()) pools->ReturnToPoolByName(this);
}

}  // namespace gulch
