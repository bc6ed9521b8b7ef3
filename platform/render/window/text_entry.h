#pragma once
// Keyboard text entry for the UI's input fields in the window: SDL's text
// input (the IME, or the on-screen keyboard on a phone) runs only while a field
// has the focus, and typing goes to that field instead of steering the cowboy
// or opening the menu. SDL stays inside the .cpp.
union SDL_Event;

namespace gulch::window {

// Starts text input when an input field gained the focus, stops it when none has it.
void SyncTextInput();

// Typing for the focused field: text, Backspace, Enter and Escape (both end the
// edit). True when the event was taken: a field has the focus and it was text
// or a key press. Key releases always pass, so keys held before still let go.
bool HandleTextEntry(const SDL_Event& event);

}  // namespace gulch::window
