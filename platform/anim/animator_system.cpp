#include "platform/anim/animator_system.h"

#include "platform/anim/controller_json.h"
#include "platform/core/log.h"
#include "platform/core/slot_list.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(AnimatorControllerAsset) {}

AnimatorSystem::~AnimatorSystem() {
    for (Animator* a : animators_) a->system_ = nullptr;
}

void AnimatorSystem::Register(Animator& a) {
    if (a.system_) return;
    a.system_ = this;
    SlotListAdd(animators_, a, &Animator::slot_);
}

void AnimatorSystem::Unregister(Animator& a) {
    if (a.system_ != this) return;
    SlotListRemove(animators_, a, &Animator::slot_);
    a.system_ = nullptr;
}

void AnimatorSystem::Update(Engine& engine) {
    const float dt = engine.GetTime().deltaTime;
    // Events may create or destroy animators: walk a snapshot of references.
    ticking_.assign(animators_.begin(), animators_.end());
    for (const Ref<Animator>& r : ticking_)
        if (Animator* a = r.Get(); a && a->IsActiveAndEnabled()) a->Tick(dt);
}

namespace anim {

AnimatorSystem* Install(Engine& engine) {
    if (auto* existing = engine.GetSystem<AnimatorSystem>()) return existing;
    return engine.AddSystem(std::make_unique<AnimatorSystem>());
}

int LoadControllerAssets(Engine& engine, const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        log::Error("Animator controllers: cannot read folder '{}': {}", folder.string(), ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& f : files) {
        ControllerResult r = LoadAnimatorController(f);
        if (!r) continue;  // already logged
        auto* asset = engine.Assets().Create<AnimatorControllerAsset>(f.stem().string());
        if (!asset) continue;
        asset->controller = r.controller;
        ++loaded;
    }
    return loaded;
}

}  // namespace anim
}  // namespace gulch
