#pragma once
// InputField: a one-line text entry. A tap focuses it; typed text goes to the
// focused field (ui::TypeText); submitting or tapping elsewhere ends the edit.
#include "platform/scene/callback_list.h"
#include "platform/ui/selectable.h"

#include <string_view>

namespace gulch {

class InputField : public Selectable {
    GULCH_OBJECT(InputField, Selectable)
public:
    std::string text;
    // Most characters (UTF-8 code points) kept; 0 = no limit.
    static constexpr int kMaxCharacterLimit = 100000;
    int characterLimit = 0;  // 0 = no limit [Limit: 0..kMaxCharacterLimit]
    // Shows `text`.
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // Called with the text after every change.
    TypedCallbackList<std::string> onValueChanged;
    // Called with the text when an edit ends.
    TypedCallbackList<std::string> onEndEdit;

    const std::string& GetText() const { return text; }
    // Cuts to the limit; notifies when the text changed.
    void SetText(std::string t);
    bool IsFocused() const;
    // Gives it the typed text.
    void ActivateInputField();
    // Ends the edit (onEndEdit) if it was focused.
    void DeactivateInputField();

    void Sync() override;
    void Awake() override;
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

private:
    void UpdateVisuals();
    std::string lastNotified_;
};

namespace ui {
// Appends typed text to the focused field; false when none is focused.
bool TypeText(std::string_view utf8);
// Removes the last character of the focused field.
bool TypeBackspace();
// Ends the focused field's edit (the Enter key).
bool SubmitText();
// The focused field, or nullptr.
InputField* FocusedInputField();
}  // namespace ui

}  // namespace gulch
