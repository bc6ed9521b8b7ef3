// Typing in the window goes to the focused input field, and only then.
#if __has_include("platform/render/window/text_entry.h") && GULCH_TEST_HAS_UI
#include "platform/render/window/text_entry.h"
#include "platform/scene/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>

namespace gulch::test {
namespace {

// The text goes into a fixed array inside the event. The event starts zeroed and at most size - 1
// bytes are copied, so the text is always terminated, though longer text would be cut off.
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}
// Only the type and the key code are filled in; modifiers and the repeat count stay zero.
SDL_Event Key(SDL_Keycode key, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

TEST(TextEntry, TypingGoesToTheFocusedFieldInsteadOfSteering) {
    Engine engine;
    ui::Install(engine);
    auto* field = engine.CreateObject("Name")->AddComponent<InputField>();
    std::vector<std::string> ended;
    // The listener reads the field's text at the moment the edit ends, so the vector records what
    // each finished edit left behind.
    field->onEndEdit.AddListener([&] { ended.push_back(field->text); });

    EXPECT_FALSE(window::HandleTextEntry(Text("x"))) << "no field focused: nothing taken";
    EXPECT_FALSE(window::HandleTextEntry(Key(SDLK_w))) << "so W still steers";
    window::SyncTextInput();  // without a video subsystem: nothing to start, no harm

    field->ActivateInputField();
    EXPECT_TRUE(window::HandleTextEntry(Text("Dé")));
    // A key press and the text it produces arrive as separate events. The press is taken but adds
    // no letter; the text event that follows inserts the w.
    EXPECT_TRUE(window::HandleTextEntry(Key(SDLK_w))) << "a letter key types, it does not steer";
    EXPECT_TRUE(window::HandleTextEntry(Text("w")));
    EXPECT_FALSE(window::HandleTextEntry(Key(SDLK_w, false))) << "releases pass, so held keys let go";
    // Removes the w again, which leaves the two characters typed first, the second of them two
    // bytes long in UTF-8.
    EXPECT_TRUE(window::HandleTextEntry(Key(SDLK_BACKSPACE)));
    EXPECT_EQ(field->text, "Dé");
    EXPECT_TRUE(window::HandleTextEntry(Key(SDLK_ESCAPE))) << "Escape ends the edit rather than opening the menu";
    EXPECT_FALSE(field->IsFocused());
    // Escape reports the end of the edit exactly once and keeps the typed text rather than
    // restoring the old one.
    EXPECT_EQ(ended, std::vector<std::string>{"Dé"});

    field->ActivateInputField();
    EXPECT_TRUE(window::HandleTextEntry(Key(SDLK_RETURN)));
    EXPECT_FALSE(field->IsFocused());
    // Once Return has ended the edit, typed text is no longer taken and the field stays unchanged.
    EXPECT_FALSE(window::HandleTextEntry(Text("x")));
    EXPECT_EQ(field->text, "Dé");
}

}  // namespace
}  // namespace gulch::test
#endif
