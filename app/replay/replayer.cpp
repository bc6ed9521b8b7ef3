/*
 * Walks the recorded frame lines with a cursor made of a line index and a count of repeats left,
 * so a run of equal frames needs one stored line. Next moves the cursor and sets up the joystick,
 * Apply delivers the taps and keys, and the caller steps the game once after each true.
 */
#include "app/replay/replayer.h"

#include "platform/input/input_system.h"
#include "platform/ui/button.h"

namespace gulch::app {

bool Replayer::Apply(const RecordedEvent& e, std::string& error) {
    if (e.kind == RecordedEvent::Kind::Key) {
        // The settings page opens from the window's pause menu, which a recording passes by.
        if (e.name == "Settings" ? game_.OpenSettings() : game_.PressKey(e.name)) return true;
        // played_ counts the frames already prepared, so plus one names the frame the event
        // precedes.
        error = "frame " + std::to_string(played_ + 1) + ": nothing took the recorded key " + e.name;
        return false;
    }
    SceneObject* o = game_.GetEngine().Find(e.name);
    Selectable* s = o && o->ActiveInHierarchy() ? o->GetComponent<Selectable>() : nullptr;
    if (s && ui::Tap(*s)) return true;
    error = "frame " + std::to_string(played_ + 1) + ": the recorded tap on " + e.name +
            (s ? " found it not interactable" : " found no button there");
    return false;
}

bool Replayer::Next(float& dt, std::string& error) {
    if (failed_) return false;
    // A line with repeat 3 serves three calls and the fourth moves on. The reset to -1 also stops
    // calls after the end from moving index_ again.
    if (repeatsLeft_ == 0) {
        ++index_;
        repeatsLeft_ = -1;
    }
    if (index_ >= recording_.frames.size()) return false;
    const RecordedFrame& f = recording_.frames[index_];
    if (repeatsLeft_ < 0) {
        repeatsLeft_ = f.repeat;
        for (const RecordedEvent& e : f.before)
            if (!Apply(e, error)) {
                failed_ = true;
                return false;
            }
    }
    --repeatsLeft_;
    // Live devices are dropped, so a window replay steers only as recorded.
    Input::Joystick().ReleaseDevices();
    Input::Joystick().SetScripted(f.axes.x, f.axes.y);
    dt = f.dt;
    ++played_;
    return true;
}

}  // namespace gulch::app
