/*
 * Exercises the local haptics, review and social services through their public calls, counters and
 * failure switches. Review and social answer through callbacks, so the tests call WaitForCallbacks
 * before they read what the lambdas wrote. A failure switch is set before the request it is meant
 * to affect.
 */
#include "platform/sdk/local_haptics.h"
#include "platform/sdk/local_review.h"
#include "platform/sdk/local_social.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace gulch;
using namespace gulch::sdk;

TEST(LocalHaptics, PresetsAreCountedAndSentToTheOutput) {
    LocalHaptics h;
    h.Play(HapticPreset::Selection);
    h.Play(HapticPreset::Selection);
    EXPECT_EQ(h.PlayCount(HapticPreset::Selection), 2) << "counted without an output";

    std::vector<std::pair<float, int>> pulses;
    h.SetOutput([&](float s, int ms) { pulses.emplace_back(s, ms); });
    h.Play(HapticPreset::HeavyImpact);
    ASSERT_EQ(pulses.size(), 1u);
    // The strengths are compared exactly because the output must receive the preset's pulse
    // unchanged.
    EXPECT_EQ(pulses[0].first, PulseOf(HapticPreset::HeavyImpact).strength);
    EXPECT_GT(pulses[0].first, PulseOf(HapticPreset::LightImpact).strength);

    // A disabled Play is neither counted nor sent, so the total stays at 3: two Selection and one
    // HeavyImpact.
    h.SetEnabled(false);
    h.Play(HapticPreset::Failure);
    EXPECT_EQ(h.PlayCount(HapticPreset::Failure), 0);
    EXPECT_EQ(pulses.size(), 1u);
    EXPECT_EQ(h.TotalPlays(), 3);

    // The loop relies on presets being numbered from 0 without gaps; a new one needs a name that
    // maps back to it and a pulse within these ranges.
    for (int i = 0; i < kHapticPresetCount; ++i) {
        auto p = static_cast<HapticPreset>(i);
        EXPECT_EQ(HapticPresetFromName(HapticPresetName(p)), p);
        HapticPulse pulse = PulseOf(p);
        EXPECT_TRUE(pulse.strength > 0 && pulse.strength <= 1 && pulse.milliseconds > 0) << HapticPresetName(p);
    }
    EXPECT_FALSE(HapticPresetFromName("Rumble"));
}

TEST(LocalReview, RequestMayFailAndInformationIsUsedOnce) {
    LocalReview r;
    r.SetFailRequests(true);
    std::atomic<int> answers{0};
    // Starts as true so that the failed request has to write false for the check to pass.
    bool ok = true;
    ReviewInfo info;
    r.RequestInfo([&](bool o, ReviewInfo i) { ok = o; info = i; ++answers; });
    r.WaitForCallbacks();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(info);

    r.SetFailRequests(false);
    r.RequestInfo([&](bool o, ReviewInfo i) { ok = o; info = i; ++answers; });
    r.WaitForCallbacks();
    ASSERT_TRUE(ok);
    std::atomic<int> finished{0};
    r.Launch(info, [&] { ++finished; });
    {
        LogCapture log;
        // The first Launch used up the information, so this one logs a warning and is not counted,
        // yet still calls back: finished reaches 2 while Launches stays at 1.
        r.Launch(info, [&] { ++finished; });
        r.WaitForCallbacks();
        EXPECT_TRUE(log.Contains("without valid review information"));
    }
    EXPECT_EQ(finished, 2) << "the flow always completes";
    EXPECT_EQ(r.Launches(), 1);
    EXPECT_EQ(r.Requests(), 2);
    EXPECT_EQ(answers, 2);
}

TEST(LocalSocial, InitialiseActivateAndHiddenNotice) {
    LocalSocial s;
    {
        LogCapture log;
        s.Activate();
        EXPECT_EQ(s.Activations(), 0);
        EXPECT_TRUE(log.Contains("not initialised"));
    }
    s.SetFailInitialise(true);
    std::atomic<int> completions{0};
    // Starts as true so that only a completion that really ran, and saw the failed state, can turn
    // it false.
    std::atomic<bool> seenInitialised{true};
    s.Initialise([&] { seenInitialised = s.IsInitialised(); ++completions; }, {});
    s.WaitForCallbacks();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seenInitialised);

    s.SetFailInitialise(false);
    std::vector<bool> shown;
    s.Initialise([&] { seenInitialised = s.IsInitialised(); }, [&](bool gameShown) { shown.push_back(gameShown); });
    s.WaitForCallbacks();
    EXPECT_TRUE(seenInitialised) << "the completion sees the SDK initialised";
    s.Activate();
    EXPECT_EQ(s.Activations(), 1);
    // The notice reports whether the game is shown, the opposite of the argument here, so hiding
    // and then showing gives false, true.
    s.SetGameHidden(true);
    s.SetGameHidden(false);
    s.WaitForCallbacks();
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}
