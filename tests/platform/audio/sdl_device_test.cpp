// The SDL device with SDL's headless drivers: it opens, its callback pulls the
// mixer, and a driver that cannot open falls back to the null device.
#include "platform/audio/audio_system.h"

#include "audio_test_util.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

using namespace gulch;
using namespace gulch::audio;

namespace {

bool WaitForFrames(const AudioSystem& a, std::uint64_t frames) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (a.FramesMixed() < frames) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(SdlDevice, DummyDriverRunsTheCallbackAndKeepsState) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem a;
    const ClipId clip = a.AddClip(test::Sine(0.5f));
    const SourceId s = a.CreateSource();
    a.SetClip(s, clip);
    ASSERT_TRUE(a.OpenDevice(Backend::Sdl));
    EXPECT_EQ(a.ActiveBackend(), Backend::Sdl);
    EXPECT_EQ(a.DeviceName(), "sdl:dummy");
    a.Play(s);
    EXPECT_TRUE(WaitForFrames(a, 4800));

    // The main thread keeps time the same way as on the null device.
    for (int i = 0; i < 36; ++i) a.Advance(1.f / 60.f);
    EXPECT_FALSE(a.IsPlaying(s));

    // Commands keep flowing to the callback thread while it mixes.
    LogCapture log;
    for (int i = 0; i < 60; ++i) {
        a.SetVolume(s, 0.01f * static_cast<float>(i));
        a.PlayOneShot(s, clip);
        if (i % 7 == 0) a.Play(s);
        a.Advance(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(log.Contains("queue full"));
    std::vector<float> out(64, 1.f);
    a.Render(out.data(), 32);
    EXPECT_EQ(test::Rms(out), 0.f);
    EXPECT_TRUE(log.Contains("only allowed on the null device"));

    EXPECT_TRUE(a.OpenDevice(Backend::Null));
    EXPECT_EQ(a.ActiveBackend(), Backend::Null);
}

TEST(SdlDevice, DiskDriverWritesTheMix) {
    const std::string path = ::testing::TempDir() + "gulch_audio_disk_" + std::to_string(getpid()) + ".raw";
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
        AudioSystem a;
        const SourceId s = a.CreateSource();
        a.SetClip(s, a.AddClip(test::Sine(1.f, 440.f, 0.8f)));
        a.SetLoop(s, true);
        a.Play(s);
        ASSERT_TRUE(a.OpenDevice(Backend::Sdl));
        EXPECT_TRUE(WaitForFrames(a, 9600));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 4u * 4800);
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 20000);  // 0.8 of full scale
    std::remove(path.c_str());
}

TEST(SdlDevice, UnopenableDriverFallsBackToNull) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    AudioSystem a;
    EXPECT_FALSE(a.OpenDevice(Backend::Sdl));
    EXPECT_EQ(a.ActiveBackend(), Backend::Null);
    EXPECT_EQ(log.Count("using the null device"), 1);

    // And the null device still plays.
    const SourceId s = a.CreateSource();
    a.SetClip(s, a.AddClip(test::Sine(0.1f)));
    a.Play(s);
    a.Advance(0.05f);
    EXPECT_TRUE(a.IsPlaying(s));
    EXPECT_EQ(a.MixerVoices(), 1);
}

namespace {

// Peak of the 16-bit mix SDL's disk driver wrote.
int DiskPeak(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
}

}  // namespace

// A window opens the device off its start path: the null device keeps time meanwhile, and a
// sound that started silently is heard once the device is in, made once, off the caller's thread.
TEST(SdlDevice, OpeningInTheBackgroundKeepsTimeAndHearsTheSoundsAlreadyPlaying) {
    const std::string path = ::testing::TempDir() + "gulch_audio_bg_" + std::to_string(getpid()) + ".raw";
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> made{0};
    std::atomic<bool> madeElsewhere{false};
    {
        AudioSystem a;
        const Clip loud = test::Sine(1.f, 440.f, 0.8f);
        const ClipId clip = a.AddLazyClip(1, kSampleRate, loud.Frames(), [&] {
            ++made;
            madeElsewhere = std::this_thread::get_id() != caller;
            return loud;
        });
        const SourceId s = a.CreateSource();
        a.SetClip(s, clip);
        a.SetLoop(s, true);
        a.Play(s);
        a.Advance(0.25f);  // playing on the null device, no samples made
        ASSERT_EQ(made, 0);

        LogCapture log;
        a.OpenDeviceInBackground();
        EXPECT_TRUE(a.DeviceOpening());
        EXPECT_EQ(a.ActiveBackend(), Backend::Null) << "switches only inside Advance";
        float advanced = 0.25f;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (a.ActiveBackend() != Backend::Sdl && std::chrono::steady_clock::now() < until) {
            a.Advance(0.01f);
            advanced += 0.01f;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(a.ActiveBackend(), Backend::Sdl);
        EXPECT_FALSE(a.DeviceOpening());
        EXPECT_EQ(log.Count("SDL device open (sdl:disk"), 1);
        EXPECT_EQ(made, 1);
        EXPECT_TRUE(madeElsewhere);
        EXPECT_TRUE(a.IsPlaying(s));
        EXPECT_NEAR(a.Position(s), std::fmod(advanced, 1.f), 1e-3) << "time went on through the switch";
        // The null device's frames count too: wait for the device's own.
        EXPECT_TRUE(WaitForFrames(a, a.FramesMixed() + 9600));
    }
    EXPECT_GT(DiskPeak(path), 20000) << "the voice started silently got its samples";
    std::remove(path.c_str());
}

// A device that cannot open is told once, whoever asks last; ending early waits for the worker.
TEST(SdlDevice, OpeningInTheBackgroundFailsOnceAndEndsCleanly) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogCapture log;
        AudioSystem a;
        const SourceId s = a.CreateSource();
        a.SetClip(s, a.AddClip(test::Sine(0.5f)));
        a.Play(s);
        a.OpenDeviceInBackground();
        a.OpenDeviceInBackground();  // a second ask while opening changes nothing
        a.FinishOpeningDevice();
        a.FinishOpeningDevice();
        EXPECT_EQ(log.Count("using the null device"), 1);
        EXPECT_EQ(a.ActiveBackend(), Backend::Null);
        EXPECT_FALSE(a.DeviceOpening());
        a.Advance(0.1f);
        EXPECT_TRUE(a.IsPlaying(s)) << "the game plays on, silent";
    }
    // Ended (or switched) while the worker may still be opening: no crash, no hang, no leak of its device.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        {
            AudioSystem a;
            a.OpenDeviceInBackground();
        }
        AudioSystem b;
        b.OpenDeviceInBackground();
        EXPECT_TRUE(b.OpenDevice(Backend::Null)) << driver;
        EXPECT_EQ(b.ActiveBackend(), Backend::Null) << driver;
    }
}
