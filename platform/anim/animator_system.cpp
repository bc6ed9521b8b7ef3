/*
 * Ticks the registered animators with the frame's delta time and turns a folder of JSON
 * controllers into assets. System and animator point at each other: registering sets both sides,
 * while unregistering or destroying the system clears the animator's pointer. The loader that
 * takes a filesystem path checks the folder, then hands over to the one that takes a content
 * reader.
 */
#include "platform/anim/animator_system.h"

#include "platform/anim/controller_json.h"
#include "platform/core/log.h"
#include "platform/core/slot_list.h"
#include "platform/device/content.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(AnimatorControllerAsset) {}

AnimatorSystem::~AnimatorSystem() {
    for (Animator* a : animators_) a->system_ = nullptr;
}

void AnimatorSystem::Register(Animator& a) {
    // Skips an animator held by this or another system, since its single slot_ can serve only one
    // list.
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
    // An animator destroyed by an earlier one's event yields null here; one registered during the
    // loop waits for the next Update.
    for (const Ref<Animator>& r : ticking_)
        if (Animator* a = r.Get(); a && a->IsActiveAndEnabled()) a->Tick(dt);
}

namespace anim {

AnimatorSystem* Install(Engine& engine) {
    if (auto* existing = engine.GetSystem<AnimatorSystem>()) return existing;
    return engine.AddSystem(std::make_unique<AnimatorSystem>());
}

int LoadControllerAssets(Engine& engine, const device::ContentReader& content, std::string_view folder) {
    int loaded = 0;
    for (const std::string& file : content.List(folder)) {
        if (!file.ends_with(".json")) continue;
        std::string name = folder.empty() ? file : std::string(folder) + "/" + file;
        ControllerResult r = LoadAnimatorController(content, name);
        if (!r) continue;  // already logged
        // Drops the five characters of ".json", so "walk.json" becomes "walk".
        auto* asset = engine.Assets().Create<AnimatorControllerAsset>(file.substr(0, file.size() - 5));
        if (!asset) continue;
        asset->controller = r.controller;
        ++loaded;
    }
    return loaded;
}

int LoadControllerAssets(Engine& engine, const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        log::Error("Animator controllers: cannot read folder '{}': {}", folder.string(),
                   ec ? ec.message() : "not a folder");
        return 0;
    }
    return LoadControllerAssets(engine, device::FolderContent(folder.string()), "");
}

}  // namespace anim
}  // namespace gulch
