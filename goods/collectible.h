#pragma once
// Collectible: a pooled goods item, the visible token of `count` units of its
// kind that flies between holders (what the player owns lives in the counters,
// what a pile holds lives in its list). Its root carries the trigger collider
// and is placed by the holder; its first child, the visual child, performs the
// landings and spins. Every motion of an item runs under its own tween id
// (CachedID) where it can be interrupted.
#include "frame/pooled_object.h"
#include "goods/collectible_type.h"
#include "platform/core/math.h"

namespace gulch {

class AudioSource;
class Collider;

class Collectible : public PooledObject {
    GULCH_OBJECT(Collectible, PooledObject)
public:
    CollectibleType _collectibleType = CollectibleType::Coin;
    Ref<PooledObjectSO> collectibleUI;  // the count pop-up of this kind
    Ref<Collider> _collider;            // the pick-up trigger
    bool isTriggered = false;           // touched by the player once already
    int CachedID = 0;                   // instance number: the id of its own tweens
    Ref<AudioSource> _audioSource;      // plays as it flies into the player
    Quat dropLayoutRotation{1, 0, 0, 0};
    // Units it stands for. Not reset by the pool: givers set it when they care.
    int count = 1;

    // The visual child (first child), or nullptr without children.
    Transform* Visual() const;

    // A loose drop from a resource: hops out, lands, then bobs and spins until picked up.
    void SpawnFromResource(Vec3 source);
    // Flies into the player and adds to the counters.
    void Collect();
    // Flies into a target (speed 20), then returns to the pool.
    void GotoTarget(Transform* target);
    // Adds to the counters and hops into the player.
    void CollectMoney();
    // Hops into a target (a queue's front slot), then returns to the pool.
    void JumpToTarget(Transform* target);
    // The visual child flies from a world position into the item's current place.
    void DropToLayout(Vec3 spawnPosition, bool enableCollider);
    // A short spinning hop near its parent's centre, then back to the pool.
    void TweenMoney();
    // Restored into a holder without motion.
    void SpawnToLayout(bool colliderEnable);
    void SetColliderEnabled(bool on);

    void OnObjectSpawn() override;
    void OnObjectRelease() override;
    void Release() override;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

protected:
    Collectible() = default;
};

// The two concrete item classes; the kind comes only from _collectibleType.
class Money final : public Collectible {
    GULCH_OBJECT(Money, Collectible)
};
class Wood final : public Collectible {
    GULCH_OBJECT(Wood, Collectible)
};

// A point inside the unit sphere (the engine's generator).
Vec3 RandomInsideUnitSphere();

}  // namespace gulch
