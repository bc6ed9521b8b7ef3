#pragma once
// Resources: trees, berry bushes and hay fields that cutters strike. Each
// stroke changes the look (CutCallback), bursts chips at the struck slice,
// punches the scale and, when the player cuts, drops `resourceQty` goods
// items around it. The `defaultCount`-th stroke fells it: its collider goes
// off (cutters no longer see it) and the player's cowboy moves on. Every
// stroke restarts the regrowth call, so `growTime` seconds after the last
// stroke the resource pops back whole, felled or only half cut.
//
// States: standing (count 0), cut (0 < count < defaultCount), felled
// (count == defaultCount, isCutted, collider off). A stroke on a felled
// resource only sets isCutted again.
#include "frame/cached_behaviour.h"
#include "frame/pooled_object.h"
#include "platform/reflect/codec.h"
#include "platform/tween/tween.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gulch {

class AudioSource;
class Collider;
class ParticleSystem;
class Store;

// The kind of a resource; cutters index their tools and pick their cutting
// clip ("Tree", "Berry", "HayFarm") by it.
enum class ResourceType : std::int32_t { Tree = 0, Berry = 1, HayFarm = 2 };
const char* ResourceTypeName(ResourceType type);

class Resource : public CachedBehaviour {
    GULCH_OBJECT(Resource, CachedBehaviour)
public:
    ResourceType _ResourceType = ResourceType::Tree;
    Ref<PooledObjectSO> collectibleSO;     // the goods item a stroke drops
    Ref<Collider> _collider;               // off while felled
    int resourceQty = 1;                   // items per stroke [>= 0]
    int count = 0;                         // strokes since it was last whole
    int defaultCount = 3;                  // strokes that fell it [>= 1]
    float growTime = 10.f;                 // seconds from the last stroke to regrowth
    std::vector<Ref<Transform>> _Slices;   // slice i goes at stroke i (at least defaultCount)
    Ref<ParticleSystem> gibletEffect;      // chips, moved to the struck slice
    bool isCutted = false;                 // felled, not yet grown back
    int CachedInstanceID = 0;
    Ref<Store> _Store;                     // optional: the store it belongs to
    Ref<AudioSource> _audioSource;         // stroke sound

    void Awake() override;

    // One stroke; the player's strokes drop items (spawnCollectible).
    virtual void OnCutResource(bool spawnCollectible);
    // Cancels the pending regrowth and regrows now, exactly as a regrowth does.
    void InstantGrow();
    // Id of the regrowth call: the instance id in decimal digits + "GrowResource".
    const std::string& GrowTweenId() const { return growId_; }

protected:
    Resource() = default;
    // What a stroke does to the look (before count rises).
    virtual void CutCallback() {}
    // What regrowth does to the look.
    virtual void GrowCallback() {}

private:
    void RestartRegrowth();
    void Regrow();
    void DropGoods(const Vec3& at);

    std::string growId_;
    tween::TweenHandle punch_;
};

// A resource that loses one slice per stroke (trees, berry bushes).
class DeathTree : public Resource {
    GULCH_OBJECT(DeathTree, Resource)
protected:
    void CutCallback() override;
    void GrowCallback() override;
};

// A hay field: its block of hay sinks at the first stroke and rises back on regrowth.
class HayFarm : public Resource {
    GULCH_OBJECT(HayFarm, Resource)
public:
    static constexpr float kCutHeight = -1.875f;

    Ref<Transform> group;  // the block of hay
    Vec3 initPos{0.f};     // group's local position on the first frame

    HayFarm() { _ResourceType = ResourceType::HayFarm; }
    void Start() override;

protected:
    void CutCallback() override;
    void GrowCallback() override;
};

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<ResourceType> {
    static constexpr std::array<const char*, 3> names{"Tree", "Berry", "HayFarm"};
};
}  // namespace gulch::reflect
