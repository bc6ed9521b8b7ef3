/*
 * Builds the pools when the manager awakes and routes objects between them and their callers. In
 * the two keyed families, a create lambda copies the kind's template and stamps the copy with its
 * pool's key: a byte in id, or the asset's name on the scene object. The return methods find the
 * pool again by that stamp alone. OnAwake clears both maps before filling them, so pools added
 * earlier through CreateObjectPool are lost.
 */
#include "frame/pool_manager.h"

#include "frame/extentions.h"
#include "platform/core/log.h"

namespace gulch {

GULCH_DEFINE(PoolManager) {
    t.Field("scriptablePooledObjects", &PoolManager::scriptablePooledObjects);
    t.Field("scriptablePooledObjectsBySO", &PoolManager::scriptablePooledObjectsBySO);
    t.Field("collectibleSO", &PoolManager::collectibleSO);
    t.Field("bulletShellTemplate", &PoolManager::bulletShellTemplate);
}

namespace {

constexpr std::size_t kByteKeyedCapacity = 50, kByteKeyedMax = 1000;
constexpr std::size_t kNamedCapacity = 10, kNamedMax = 10000;

// A copy of the kind's template; the component of the template's type on the copy.
PooledObject* CopyTemplate(const PooledObjectSO& so) {
    PooledObject* original = so.template_.Get();
    if (!original) {
        log::Error("Pooled object kind '{}' has no template", so.GetName());
        return nullptr;
    }
    SceneObject* copy = Engine::Get().Instantiate(original->GetSceneObject());
    // Looks up by the template's run-time type, so a derived kind is found as itself. A null
    // result makes the pool's Get return nullptr without running Spawn.
    auto* pooled = dynamic_cast<PooledObject*>(copy->GetComponent(original->Type()));
    if (!pooled) log::Error("The copy of '{}' carries no pooled object", so.GetName());
    return pooled;
}

void Spawn(PooledObject& o) { o.OnObjectSpawn(); }
// Runs on each release, even when the pool is full and drops the object, so a dropped one has had
// OnObjectRelease too.
void Despawn(PooledObject& o) { o.OnObjectRelease(); }

}  // namespace

void PoolManager::OnAwake() {
    _pools.clear();
    _soPool.clear();
    // A byte holds 0 to 255, and index 256 would wrap to key 0. With 300 kinds listed, the last 44
    // get no pool here.
    if (scriptablePooledObjects.size() > 256)
        log::Error("PoolManager: {} byte-keyed kinds; only the first 256 get a key", scriptablePooledObjects.size());
    for (std::size_t i = 0; i < scriptablePooledObjects.size() && i < 256; ++i) {
        // An empty entry still takes its key, so later kinds keep theirs; its pool's Get returns
        // nullptr.
        Ref<PooledObjectSO> so = scriptablePooledObjects[i];
        auto key = static_cast<std::uint8_t>(i);
        _pools.emplace(key, ObjectPool<PooledObject>(
                                [so, key]() -> PooledObject* {
                                    const PooledObjectSO* kind = so.Get();
                                    PooledObject* o = kind ? CopyTemplate(*kind) : nullptr;
                                    if (o) o->id = key;
                                    return o;
                                },
                                &Spawn, &Despawn, false, kByteKeyedCapacity, kByteKeyedMax));
    }
    for (const Ref<PooledObjectSO>& so : scriptablePooledObjectsBySO) CreateObjectPool(so);
    Ref<ParticleSystem> shell = bulletShellTemplate;
    bulletShell = ObjectPool<ParticleSystem>(
        [shell]() -> ParticleSystem* {
            const ParticleSystem* t = shell.Get();
            if (!t) {
                log::Error("PoolManager has no bullet shell template");
                return nullptr;
            }
            SceneObject* copy = Engine::Get().Instantiate(t->GetSceneObject());
            return copy->GetComponent<ParticleSystem>();
        },
        [](ParticleSystem& p) { Extentions::Show(p.GetSceneObject()); },
        [](ParticleSystem& p) { Extentions::Hide(p.GetSceneObject()); }, true,
        kNamedCapacity, kNamedMax);
}

void PoolManager::CreateObjectPool(const Ref<PooledObjectSO>& pooledObjectSo) {
    const PooledObjectSO* so = pooledObjectSo.Get();
    if (!so) {
        log::Error("PoolManager: an empty pooled object kind was listed");
        return;
    }
    // The name alone decides: a second asset of the same name gets no pool, and GetFromPool serves
    // it from the first one's.
    if (_soPool.count(so->GetName())) {
        log::Warning("PoolManager: pooled object kind '{}' is listed twice; its first pool is kept", so->GetName());
        return;
    }
    Ref<PooledObjectSO> kind = pooledObjectSo;
    _soPool.emplace(so->GetName(), ObjectPool<PooledObject>(
                                       [kind]() -> PooledObject* {
                                           const PooledObjectSO* k = kind.Get();
                                           PooledObject* o = k ? CopyTemplate(*k) : nullptr;
                                           if (o) o->GetSceneObject().SetName(k->GetName());
                                           return o;
                                       },
                                       &Spawn, &Despawn, true, kNamedCapacity, kNamedMax));
}

PooledObject* PoolManager::GetFromPool(std::uint8_t id) {
    auto it = _pools.find(id);
    return it == _pools.end() ? nullptr : it->second.Get();
}

PooledObject* PoolManager::GetFromPool(const Ref<PooledObjectSO>& so) {
    const PooledObjectSO* kind = so.Get();
    if (!kind) return nullptr;
    auto it = _soPool.find(kind->GetName());
    return it == _soPool.end() ? nullptr : it->second.Get();
}

// For byte-keyed objects only: a name-keyed one carries its template's id, which may match the key
// of an unrelated pool.
void PoolManager::ReturnToPool(PooledObject* pooledObject) {
    if (!pooledObject) return;
    auto it = _pools.find(pooledObject->id);
    if (it != _pools.end()) it->second.Release(pooledObject);
}

void PoolManager::ReturnToPoolByName(PooledObject* pooledObject) {
    if (!pooledObject) return;
    // Reads the scene object's present name, so an object renamed after Get no longer finds its
    // pool.
    auto it = _soPool.find(pooledObject->GetSceneObject().GetName());
    if (it != _soPool.end()) it->second.Release(pooledObject);
}

// The pointer survives adding pools, since map nodes do not move, but not the next OnAwake, which
// clears the map.
const ObjectPool<PooledObject>* PoolManager::PoolOf(std::uint8_t id) const {
    auto it = _pools.find(id);
    return it == _pools.end() ? nullptr : &it->second;
}

const ObjectPool<PooledObject>* PoolManager::PoolOf(std::string_view assetName) const {
    auto it = _soPool.find(assetName);
    return it == _soPool.end() ? nullptr : &it->second;
}

}  // namespace gulch
