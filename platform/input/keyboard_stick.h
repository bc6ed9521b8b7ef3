#pragma once
// Keyboard as a stick: the window layer maps its keys (WASD, arrows) onto four
// logical directions and reports their state here.
#include "platform/core/math.h"

namespace gulch::input {

enum class Key { Up, Down, Left, Right };

class KeyboardStick {
public:
    void SetKey(Key key, bool down);
    // Releases every key (focus lost).
    void Clear();
    // Right minus left, up minus down; diagonals scaled to length 1.
    Vec2 Value() const;

private:
    bool down_[4] = {false, false, false, false};
};

}  // namespace gulch::input
