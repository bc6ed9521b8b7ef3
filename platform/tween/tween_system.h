#pragma once
// The engine system that owns every tween record and advances them: normal
// tweens after the behaviours' updates, late ones after the after-update
// calls, fixed ones in each physics step. Install one per engine.
#include "platform/scene/engine_system.h"

#include <cstddef>
#include <memory>

namespace gulch {
class Engine;
}

namespace gulch::tween {

namespace detail { class Store; }

class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The system the static calls (Tween::...) use: the last one installed.
    static TweenSystem* Current();

    // Records ready for reuse before the pool has to grow (benchmarks, tuning).
    void Reserve(std::size_t tweens);
    std::size_t Capacity() const;

    void BeginFrame(Engine& e) override;
    void FixedStep(Engine& e, float dt) override;
    void Update(Engine& e) override;
    void LateUpdate(Engine& e) override;

    detail::Store& GetStore() { return *store_; }

private:
    std::unique_ptr<detail::Store> store_;
};

// Adds a tween system to `engine` (once) and makes it current.
TweenSystem& Install(Engine& engine);

}  // namespace gulch::tween
