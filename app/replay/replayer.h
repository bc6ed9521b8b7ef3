#pragma once
// Plays a recording back into a game: before each frame it applies the taps and keys recorded
// before it, holds the joystick at the recorded axes and hands out the recorded step.
#include "app/game.h"
#include "app/replay/recording.h"

#include <string>

namespace gulch::app {

class Replayer {
public:
    Replayer(Game& game, const Recording& recording) : game_(game), recording_(recording) {}
    // Prepares the next frame and sets `dt` to its step. False at the end of the recording, or
    // when a recorded tap or key found nothing to take it (then `error` says which, and where).
    bool Next(float& dt, std::string& error);
    long FramesPlayed() const { return played_; }
    bool Failed() const { return failed_; }

private:
    bool Apply(const RecordedEvent& e, std::string& error);
    Game& game_;
    const Recording& recording_;
    std::size_t index_ = 0;
    long repeatsLeft_ = -1;  // of the current frame line; -1 before its first step
    long played_ = 0;
    bool failed_ = false;
};

}  // namespace gulch::app
