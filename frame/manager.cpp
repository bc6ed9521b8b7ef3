#include "frame/manager.h"

#include "frame/pool_manager.h"
#include "platform/core/log.h"
#include "platform/save/save_store.h"
#include "platform/scene/engine.h"

namespace gulch {

GULCH_DEFINE(Manager) {
    t.Order(-10);
    t.Field("logEnabled", &Manager::logEnabled);
}

namespace {

struct SlotRule {
    const char* typeName;
    bool anywhere;  // in the whole scene rather than among the registry's children
};

constexpr SlotRule kRules[] = {
    {"GameController", false}, {"LevelController", false}, {"LayoutGroup", false},
    {"UIManager", false},      {"AudioManager", false},    {"PoolManager", false},
    {"CameraFollow", true},    {"PlayerController", true}, {"Train", true},
    {"BattleController", false},
};
static_assert(std::size(kRules) == static_cast<std::size_t>(Manager::Main::Count));

const reflect::TypeInfo* SlotType(Manager::Main which) {
    // PoolManager is named directly so that linking the registry links the pools.
    if (which == Manager::Main::PoolManager) return &PoolManager::StaticType();
    return reflect::TypeInfo::Find(kRules[static_cast<int>(which)].typeName);
}

Behaviour* FirstOfType(const reflect::TypeInfo& type, const SceneObject* below) {
    Behaviour* found = nullptr;
    auto test = [&](Component* c) {
        if (c->Type().IsA(type)) found = dynamic_cast<Behaviour*>(c);
        return found == nullptr;
    };
    if (below) {
        for (Behaviour* b : below->GetComponentsInChildren<Behaviour>())
            if (!test(b)) break;
    } else {
        Engine::Get().ForEachComponent(false, test);
    }
    return found;
}

}  // namespace

Behaviour* Manager::Find(Main which) {
    int i = static_cast<int>(which);
    return i >= 0 && i < static_cast<int>(Main::Count) ? slots_[i].Get() : nullptr;
}

const char* Manager::TypeNameOf(Main which) {
    int i = static_cast<int>(which);
    return i >= 0 && i < static_cast<int>(Main::Count) ? kRules[i].typeName : "";
}

void Manager::UpdateLayout() {
    Behaviour* layout = Find(Main::Layout);
    if (layout && refresher_) refresher_(*layout);
}

void Manager::SetLayoutRefresher(LayoutRefresher refresher) { refresher_ = refresher; }

void Manager::Awake() {
    Engine::Get().GetTime().targetFrameRate = 60;
    for (int i = 0; i < static_cast<int>(Main::Count); ++i) {
        auto which = static_cast<Main>(i);
        const reflect::TypeInfo* type = SlotType(which);
        slots_[i] = type ? FirstOfType(*type, kRules[i].anywhere ? nullptr : &GetSceneObject()) : nullptr;
    }
    log::SetEnabled(logEnabled);
    save::Settings settings = save::DefaultStore().GetSettings();
    settings.format = save::Format::Json;
    settings.encrypt = false;
    save::DefaultStore().SetSettings(std::move(settings));
    extension = ".json";
}

}  // namespace gulch
