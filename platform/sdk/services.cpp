#include "platform/sdk/services.h"

namespace gulch::sdk {

void ServicesSystem::Update(Engine& engine) {
    services_.ads.Update(engine.GetTime().unscaledDeltaTime);
    // The stand-ins answer within the frame they were asked in, as a quick device would: their
    // callbacks still run on their own threads and only set flags, but every answer is in by
    // the next frame, so the same script and seed give the same run however loaded the machine.
    services_.ads.WaitForCallbacks();
    services_.social.WaitForCallbacks();
    services_.analytics.WaitForCallbacks();
    services_.review.WaitForCallbacks();
}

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
