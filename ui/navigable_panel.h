#pragma once
// NavigablePanel: a full-screen panel that keys and a gamepad can work as well as a pointer:
// up and down move a highlight over its interactable buttons (the highlighted one is drawn a
// little larger), submit presses it, back closes the panel when it may be closed. The window
// hands these inputs to the topmost open panel before they reach the joystick.
#include "platform/scene/scene_object.h"

#include <vector>

namespace gulch {

class Button;

class NavigablePanel : public Behaviour {
    GULCH_OBJECT(NavigablePanel, Behaviour)
public:
    static constexpr float kHighlightScale = 1.08f;

    bool closeOnBack = true;  // back hides the panel (victory and game over keep theirs)
    int selected = 0;         // index among the panel's interactable buttons

    // The open panel drawn on top (highest canvas sorting order), or nullptr.
    static NavigablePanel* Top();

    // Moves the highlight by `step` buttons (wrapping); false when it has no buttons.
    bool Move(int step);
    // Presses the highlighted button; false when there is none.
    bool Submit();
    // Hides the panel if it may be closed; false otherwise.
    bool Back();
    // The highlighted button, or nullptr.
    Button* Selected();

    void OnEnable() override;
    void LateUpdate() override;

private:
    std::vector<Button*> Buttons() const;
};

}  // namespace gulch
