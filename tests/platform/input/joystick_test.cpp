/*
 * Checks the three input devices one by one, then the joystick that merges them. The on-screen
 * stick turns pointer positions in pixels into axes from -1 to 1, the keyboard stick combines held
 * keys, and the gamepad stick rescales raw readings around a dead zone. The joystick takes both
 * axes from a single provider, in the order scripted, on-screen, gamepad, keyboard, and passes
 * over one that reads zero. Stick up is positive y throughout, while screen and raw pad y grow
 * downwards.
 */
#include "platform/input/joystick.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

using namespace gulch;
using namespace gulch::input;

namespace {

void ExpectVec(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

}  // namespace

// 1000 x 500 screen: radius = 0.08 * 500 = 40 px. Every drag starts at (100, 100).
TEST(OnScreenStick, DragsGiveAxes) {
    struct Case { const char* what; Vec2 to; Vec2 axes; Vec2 knob; };
    // One over the square root of two, the x and y of a unit diagonal.
    const float d = 0.70710678f;
    // In the diagonal row the offset (100, -100) is cut to length 40, so the knob lands near
    // (128.3, 71.7). The dead zone zeroes the axes but not the knob: offset (5, 3) is 5.8 px, or
    // 0.146 of the radius, and reads zero. Past it the value is not rescaled, so 7 px gives 7 / 40
    // = 0.175.
    const Case cases[] = {
        {"full right", {140, 100}, {1, 0}, {140, 100}},
        {"screen up is stick up", {100, 60}, {0, 1}, {100, 60}},
        {"screen down is stick down", {100, 140}, {0, -1}, {100, 140}},
        {"half left", {80, 100}, {-0.5f, 0}, {80, 100}},
        {"past the rim clamps", {300, 100}, {1, 0}, {140, 100}},
        {"diagonal past the rim", {200, 0}, {d, d}, {100 + 40 * d, 100 - 40 * d}},
        {"inside the dead zone", {105, 103}, {0, 0}, {105, 103}},
        {"just outside the dead zone", {107, 100}, {0.175f, 0}, {107, 100}},
    };
    for (const Case& c : cases) {
        OnScreenStick stick;
        stick.SetScreenSize(1000, 500);
        stick.PointerDown(0, 100, 100);
        stick.PointerMove(0, c.to.x, c.to.y);
        ExpectVec(stick.Value(), c.axes, c.what);
        const OnScreenStick::Visual v = stick.GetVisual();
        EXPECT_TRUE(v.visible) << c.what;
        EXPECT_FLOAT_EQ(v.radius, 40.f) << c.what;
        ExpectVec(v.center, {100, 100}, c.what);
        ExpectVec(v.knob, c.knob, c.what);
    }
}

TEST(OnScreenStick, FirstPointerOwnsTheStick) {
    OnScreenStick stick;
    stick.SetScreenSize(1000, 500);
    stick.PointerDown(3, 100, 100);
    // Pointer 3 pressed first, so neither this press nor the moves and release of pointer 4 below
    // may change the stick.
    stick.PointerDown(4, 600, 300);  // a second finger neither moves nor recentres the stick
    stick.PointerMove(4, 600, 200);
    stick.PointerMove(3, 140, 100);
    ExpectVec(stick.Value(), {1, 0}, "owner moves");
    stick.PointerUp(4);
    EXPECT_TRUE(stick.Held());
    ExpectVec(stick.GetVisual().center, {100, 100}, "centre kept");

    stick.PointerUp(3);
    EXPECT_FALSE(stick.GetVisual().visible);
    ExpectVec(stick.Value(), {0, 0}, "released");
    stick.PointerMove(3, 200, 200);
    ExpectVec(stick.Value(), {0, 0}, "moves after release are ignored");

    stick.PointerDown(4, 500, 250);  // the next press takes over where it lands
    ExpectVec(stick.GetVisual().center, {500, 250}, "new centre");
    // 20 px up on a radius of 40 gives 0.5.
    stick.PointerMove(4, 500, 230);
    ExpectVec(stick.Value(), {0, 0.5f}, "new owner");
}

TEST(OnScreenStick, RadiusFollowsScreenSize) {
    OnScreenStick stick;
    stick.SetScreenSize(1000, 500);
    stick.PointerDown(0, 100, 100);
    stick.PointerMove(0, 140, 100);
    stick.SetScreenSize(500, 250);  // smaller screen: radius 20, the knob is pulled in
    EXPECT_FLOAT_EQ(stick.Radius(), 20.f);
    ExpectVec(stick.GetVisual().knob, {120, 100}, "knob clamped");
    ExpectVec(stick.Value(), {1, 0}, "still full");
    // A size that is not positive is ignored, so the radius stays at 0.08 * 250 = 20.
    stick.SetScreenSize(0, -1);
    EXPECT_FLOAT_EQ(stick.Radius(), 20.f);
}

TEST(KeyboardStick, KeysCombine) {
    struct Case { const char* what; std::initializer_list<Key> keys; Vec2 axes; };
    const float d = 0.70710678f;
    // Opposite keys cancel before the length is scaled to 1. That is why Left with Up and Down
    // gives a full -1 and not a shortened diagonal.
    const Case cases[] = {
        {"none", {}, {0, 0}},
        {"up", {Key::Up}, {0, 1}},
        {"left", {Key::Left}, {-1, 0}},
        {"up right", {Key::Up, Key::Right}, {d, d}},
        {"down left", {Key::Down, Key::Left}, {-d, -d}},
        {"up and down cancel", {Key::Up, Key::Down}, {0, 0}},
        {"three keys", {Key::Left, Key::Up, Key::Down}, {-1, 0}},
        {"all four", {Key::Left, Key::Right, Key::Up, Key::Down}, {0, 0}},
    };
    for (const Case& c : cases) {
        KeyboardStick k;
        for (Key key : c.keys) k.SetKey(key, true);
        ExpectVec(k.Value(), c.axes, c.what);
    }
    KeyboardStick k;
    k.SetKey(Key::Up, true);
    k.SetKey(Key::Right, true);
    // With Up let go, Right returns from the diagonal 0.707 to a full 1.
    k.SetKey(Key::Up, false);
    ExpectVec(k.Value(), {1, 0}, "key up");
    k.Clear();
    ExpectVec(k.Value(), {0, 0}, "cleared");
}

TEST(GamepadStick, RadialDeadZone) {
    struct Case { const char* what; std::int16_t x, y; Vec2 axes; };
    // The dead zone works on the length of the tilt, not on each axis. Drift of (4000, -4000) has
    // length 0.17 and falls under 0.2. Half tilt is rescaled as (0.5 - 0.2) / (1 - 0.2) = 0.375,
    // so values start from zero at the rim of the dead zone. The raw range reaches -32768, which
    // must still read as exactly -1.
    const Case cases[] = {
        {"centre", 0, 0, {0, 0}},
        {"full right", 32767, 0, {1, 0}},
        {"full left", -32768, 0, {-1, 0}},
        {"raw y down is stick down", 0, 32767, {0, -1}},
        {"raw y up is stick up", 0, -32768, {0, 1}},
        {"drift inside the dead zone", 4000, -4000, {0, 0}},
        {"half tilt rescaled", 16384, 0, {0.375f, 0}},
        {"corner capped at length 1", 32767, 32767, {0.70710678f, -0.70710678f}},
    };
    for (const Case& c : cases) {
        GamepadStick pad(0.2f);
        pad.SetRaw(c.x, c.y);
        ExpectVec(pad.Value(), c.axes, c.what);
    }
}

TEST(Joystick, PriorityMerging) {
    Joystick j;
    j.Stick().SetScreenSize(1000, 500);
    EXPECT_EQ(j.Active(), Provider::None);
    ExpectVec(j.Axes(), {0, 0}, "idle");

    j.Keyboard().SetKey(Key::Left, true);
    EXPECT_EQ(j.Active(), Provider::Keyboard);
    EXPECT_FLOAT_EQ(j.GetAxis("Horizontal"), -1.f);

    // Set takes axes with up positive, unlike SetRaw, where raw y grows downwards.
    j.Gamepad().Set(0, 1);
    EXPECT_EQ(j.Active(), Provider::Gamepad);
    EXPECT_FLOAT_EQ(j.GetAxis("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(j.GetAxis("Horizontal"), 0.f);  // both axes come from one provider

    // The pointer is held but has not moved, so the stick reads zero and the pad keeps steering.
    j.Stick().PointerDown(0, 100, 100);
    EXPECT_EQ(j.Active(), Provider::Gamepad);  // a centred stick gives way
    j.Stick().PointerMove(0, 140, 100);
    EXPECT_EQ(j.Active(), Provider::OnScreen);
    ExpectVec(j.Axes(), {1, 0}, "stick");

    j.SetScripted(0, 0);
    EXPECT_EQ(j.Active(), Provider::OnScreen);  // scripted zero gives way too
    // The scripted value is clamped per axis: 2 becomes 1 while -0.3 stays as it is.
    j.SetScripted(-0.3f, 2.f);
    EXPECT_EQ(j.Active(), Provider::Scripted);
    ExpectVec(j.Axes(), {-0.3f, 1.f}, "scripted, clamped");

    // Release drops just the scripted value, so the stick that is still held takes over again.
    // ReleaseDevices then clears the stick, pad and key together.
    j.Release();
    EXPECT_EQ(j.Active(), Provider::OnScreen);
    j.ReleaseDevices();
    EXPECT_EQ(j.Active(), Provider::None);
}

TEST(Joystick, UnknownAxisReadsZeroAndWarnsOnce) {
    Joystick j;
    // Both scripted axes are 1, so a zero below shows that the name was not recognised. Names are
    // case-sensitive, and two different unknown names share one warning.
    j.SetScripted(1, 1);
    LogCapture log;
    EXPECT_EQ(j.GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(j.GetAxis("horizontal"), 0.f);
    EXPECT_EQ(log.Count("unknown axis"), 1);
}
