/*
 * Connects SDL's text events to the UI's focused input field, and switches SDL's text input on or
 * off to follow that focus.
 */
#include "platform/render/window/text_entry.h"

#include "platform/ui/input_field.h"

#include <SDL.h>

namespace gulch::window {

void SyncTextInput() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const bool wanted = ui::FocusedInputField() != nullptr;
    // SDL is called just on a change, so this can run each frame.
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (wanted) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

bool HandleTextEntry(const SDL_Event& event) {
    if (!ui::FocusedInputField()) return false;
    switch (event.type) {
        case SDL_TEXTINPUT: ui::TypeText(event.text.text); return true;
        case SDL_TEXTEDITING: return true;  // the IME's composition shows in its own window
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE: ui::TypeBackspace(); break;
                case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_ESCAPE: ui::SubmitText(); break;
                default: break;
            }
            // Keys without a case are taken too, as typed characters arrive separately through
            // SDL_TEXTINPUT.
            return true;
        default: return false;
    }
}

}  // namespace gulch::window
