#pragma once
// PoolManager: the scene's object pools. Goods items and count pop-ups come
// from pools keyed by their PooledObjectSO's name, bullets from pools keyed by
// one byte (the index in scriptablePooledObjects, see PoolTypes), bullet
// shells from a pool of their own. Nothing pooled is made or destroyed per
// use: a pool makes an object only when it holds no free one. A pool never
// places, parents or turns what it hands out; callers do.
//
// Pool settings, by family:        collection check, initial room, most free objects held
//   byte-keyed                     off,              50,           1000
//   name-keyed                     on,               10,           10000
//   shells                         on,               10,           10000
#include "frame/object_pool.h"
#include "frame/pooled_object.h"
#include "frame/singleton.h"
#include "platform/render/scene/particle_system.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gulch {

class PoolManager : public Singleton<PoolManager> {
    GULCH_OBJECT(PoolManager, Singleton<PoolManager>)
public:
    // Editor-set.
    std::vector<Ref<PooledObjectSO>> scriptablePooledObjects;      // byte key = index (fewer than 256)
    std::vector<Ref<PooledObjectSO>> scriptablePooledObjectsBySO;  // keyed by asset name
    std::vector<Ref<PooledObjectSO>> collectibleSO;                // goods item of each CollectibleType
    Ref<ParticleSystem> bulletShellTemplate;                       // the shell effect's template

    // The shell pool, used directly by weapons: Get shows a shell's object,
    // Release hides it. Weapons play and stop the effect themselves.
    ObjectPool<ParticleSystem> bulletShell;

    // An object from the byte-keyed pool `id` (its OnObjectSpawn has run), or nullptr without such a pool.
    PooledObject* GetFromPool(std::uint8_t id);
    // An object from the pool named after the asset, or nullptr without such a pool.
    PooledObject* GetFromPool(const Ref<PooledObjectSO>& so);
    // Releases the object to the byte-keyed pool of its id; nothing without such a pool.
    void ReturnToPool(PooledObject* pooledObject);
    // Releases the object to the pool named like its scene object; nothing without such a pool.
    void ReturnToPoolByName(PooledObject* pooledObject);
    // Adds a name-keyed pool for the asset: copies are renamed to the asset's
    // name, so that ReturnToPoolByName finds the pool again.
    void CreateObjectPool(const Ref<PooledObjectSO>& pooledObjectSo);

    // The pools, for inspection (nullptr when there is none).
    const ObjectPool<PooledObject>* PoolOf(std::uint8_t id) const;
    const ObjectPool<PooledObject>* PoolOf(std::string_view assetName) const;

    // Builds the byte-keyed pools, the name-keyed pools and the shell pool.
    void OnAwake() override;

private:
    std::map<std::uint8_t, ObjectPool<PooledObject>> _pools;
    std::map<std::string, ObjectPool<PooledObject>, std::less<>> _soPool;
};

}  // namespace gulch
