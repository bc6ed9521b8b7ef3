#pragma once
// The animator engine system, the controller asset type and their set-up.
#include "platform/anim/animator_controller.h"
#include "platform/anim/animator.h"
#include "platform/scene/asset.h"
#include "platform/scene/engine.h"

#include <filesystem>
#include <vector>

namespace gulch {
namespace device {
class ContentReader;
}

// A shared animator controller, named after its file (content/animators/<name>.json).
class AnimatorControllerAsset final : public Asset {
    GULCH_OBJECT(AnimatorControllerAsset, Asset)
public:
    anim::ControllerHandle controller;
};

// Advances every enabled, active animator once per frame after the
// behaviours' Update (and before tweens), with the scaled frame time.
class AnimatorSystem final : public EngineSystem {
public:
    AnimatorSystem() { animators_.reserve(256); ticking_.reserve(256); }
    ~AnimatorSystem() override;
    int Priority() const override { return -50; }
    void Update(Engine& engine) override;

    void Register(Animator& a);
    void Unregister(Animator& a);
    std::size_t Count() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
    std::vector<Ref<Animator>> ticking_;
};

namespace anim {
// Adds the animator system to the engine.
AnimatorSystem* Install(Engine& engine);
// Registers one AnimatorControllerAsset per .json file in `folder`, named by
// the file's stem. Bad files are logged and skipped. Returns how many loaded.
int LoadControllerAssets(Engine& engine, const std::filesystem::path& folder);
// The same from the content folder `folder` ("animators") of a content reader.
int LoadControllerAssets(Engine& engine, const device::ContentReader& content, std::string_view folder);
}  // namespace anim

}  // namespace gulch
