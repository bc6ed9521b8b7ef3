/*
 * Builds the level menu at run time: Start clones a template button for each level, and a click
 * hands the clone's index to LevelController, which stores it and restarts the scene. The number
 * of buttons is read once from LevelController::TotalLevels, so that controller's Awake must run
 * before this Start.
 */
#include "flow/level_selector.h"

#include "flow/level_controller.h"
#include "frame/manager.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"

#include <fmt/format.h>

namespace gulch {

GULCH_DEFINE(LevelLoaderButton) {
    t.Field("Index", &LevelLoaderButton::Index);
    t.Op("SetText", &LevelLoaderButton::SetText);
    t.Op("OnClick", &LevelLoaderButton::OnClick);
}

GULCH_DEFINE(LevelSelector) {
    t.Field("_levelLoaderBtnTemplate", &LevelSelector::_levelLoaderBtnTemplate);
    t.Field("_parent", &LevelSelector::_parent);
}

void LevelLoaderButton::SetText(std::string text) {
    if (Text* label = GetSceneObject().GetComponentInChildren<Text>(true)) label->SetText(std::move(text));
}

void LevelLoaderButton::OnClick() {
    if (LevelController* levels = Manager::LevelController()) levels->LoadLevel(Index);
}

std::string LevelSelector::Label(int levelNumber) { return fmt::format("{:02d}", levelNumber); }

void LevelSelector::Start() {
    LevelLoaderButton* templ = _levelLoaderBtnTemplate.Get();
    if (!templ) return;
    // Without a `_parent` the buttons go under the selector itself.
    Transform* parent = _parent.Get() ? _parent.Get() : &GetTransform();
    for (int i = 0; i < LevelController::TotalLevels; ++i) {
        SceneObject* copy = Engine::Get().Instantiate(templ->GetSceneObject(), parent);
        copy->SetName("Level_" + Label(i + 1));
        // Lets the template stay hidden in the scene while its copies show.
        copy->SetActive(true);
        if (auto* button = copy->GetComponent<LevelLoaderButton>()) {
            // The index counts from 0 and the label from 1: the third button loads level 2 and
            // reads "03".
            button->Index = i;
            button->SetText(Label(i + 1));
        }
    }
}

}  // namespace gulch
