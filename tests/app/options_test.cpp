/*
 * Checks how ParseOptions turns a list of arguments, without the program name, into an Options
 * value. Good lines must return true and fill the fields; bad ones must return false and put a
 * one-line reason in the error string. Each parse starts from a fresh Options and error, so no
 * case leans on the one before.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace gulch::app {
namespace {

TEST(Options, GoodCommandLine) {
    Options o;
    std::string e;
    // A failed parse must stop the test here, because frames is dereferenced below.
    ASSERT_TRUE(ParseOptions({"--headless", "--seed", "7", "--scene", "battle", "--frames", "120", "--data-dir", "/tmp/x",
                              "--size", "320x240"},
                             o, e))
        << e;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.scene, "battle");
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.width, 320);
}

TEST(Options, TheAdsStandInIsSetFromTheCommandLine) {
    Options o;
    std::string e;
    ASSERT_TRUE(ParseOptions({"--ads", "my-ads.json", "--ad-load-seconds", "3", "--ad-fail-rate", "0.5", "--offline"}, o, e))
        << e;
    EXPECT_EQ(o.adsFile, "my-ads.json");
    EXPECT_DOUBLE_EQ(*o.adLoadSeconds, 3);
    EXPECT_DOUBLE_EQ(*o.adFailRate, 0.5);
    EXPECT_TRUE(o.offline);
}

TEST(Options, BadInputGivesOneClearLine) {
    // Some cases fail on one value, others on a pair: 10 frames and 1 second are refused because
    // they come together.
    struct Case {
        std::vector<std::string> args;
        // Just a part of the message, so the wording around it may change.
        const char* expect;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed expects a whole number"},
        {{"--frames", "1.5"}, "--frames expects a whole number"},
        {{"--seconds", "nan"}, "--seconds expects a number"},
        {{"--fps", "0"}, "--fps expects a number from 1"},
        {{"--scene", "../etc"}, "scene name, not a path"},
        {{"--size", "big"}, "--size expects WIDTHxHEIGHT"},
        {{"--frames", "10", "--seconds", "1"}, "not both"},
        {{"--ad-fail-rate", "2"}, "--ad-fail-rate expects a chance from 0 to 1, got \"2\""},
        {{"--ad-load-seconds", "-1"}, "--ad-load-seconds expects seconds from 0 to 600"},
        {{"--ads"}, "--ads needs a value"},
    };
    for (auto& c : cases) {
        Options o;
        std::string e;
        EXPECT_FALSE(ParseOptions(c.args, o, e)) << c.args[0];
        EXPECT_NE(e.find(c.expect), std::string::npos) << e;
        EXPECT_EQ(e.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace gulch::app
