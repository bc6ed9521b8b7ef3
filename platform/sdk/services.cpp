#include "platform/sdk/services.h"

namespace gulch::sdk {

void ServicesSystem::Update(Engine& engine) { services_.ads.Update(engine.GetTime().unscaledDeltaTime); }

ServiceSet& Install(Engine& engine) {
    if (auto* existing = engine.GetSystem<ServicesSystem>()) return existing->Services();
    return engine.AddSystem(std::make_unique<ServicesSystem>(engine))->Services();
}

ServiceSet* Services() {
    Engine* e = Engine::Current();
    auto* system = e ? e->GetSystem<ServicesSystem>() : nullptr;
    return system ? &system->Services() : nullptr;
}

}  // namespace gulch::sdk
