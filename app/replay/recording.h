#pragma once
// Input recordings: the seed, the scene, and every input of every frame (the frame's step, the
// joystick's two axes as the game read them, taps on UI buttons, keys), so a replay steps the
// same frames with the same inputs and reaches the same state. A bug report is a recording.
//
// The file is text, one entry per line:
//   gulch-recording 1
//   seed 7
//   scene town
//   start 9f0c...            state hash once the scene has loaded (app/replay/state_hash.h)
//   tap UI/BattleButton      a tap on a button, before the next frame
//   key F9                   a key as the window routes it, before the next frame
//   f 0.0166666675 0 1       one frame: its step in seconds and the axes x, y
//   r 59                     the frame line before it, 59 more times
//   end 3600 4b1d...         frames in all and the state hash after the last one
// Floats are written with 9 significant digits, which read back to the same float.
#include "platform/core/math.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gulch::app {

struct RecordedEvent {
    enum class Kind { Tap, Key };
    Kind kind = Kind::Tap;
    std::string name;  // the button's path, or the key's name
};

struct RecordedFrame {
    std::vector<RecordedEvent> before;  // what happened before this frame stepped
    float dt = 0;
    Vec2 axes{0.f};
    long repeat = 1;  // this frame, stepped that many times in a row (events before the first only)
};

struct Recording {
    std::uint64_t seed = 1;
    std::string scene = "town";
    std::uint64_t startHash = 0;
    std::uint64_t endHash = 0;
    std::vector<RecordedFrame> frames;
    long FrameCount() const;
};

// Frames one recording may hold (about 19 days at 60 frames a second): a larger count is a
// damaged file, refused before anything steps.
inline constexpr long kMaxRecordedFrames = 100'000'000;

// Writes a recording as the game runs. Lines go out as they are known (a run of equal frames
// when it ends), flushed every second of frames, so a crash or a kill leaves every frame but the
// last second's on disk.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates the file and writes the header; false with a clear message.
    bool Open(const std::string& path, std::uint64_t seed, const std::string& scene, std::uint64_t startHash,
              std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    void Tap(const std::string& buttonPath);
    void Key(const std::string& name);
    void Frame(float dt, Vec2 axes);
    // Writes the end line and closes the file; false when a write failed on the way.
    bool Close(std::uint64_t endHash, std::string& error);
    long FrameCount() const { return frames_; }

private:
    void FlushRun();
    void Line(const std::string& text);
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string run_;  // the frame line repeated by the pending run
    long runExtra_ = 0;
    long frames_ = 0;
    bool failed_ = false;
};

// Reads a whole recording; false with one message naming the file and the line ("... line 7:
// ..."), or saying that the file ends before its end line.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);
// The same from text already in memory (`name` stands for the file in messages).
bool ParseRecording(const std::string& text, const std::string& name, Recording& out, std::string& error);

}  // namespace gulch::app
