/*
 * Edits the text of whichever field holds the focus, which is one reference shared by all fields.
 * Typing and backspace change a copy of the text and pass it to SetText, which cuts it, updates
 * the visuals and notifies if it differs from the last notified text. Sync sends values written
 * straight into the field down the same path. Submitting, focusing another field and disabling all
 * end an edit through DeactivateInputField.
 */
#include "platform/ui/input_field.h"

namespace gulch {

GULCH_DEFINE(InputField) {
    t.Field("text", &InputField::text);
    t.Field("characterLimit", &InputField::characterLimit).Limit(0, InputField::kMaxCharacterLimit);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Op("SetText", &InputField::SetText);
    t.Op("ActivateInputField", &InputField::ActivateInputField);
    t.Op("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {

Ref<InputField>& Focused() {
    static Ref<InputField> f;
    return f;
}

// Bytes after the first of a multi-byte character have the form 10xxxxxx: é is C3 A9, and A9 & C0
// is 80.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Keeps at most `limit` UTF-8 code points.
void CutToLimit(std::string& s, int limit) {
    if (limit <= 0) return;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // Cuts at the first byte of the character past the limit, so none is split: with limit 2,
        // "aéb" is cut at byte 3 and leaves "aé".
        if (count == limit) {
            s.resize(i);
            return;
        }
        ++count;
    }
}

}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    CutToLimit(text, characterLimit);
    // The initial text counts as already notified, so waking up doesn't fire onValueChanged.
    lastNotified_ = text;
    UpdateVisuals();
}

void InputField::SetText(std::string t) {
    CutToLimit(t, characterLimit);
    text = std::move(t);
    UpdateVisuals();
    if (text == lastNotified_) return;
    // Recorded before the callback runs, so a callback that sets the same text again doesn't
    // notify a second time.
    lastNotified_ = text;
    onValueChanged.Invoke(ArgFromValue(text));
}

void InputField::Sync() {
    if (text != lastNotified_) SetText(text);
    else UpdateVisuals();
    RefreshState();
}

void InputField::UpdateVisuals() {
    if (Text* t = textComponent.Get(); t && t->text != text) t->text = text;
    if (Graphic* p = placeholder.Get(); p && p->IsEnabled() != text.empty()) p->SetEnabled(text.empty());
}

bool InputField::IsFocused() const { return Focused().Get() == this; }

void InputField::ActivateInputField() {
    if (!IsInteractable() || IsFocused()) return;
    if (InputField* other = Focused().Get()) other->DeactivateInputField();
    Focused() = this;
}

void InputField::DeactivateInputField() {
    if (!IsFocused()) return;
    // Focus is released before the callback, so a nested call returns at once and onEndEdit isn't
    // repeated.
    Focused().Reset();
    onEndEdit.Invoke(ArgFromValue(text));
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

namespace ui {

InputField* FocusedInputField() { return Focused().Get(); }

bool TypeText(std::string_view utf8) {
    InputField* f = Focused().Get();
    if (!f || !f->IsInteractable()) return false;
    std::string t = f->text;
    for (char c : utf8)
        if (c != '\n' && c != '\r') t.push_back(c);  // one line only
    f->SetText(std::move(t));
    return true;
}

bool TypeBackspace() {
    InputField* f = Focused().Get();
    if (!f || !f->IsInteractable()) return false;
    // A character is removed whole: for é the continuation byte A9 goes first, then its lead byte
    // C3.
    std::string t = f->text;
    while (!t.empty() && IsContinuation(t.back())) t.pop_back();
    if (!t.empty()) t.pop_back();
    f->SetText(std::move(t));
    return true;
}

bool SubmitText() {
    InputField* f = Focused().Get();
    // Unlike typing, this also works on a field that is no longer interactable, so its edit can
    // still be ended.
    if (!f) return false;
    f->DeactivateInputField();
    return true;
}

}  // namespace ui
}  // namespace gulch
