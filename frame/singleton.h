#pragma once
// Scene singletons. Singleton<T> hands out the scene's one T: the live one it
// handed out before, else the one found in the scene (extra copies are
// destroyed), else a new object "(Singleton)<T's full name>" carrying a new T.
// After the application's quit notice nothing is handed out any more.
//
// Singleton<> (that is Singleton<void>) is the non-generic base holding the
// quit flag; C++ cannot give a class and a class template the same name.
// T's "full name" is its name as C++ writes it, namespaces included
// ("gulch::PoolManager"), see TypeFullName.
#include "frame/cached_behaviour.h"
#include "frame/template_type.h"
#include "frame/type_name.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"

#include <mutex>
#include <string>

namespace gulch {

template <typename T = void>
class Singleton;

template <>
class Singleton<void> : public CachedBehaviour {
    GULCH_OBJECT(Singleton, CachedBehaviour)
public:
    // Becomes true at the application's quit notice (any engine's, with or
    // without an enabled singleton) and stays so.
    static inline bool Quitting = false;

    // Sets Quitting.
    void OnApplicationQuit() override;

protected:
    Singleton() = default;
};

template <typename T>
class Singleton : public Singleton<void> {
    GULCH_TEMPLATE_OBJECT(Singleton, Singleton<void>)
public:
    // Keep the scene object alive across scene loads (editor-set).
    bool dontDestroyOnLoad = false;

    // The scene's single T, or nullptr once the application is quitting.
    static T* Instance();

    // Runs CachedBehaviour's creation step, keeps the object across loads if
    // asked, then OnAwake. It does not make this object the instance.
    void Awake() override {
        CachedBehaviour::Awake();
        if (dontDestroyOnLoad) Engine::Get().DontDestroyOnLoad(&GetSceneObject());
        OnAwake();
    }
    // Derived classes put their creation work here.
    virtual void OnAwake() {}

    static std::string TemplateTypeName() { return "Singleton<" + std::string(TypeShortName<T>()) + ">"; }
    static void DescribeType(reflect::TypeInfo::Builder<Singleton>& t) {
        t.Field("dontDestroyOnLoad", &Singleton::dontDestroyOnLoad);
    }

protected:
    Singleton() = default;

    // The instance handed out; empty until the first Instance() read, and again once destroyed.
    static inline Ref<T> _instance;
    // Guards the search-and-create; recursive so that T's creation step may read Instance().
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex m;
        return m;
    }
};

template <typename T>
T* Singleton<T>::Instance() {
    constexpr std::string_view name = TypeFullName<T>();
    if (Quitting) {
        log::Info("[{0}<{1}>] Instance will not be returned because the application is quitting.", "Singleton", name);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (T* live = _instance.Get()) return live;
    Engine& engine = Engine::Get();
    std::vector<T*> found = engine.FindObjectsOfType<T>();
    if (found.size() == 1) {
        _instance = found[0];
        return found[0];
    }
    if (found.size() > 1) {
        log::Info(
            "[{0}<{1}>] There should never be more than one {2} of type {3} in the scene, but {4} were found. "
            "The first instance found will be used, and all others will be destroyed.",
            "Singleton", name, "Singleton", name, found.size());
        for (std::size_t i = 1; i < found.size(); ++i) engine.Destroy(found[i]);
        _instance = found[0];
        return found[0];
    }
    log::Info("[{0}<{1}>] An instance is needed in the scene and no existing instances were found, so a new "
              "instance will be created.",
              "Singleton", name);
    SceneObject* holder = engine.CreateObject(fmt::format("({0}){1}", "Singleton", name));
    T* created = holder->AddComponent<T>();
    _instance = created;
    return created;
}

}  // namespace gulch
