/*
 * Fills a static table of the game's main behaviours once, in Awake, and answers lookups from it
 * afterwards. Each slot's rule gives a type name and a search area; SlotType turns the name into a
 * type and FirstOfType searches for it. The typed accessors and UpdateLayout read the table
 * through Find, so they see empty slots until Awake has run.
 */
#include "frame/manager.h"

#include "frame/pool_manager.h"
#include "platform/core/log.h"
#include "platform/layout/layout_system.h"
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

// Indexed by the value of Main, so rows must keep the enum's order. The assertion below checks
// only the count: two swapped rows would still compile and fill each other's slots.
constexpr SlotRule kRules[] = {
    {"GameController", false}, {"LevelController", false}, {"LayoutGroup", false},
    {"UIManager", false},      {"AudioManager", false},    {"PoolManager", false},
    {"CameraFollow", true},    {"PlayerController", true}, {"Train", true},
    {"BattleController", false},
};
static_assert(std::size(kRules) == static_cast<std::size_t>(Manager::Main::Count));

const reflect::TypeInfo* SlotType(Manager::Main which) {
    // Named directly so that linking the registry links the pools and the layouts.
    if (which == Manager::Main::PoolManager) return &PoolManager::StaticType();
    if (which == Manager::Main::Layout) return &LayoutGroup::StaticType();
    // Null when no type of that name is known; Awake then empties the slot.
    return reflect::TypeInfo::Find(kRules[static_cast<int>(which)].typeName);
}

Behaviour* FirstOfType(const reflect::TypeInfo& type, const SceneObject* below) {
    Behaviour* found = nullptr;
    auto test = [&](Component* c) {
        // IsA also accepts derived types. The test returns false once something is found, which
        // ends the loop over the children.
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
    // The range check also turns Main::Count, which has no slot, into nullptr.
    return i >= 0 && i < static_cast<int>(Main::Count) ? slots_[i].Get() : nullptr;
}

const char* Manager::TypeNameOf(Main which) {
    int i = static_cast<int>(which);
    return i >= 0 && i < static_cast<int>(Main::Count) ? kRules[i].typeName : "";
}

void Manager::UpdateLayout() {
    Behaviour* layout = Find(Main::Layout);
    // A refresher needs a layout to work on, so with an empty slot even a set refresher is passed
    // over and the system's pass runs.
    if (refresher_ && layout) {
        refresher_(*layout);
        return;
    }
    // The scheduled pass arranges every layout (piles, trays, carried stacks),
    // so bringing it forward is what "at once" means; a bare engine has only
    // the registry's own layout to arrange.
    LayoutSystem* system = Engine::Get().GetSystem<LayoutSystem>();
    if (system) {
        system->RunPass();
    } else if (auto* group = dynamic_cast<LayoutGroup*>(layout)) {
        group->Arrange();
    }
}

void Manager::SetLayoutRefresher(LayoutRefresher refresher) { refresher_ = refresher; }

void Manager::Awake() {
    Engine::Get().GetTime().targetFrameRate = 60;
    for (int i = 0; i < static_cast<int>(Main::Count); ++i) {
        auto which = static_cast<Main>(i);
        const reflect::TypeInfo* type = SlotType(which);
        // Assigned even when nothing is found, so a reload does not keep the previous scene's
        // behaviour in the slot.
        slots_[i] = type ? FirstOfType(*type, kRules[i].anywhere ? nullptr : &GetSceneObject()) : nullptr;
    }
    log::SetEnabled(logEnabled);
    // Read, changed and written back, so the settings not named here keep their values.
    save::Settings settings = save::DefaultStore().GetSettings();
    settings.format = save::Format::Json;
    settings.encrypt = false;
    save::DefaultStore().SetSettings(std::move(settings));
    extension = ".json";
}

}  // namespace gulch
