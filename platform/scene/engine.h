#pragma once
// Engine: owns the scene objects, runs the frame loop, and hosts the systems.
// One engine is current at a time (tests make their own); game code reaches it
// through Engine::Get().
#include "platform/routine/routine.h"
#include "platform/scene/asset.h"
#include "platform/scene/engine_system.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/slot_list.h"
#include "platform/scene/time.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gulch {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current();

    // ---- the frame ----
    // Advances one frame of `dt` seconds (see "One frame" in DESIGN.md).
    void Step(float dt);
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Scheduler& Routines() { return scheduler_; }
    // Times the frame's parts (see FrameProbe); null stops. Not owned.
    void SetProbe(FrameProbe* probe) { probe_ = probe; }
    // Jobs other threads post run at the start of the next frame. Threads capture this
    // reference on the main thread; it lives as long as the engine (its systems, and the
    // threads they own, are stopped first).
    MainThreadQueue& MainThread() { return mainThread_; }

    // ---- objects ----
    // Creates an object (active) under `parent` or at the root of the active scene.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` (a template or a live object): every component's
    // declared fields, references inside the copied tree remapped to the copy.
    // Creation calls run at once, in execution order.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool keepWorldPose = false);
    SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    // Destroys at the end of the frame (children too). Components can be destroyed alone.
    void Destroy(Object* object);
    // Destroys at once (tests, tools, loaders).
    void DestroyImmediate(SceneObject* object);
    void DontDestroyOnLoad(SceneObject* object);

    // ---- templates ----
    // A stored object tree outside the running scene: no lifecycle calls run on it.
    SceneObject* CreateTemplate(std::string name, Transform* parent = nullptr);
    SceneObject* FindTemplate(std::string_view name) const;

    // ---- shared assets ----
    AssetRegistry& Assets() { return assets_; }

    // ---- scenes ----
    // A builder creates the scene's objects; a validator (optional) checks the
    // scene can be built before the current one is torn down.
    using SceneBuilder = std::function<bool(Engine&, std::string& error)>;
    using SceneValidator = std::function<bool(std::string& error)>;
    void RegisterScene(std::string name, SceneBuilder build, SceneValidator validate = {});
    bool HasScene(std::string_view name) const;
    // Loads at the end of this frame, replacing every object not kept across loads.
    bool LoadScene(std::string_view name);
    // Loads now (start-up, tests). False (and the current scene untouched) on error.
    bool LoadSceneNow(std::string_view name, std::string* error = nullptr);
    const std::string& ActiveSceneName() const { return activeScene_; }
    std::uint64_t SceneLoadCount() const { return sceneLoads_; }

    // ---- finding ----
    // Roots of the running world (active scene, then objects kept across loads).
    std::vector<SceneObject*> RootObjects() const;
    // First active object with that name, or a path "A/B/C" from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    // Same, including inactive objects.
    SceneObject* FindIncludingInactive(std::string_view nameOrPath) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) { found = t; return false; }
            return true;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    std::size_t ObjectCount() const;

    // ---- systems ----
    template <typename T>
    T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        AddSystemImpl(std::move(s));
        return raw;
    }
    template <typename T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // ---- application notices ----
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool IsQuitting() const { return quitting_; }
    // Runs at every engine's quit notice, before the behaviours hear it, whether or not
    // any behaviour is enabled to hear it (process-wide flags of the game floor).
    static void AddQuitHook(void (*hook)());

    // ---- internal (components and scene objects call these) ----
    void OnComponentAttached(Component* c);
    void SetActiveInternal(SceneObject& o, bool active);
    // Moves a root object (and its tree) into another slot: the scene loader
    // stages objects as templates, then moves them into the active scene.
    void MoveRootToSlot(SceneObject& root, SceneSlot slot);
    // Makes every child of `holder` a root of `slot`, in order and keeping world poses, as
    // MoveRootToSlot would one by one, but in time linear in the number of children.
    void MoveChildrenToSlot(SceneObject& holder, SceneSlot slot);
    // Keeps root lists, scene slots and effective activity right after SetParent.
    void OnReparented(SceneObject& o, Transform* oldParent);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void AddInvoke(Behaviour& b, std::string_view op, float delay, float repeat);
    void CancelInvoke(Behaviour& b, std::string_view op);
    bool IsInvoking(const Behaviour& b, std::string_view op) const;
    // Batch: creation calls are collected and run in execution order at the end.
    void BeginBatch();
    void EndBatch();
    void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& f) const;

private:
    // Files a parentless object under `slot` and queues the creation calls its tree is owed.
    void AdoptRoot(SceneObject& root, SceneSlot slot);
    struct SceneDef {
        SceneBuilder build;
        SceneValidator validate;
    };
    struct PendingInvoke {
        Ref<Behaviour> target;
        std::string op;
        double due;
        float repeat;
        bool cancelled;
    };

    void AddSystemImpl(std::unique_ptr<EngineSystem> s);
    void RunAwake(Behaviour& b);
    void RunEnable(Behaviour& b);
    void RunDisable(Behaviour& b);
    void ActivateTree(SceneObject& o, bool active);
    void ProcessStarts();
    void ProcessDestroyQueue();
    void DestroyNow(SceneObject& o);
    void DestroyRoots(SceneSlot slot);
    void DestroyComponentNow(Component& c);
    void Unregister(Behaviour& b);
    void RunInvokes();
    void MergeNewBehaviours();
    static std::uint8_t HookListsOf(const Behaviour& b);
    void UnloadActiveScene();
    SceneObject* NewObject(std::string name, Transform* parent, SceneSlot slot);
    // The roots of `slot` in order (holes squeezed out first).
    const std::vector<SceneObject*>& RootsOf(SceneSlot slot) const;
    void AddRootEntry(SceneObject& o, SceneSlot slot);
    void RemoveRootEntry(SceneObject& o);
    SceneObject* FindIn(std::string_view nameOrPath, bool includeInactive) const;

    Time time_;
    Scheduler scheduler_;
    AssetRegistry assets_;
    MainThreadQueue mainThread_;  // before systems_: outlives the threads systems own
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    FrameProbe* probe_ = nullptr;

    // One list per scene slot; removal is O(1), the holes go on the next read.
    mutable SlotList<SceneObject> roots_[3];
    // ForEachComponent's copies of the root list, one per nesting depth, kept between calls
    // (a deque: a deeper walk adding one leaves the outer walks' copies where they are).
    mutable std::deque<std::vector<SceneObject*>> walkRoots_;
    mutable std::size_t walkDepth_ = 0;
    // Every behaviour, then those whose class declares each per-frame hook
    // (physics step, each frame, after update): all sorted by (order,
    // sequence), null = removed. Each behaviour keeps its index in each list.
    enum List { kApplicationList, kFixedList, kUpdateList, kLateList, kListCount };
    std::vector<Behaviour*> lists_[kListCount];
    std::vector<Behaviour*> newBehaviours_;  // merged in before the next pass
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> batchAwake_;
    // Creation passes being run by EndBatch, innermost last (an Awake may
    // instantiate, which runs a pass of its own at once).
    std::vector<std::vector<Behaviour*>> awakePasses_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<PendingInvoke> invokes_;
    std::map<std::string, SceneDef, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::uint64_t sceneLoads_ = 0;
    std::uint64_t sequence_ = 0;
    int batchDepth_ = 0;
    int passDepth_ = 0;  // inside a walk of the lists: their indices must not move
    bool behavioursDirty_ = false;
    bool quitting_ = false;
};

}  // namespace gulch
