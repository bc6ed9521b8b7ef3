/*
 * Drives one store of tween records from the engine's frame callbacks, handing each pass its
 * scaled and unscaled time. The static calls reach a store through g_current, which Install and
 * BeginFrame set.
 */
#include "platform/tween/tween_system.h"

#include "platform/scene/engine.h"
#include "platform/tween/store.h"

namespace gulch::tween {
namespace {
TweenSystem* g_current = nullptr;
}

TweenSystem::TweenSystem() : store_(std::make_unique<detail::Store>()) {}

TweenSystem::~TweenSystem() {
    if (g_current == this) g_current = nullptr;
}

TweenSystem* TweenSystem::Current() { return g_current; }

void TweenSystem::Reserve(std::size_t tweens) { store_->Reserve(tweens); }
std::size_t TweenSystem::Capacity() const { return store_->Capacity(); }

void TweenSystem::BeginFrame(Engine& e) {
    // With several engines, the static calls move to the one whose frame is beginning.
    g_current = this;
    store_->BeginFrame(e.GetTime().frameCount);
}

// Scaled and unscaled time are both dt in a physics step.
void TweenSystem::FixedStep(Engine&, float dt) { store_->Pass(UpdateKind::Fixed, dt, dt); }

void TweenSystem::Update(Engine& e) {
    const Time& t = e.GetTime();
    store_->Pass(UpdateKind::Normal, t.deltaTime, t.unscaledDeltaTime);
}

void TweenSystem::LateUpdate(Engine& e) {
    const Time& t = e.GetTime();
    store_->Pass(UpdateKind::Late, t.deltaTime, t.unscaledDeltaTime);
}

TweenSystem& Install(Engine& engine) {
    TweenSystem* s = engine.GetSystem<TweenSystem>();
    if (!s) {
        s = engine.AddSystem(std::make_unique<TweenSystem>());
        // A new store gets the frame count now rather than at the next BeginFrame.
        s->GetStore().BeginFrame(engine.GetTime().frameCount);
    }
    g_current = s;
    return *s;
}

}  // namespace gulch::tween
