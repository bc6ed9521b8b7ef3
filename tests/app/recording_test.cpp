/*
 * Tests recordings of play from both ends: what a RecordingWriter puts in a file must read back as
 * the same inputs, and damaged text must be refused with its reason. The writer takes frames, taps
 * and keys in play order between Open and Close. ReadRecording loads a file, while ParseRecording
 * takes the text itself, so damage can be tried without writing files. The last test gives
 * ParseOptions replay, recording and autoplay flags that clash or lack a partner.
 */
#include "app/options.h"
#include "app/replay/recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gulch::app {
namespace {

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("gulch-recording-") + name)).string();
}

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Recording, WriterAndReaderAgreeOnEveryInput) {
    const std::string path = TempFile("roundtrip.rec");
    RecordingWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(path, 42, "town", 0x0123456789abcdefull, error)) << error;
    // A step that is not a short decimal must come back bit for bit.
    const float odd = 1.f / 61.3f;
    for (int i = 0; i < 150; ++i) w.Frame(1.f / 60.f, {0.f, 1.f});  // one run, cut by the flush every 60 frames
    // Events belong to the frame written next, and the reader hands them back in that frame's
    // before list.
    w.Tap("UI/Hint");
    w.Key("Left Shift");
    // Two equal frames come back as one entry whose repeat of 2 counts the first one too. The
    // events stand ahead of both, so they do not split the pair.
    w.Frame(odd, {-0.70710677f, 0.70710677f});
    w.Frame(odd, {-0.70710677f, 0.70710677f});
    ASSERT_TRUE(w.Close(0xfeedfacecafebeefull, error)) << error;

    Recording r;
    ASSERT_TRUE(ReadRecording(path, r, error)) << error;
    EXPECT_EQ(r.seed, 42u);
    EXPECT_EQ(r.scene, "town");
    EXPECT_EQ(r.startHash, 0x0123456789abcdefull);
    EXPECT_EQ(r.endHash, 0xfeedfacecafebeefull);
    // The 150 even frames and the 2 odd ones, with none lost or doubled where the flush cuts the
    // run.
    EXPECT_EQ(r.FrameCount(), 152);
    const RecordedFrame& last = r.frames.back();
    EXPECT_EQ(last.dt, odd);
    EXPECT_EQ(last.axes.x, -0.70710677f);
    EXPECT_EQ(last.repeat, 2);
    // The list is indexed below, so a wrong size must stop the test.
    ASSERT_EQ(last.before.size(), 2u);
    EXPECT_EQ(last.before[0].kind, RecordedEvent::Kind::Tap);
    EXPECT_EQ(last.before[0].name, "UI/Hint");
    EXPECT_EQ(last.before[1].name, "Left Shift");  // a key name with a space
    // Equal frames are kept as runs, not one line each.
    EXPECT_LT(Slurp(path).size(), 400u);
    std::filesystem::remove(path);
}

TEST(Recording, DamagedFilesAreRefusedWithTheirReason) {
    const std::string head = "gulch-recording 1\nseed 3\nscene town\nstart 0000000000000001\n";
    // A repeat line adds its count to the frame before it: two of these lines and "r 4" make the 6
    // frames named in the truncated case.
    const std::string frame = "f 0.0166666675 0 1\n";
    struct Case {
        std::string text;
        const char* expect;
    } cases[] = {
        {"GIF89a", "x.rec is not a gulch recording"},
        {"", "x.rec is not a gulch recording"},
        {head + frame + frame + "r 4", "x.rec is truncated: it ends after 6 frames without its end line"},
        {head + frame + "f 0.0166666675 0", "x.rec line 6: a frame is \"f DT X Y\""},
        {head + "f 0.01 2 0\n", "x.rec line 5: the joystick's axes must be -1..1"},
        {head + "f nan 0 0\n", "x.rec line 5: a frame is"},
        {head + "f 5 0 0\n", "x.rec line 5: a frame's step must be 0..1 s"},
        {head + "r 3\n", "x.rec line 5: a repeat must follow a frame line"},
        {head + frame + "r 999999999999\n", "x.rec line 6: a repeat is \"r COUNT\""},
        {head + frame + "r 99999999\nr 99999999\n", "more frames than a recording may hold"},
        {head + frame + "end 2 0000000000000002\n", "x.rec line 6: the end line counts 2 frames, the file holds 1"},
        {head + frame + "end 1 0000000000000002\nf 0.01 0 0\n", "x.rec line 7: nothing may follow the end line"},
        {head + frame + "tap UI/Hint\nend 1 0000000000000002\n", "x.rec line 7: a tap or key after the last frame"},
        {head + frame + "tap\n", "x.rec line 6: tap needs a button path"},
        {"gulch-recording 1\nf 0.01 0 0\n", "x.rec line 2: the seed, scene and start lines must come first"},
        {"gulch-recording 1\nseed 3\nscene ../../etc\n", "x.rec line 3: the scene must be a scene name"},
        {head + frame + "jump 3\n", "x.rec line 6: unknown entry \"jump\""},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        // The text is parsed as given; x.rec is just the name its messages carry.
        EXPECT_FALSE(ParseRecording(c.text, "x.rec", r, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
    }
    Recording r;
    std::string error;
    // One frame and 2 repeats match the end line's 3. This also shows that the head and frame
    // shared by the bad cases are good in themselves.
    EXPECT_TRUE(ParseRecording(head + frame + "r 2\nend 3 00000000000000ff\n", "x.rec", r, error)) << error;
    EXPECT_FALSE(ReadRecording(TempFile("nowhere.rec"), r, error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// Some flags clash, as --seed does with a replay that brings its own seed; others need a partner,
// as --fast needs --autoplay.
TEST(Recording, OptionsThatCannotGoTogetherAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* expect;
    } cases[] = {
        {{"--replay", "a.rec", "--seed", "3"}, "--replay plays the recording's own seed"},
        {{"--replay", "a.rec", "--autoplay"}, "--replay plays the recording's own seed"},
        {{"--run", "s.txt", "--record", "a.rec"}, "a scenario (--run) drives the game itself"},
        {{"--autoplay-minutes", "5"}, "go with --autoplay"},
        {{"--autoplay", "--autoplay-minutes", "0"}, "--autoplay-minutes expects a number of minutes above 0"},
        {{"--autoplay", "--autoplay-unlocks", "x"}, "--autoplay-unlocks expects a whole number"},
        {{"--headless", "--fast"}, "--fast runs the bot's clock fast: add --autoplay"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string e;
        EXPECT_FALSE(ParseOptions(c.args, o, e)) << c.args[0];
        EXPECT_NE(e.find(c.expect), std::string::npos) << "got: " << e;
    }
}

}  // namespace
}  // namespace gulch::app
