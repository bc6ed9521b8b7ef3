#pragma once
// LevelSelector: one numbered button per level ("01", "02", ...), each a copy of the button
// template under `_parent`; pressing one loads its level (LevelLoaderButton).
#include "platform/scene/scene_object.h"

#include <string>

namespace gulch {

class LevelLoaderButton : public Behaviour {
    GULCH_OBJECT(LevelLoaderButton, Behaviour)
public:
    int Index = 0;  // the level it loads

    // Sets the first text label among its children.
    void SetText(std::string text);
    // Bound to its button: loads level Index.
    void OnClick();
};

class LevelSelector : public Behaviour {
    GULCH_OBJECT(LevelSelector, Behaviour)
public:
    Ref<LevelLoaderButton> _levelLoaderBtnTemplate;  // a template's button
    Ref<Transform> _parent;                          // where the buttons are made

    // "D2": at least two digits (1 -> "01", 12 -> "12").
    static std::string Label(int levelNumber);

    void Start() override;
};

}  // namespace gulch
