// The ads stand-in's settings file, and the failure rate it sets.
#include "platform/sdk/ads_settings.h"

#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace gulch;
using namespace gulch::sdk;

namespace {

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// path is returned. Writing again replaces the earlier file.
std::string Write(const testutil::TempFolder& tmp, const std::string& text) {
    std::string path = tmp / "ads.json";
    std::ofstream(path) << text;
    return path;
}

TEST(AdsSettings, AFileSetsWhatItNamesAndKeepsTheRest) {
    testutil::TempFolder tmp;
    AdsSettings s;
    // Set beforehand and absent from the file, so finding 3 afterwards shows that reading leaves
    // unnamed fields alone rather than resetting them.
    s.showSeconds = 3;
    std::string error;
    ASSERT_TRUE(ReadAdsSettings(Write(tmp, R"({"loadSeconds": 2.5, "failRate": 0.25, "online": false,
        "rewardedAdUnitId": "app/rewarded"})"), s, error)) << error;
    EXPECT_FLOAT_EQ(s.loadSeconds, 2.5f);
    EXPECT_FLOAT_EQ(s.failRate, 0.25f);
    EXPECT_FLOAT_EQ(s.showSeconds, 3.f);
    EXPECT_EQ(s.online, false);
    EXPECT_EQ(s.units.Of(AdFormat::Rewarded), "app/rewarded");
    EXPECT_EQ(s.units.Of(AdFormat::Banner), AdsSettings{}.units.banner);
}

TEST(AdsSettings, ABadFileIsRefusedWithItsFaultAndChangesNothing) {
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"[1, 2]", "expected a JSON object"},
        {"{\"loadSeconds\": ", "ads.json: "},
        {R"({"failRate": 1.5})", "failRate: 1.5 is outside the limits 0..1"},
        {R"({"loadSeconds": -1})", "loadSeconds: -1 is outside the limits 0..600"},
        {R"({"showSeconds": "long"})", "showSeconds: expected a number"},
        {R"({"online": 1})", "online: expected true or false"},
        {R"({"bannerAdUnitId": 7})", "bannerAdUnitId: expected a text"},
        {R"({"loadSecs": 1})", "unknown field \"loadSecs\""},
    };
    testutil::TempFolder tmp;
    for (const Case& c : cases) {
        AdsSettings s;
        // Each case starts from new settings with this mark, which must still be 4 after the
        // refusal, even where the file itself names loadSeconds.
        s.loadSeconds = 4;
        std::string error;
        EXPECT_FALSE(ReadAdsSettings(Write(tmp, c.text), s, error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
        EXPECT_FLOAT_EQ(s.loadSeconds, 4.f) << c.text;
    }
    AdsSettings s;
    std::string error;
    EXPECT_FALSE(ReadAdsSettings(tmp / "none.json", s, error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// How many of `n` loads of each format fail with the stand-in's configuration.
int Failures(const LocalAdsConfig& c, int n) {
    LocalAds ads(c);
    ads.Initialise({});
    // Each load is finished before the next begins: the update runs 0.1 s past the load time, so
    // rounding cannot leave it pending. Initialise has to come first, because a load made before
    // it fails and would be counted here.
    for (int i = 0; i < n; ++i) {
        ads.Load(AdFormat::Interstitial, "unit");
        ads.Update(c.loadSeconds + 0.1f);
    }
    ads.WaitForCallbacks();
    return ads.Counters().loadsFailed;
}

TEST(AdsSettings, TheFailureRateFailsThatShareOfLoadsTheSameWayForASeed) {
    LocalAdsConfig c;
    c.loadSeconds = 0.1f;
    EXPECT_EQ(Failures(c, 50), 0);
    c.failRate = 1;
    EXPECT_EQ(Failures(c, 50), 50);
    // At a rate of 0.5, 400 loads should give about 200 failures with a standard deviation of 10,
    // so the limits 140 and 260 lie six deviations away.
    c.failRate = 0.5f;
    c.seed = 9;
    int some = Failures(c, 400);
    EXPECT_GT(some, 140);
    EXPECT_LT(some, 260);
    // Failures builds a new LocalAds on each call, so the random sequence starts again from the
    // seed and must give the same count.
    EXPECT_EQ(Failures(c, 400), some) << "the same seed, the same failures";
}

}  // namespace
