/*
 * Checks the free helpers of Helper and Extentions: number text, timed waits, random draws, vector
 * edits, scene lookups and visibility flags. Pure functions are compared with tables of expected
 * values, while random ones are drawn many times and held to the limits each result must keep.
 * Tests that touch the scene build their own Engine and create objects in it before calling the
 * helper. Where a helper reports bad input, a LogCapture made beforehand collects the lines, so
 * both the fallback value and the number of messages can be checked.
 */
#include "frame/extentions.h"
#include "frame/helper.h"
#include "platform/core/random.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

namespace gulch::test {
namespace {

TEST(Helper, AbbreviateKeepsWholeNumbersBelowTenThousandThenUsesSuffixes) {
    // From 10000 up the value is divided by its unit and rounded: 12345 gives 12K, and 999999
    // gives 1000K since the unit is chosen before rounding. Millions and above are padded to two
    // digits, so 1.6e6 becomes 02M. T is the last suffix, hence 10000T. Negative numbers fall
    // below the threshold and stay whole.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},           {999.4, "999"},     {9999, "9999"},      {10000, "10K"},
        {12345, "12K"},     {999999, "1000K"},  {1e6, "01M"},        {1.6e6, "02M"},
        {25e6, "25M"},      {123456789, "123M"}, {1e9, "01B"},       {1e12, "01T"},
        {1e15, "1000T"},    {1e16, "10000T"},   {-20000, "-20000"},  {0.4, "0"},
    };
    // The same string goes through every case, so the overload writing into it must replace the
    // old text instead of appending to it.
    std::string reused;
    for (auto [value, text] : cases) {
        EXPECT_EQ(Helper::Abbreviate(value), text) << value;
        Helper::Abbreviate(value, reused);
        EXPECT_EQ(reused, text) << value;
    }
}

TEST(Helper, DigitCountIgnoresTheSign) {
    // Zero has no digits by this count. INT_MIN is the edge case, because its magnitude 2147483648
    // does not fit in an int and a plain negation would overflow.
    const std::pair<int, int> cases[] = {{0, 0}, {-5, 1}, {7, 1}, {10, 2}, {-10, 2}, {99999, 5},
                                         {INT_MAX, 10}, {INT_MIN, 10}};
    for (auto [value, digits] : cases) EXPECT_EQ(Helper::DigitCount(value), digits) << value;
}

TEST(Helper, OneDurationServesManyRoutinesWaitingAtOnce) {
    Engine engine;
    auto* host = engine.CreateObject("host")->AddComponent<Behaviour>();
    int woke = 0;
    // The counter comes in as a parameter and not as a capture. A coroutine keeps its parameters
    // in its own frame, while captures stay in the lambda object.
    auto sleeper = [](int& n) -> Routine {
        co_await Helper::WaitFor(0.5f);
        ++n;
    };
    host->StartRoutine(sleeper(woke));
    // The first routine is due at 0.5 and the second, started at 0.25, at 0.75. The clock then
    // reads 0.55, when only the first has woken, and finally 0.8, when both have. A shared wait
    // that kept a single countdown would wake them together.
    engine.Step(0.25f);
    host->StartRoutine(sleeper(woke));
    engine.Step(0.3f);
    EXPECT_EQ(woke, 1);
    engine.Step(0.25f);
    EXPECT_EQ(woke, 2);
}

TEST(Helper, RandomPointsStayOnTheirShapes) {
    random::Seed(7);
    const Vec3 c(10, 5, -3);
    for (int i = 0; i < 300; ++i) {
        // The two cube helpers read their size differently: here 1 is the distance from centre to
        // face, while OnUnitCube takes the full side, so 4 puts its faces 2 away.
        Vec3 in = Helper::InsideUnitCube(c, 1.f);  // side 2
        // Taking 1 from each absolute offset and clamping at zero leaves only the part sticking
        // out of the cube, so any inside point gives length 0.
        EXPECT_LE(glm::length(glm::max(glm::abs(in - c) - Vec3(1.f), Vec3(0.f))), 1e-5f);

        Vec3 on = glm::abs(Helper::OnUnitCube(c, 4.f) - c);  // side 4: one coordinate at 2, none beyond
        float far = std::max({on.x, on.y, on.z});
        EXPECT_NEAR(far, 2.f, 1e-4f);

        // The flat variant draws on the edge of a square in the XZ plane. Height is copied from
        // the centre, which is why y can be compared exactly.
        Vec3 flat = Helper::OnUnitCube2D(c, 4.f) - c;
        EXPECT_EQ(flat.y, 0.f);
        EXPECT_NEAR(std::max(std::abs(flat.x), std::abs(flat.z)), 2.f, 1e-4f);
    }
}

TEST(Helper, RandomIntSkipsExcludedNumbers) {
    random::Seed(3);
    for (int i = 0; i < 200; ++i) {
        // The upper bound is exclusive: 0 to 4 offers 0, 1, 2 and 3, and removing 0 and 2 leaves 1
        // and 3.
        int n = Helper::RandomInt(0, 4, std::vector<int>{0, 2});
        EXPECT_TRUE(n == 1 || n == 3) << n;
        EXPECT_NE(Helper::RandomInt(0, 2, 0), 0);
        // A range of no width returns its single value.
        float f = Helper::RandomFloat(1.f, 1.f);
        EXPECT_EQ(f, 1.f);
    }
    LogCapture logs;
    // When the exclusions cover the whole range, the lower bound comes back even though it is
    // excluded, and one line is logged. The list and the single-number overloads both do this,
    // hence two lines in all.
    EXPECT_EQ(Helper::RandomInt(0, 2, std::vector<int>{0, 1}), 0) << "nothing left to draw: no endless loop";
    EXPECT_EQ(Helper::RandomInt(5, 6, 5), 5);
    EXPECT_EQ(logs.Lines().size(), 2u);
}

TEST(Helper, TextAndLogHelpers) {
    LogCapture logs;
    Helper::LogEntry("x");
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(logs.Lines()[0].text, "==========Gulch==========\nx");
    EXPECT_EQ(logs.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(Helper::Build({"Town", "/", "Bank"}), "Town/Bank");
    std::vector<std::string> parts{"a", "", "b"};
    EXPECT_EQ(Helper::Build(parts), "ab");
    std::array<float, 3> raw = Helper::FromVector3ToFloat(Vec3(1, 2, 3));
    EXPECT_EQ(Helper::FromFloatToVector3(raw), Vec3(1, 2, 3));
    std::vector<float> shortList{1, 2};
    // A list with fewer than three numbers yields the zero vector instead of a partly filled one.
    EXPECT_EQ(Helper::FromFloatToVector3(shortList), Vec3(0.f));
}

TEST(Helper, InvokeFromAssemblyCallsRegisteredStaticOperations) {
    int calls = 0;
    // Operations are stored under the namespace and class joined by a dot, which is how the
    // separate arguments below find this entry.
    Helper::RegisterStaticOperation("Gulch.Tools", "Reset", [&] { ++calls; });
    Helper::InvokeFromAssembly("Gulch", "Tools", "Reset", "Assembly-CSharp");
    EXPECT_EQ(calls, 1);
    LogCapture logs;
    Helper::InvokeFromAssembly("Gulch", "Tools", "Nope", "Assembly-CSharp");
    EXPECT_TRUE(logs.Lines().empty()) << "a missing operation does nothing";
    // An unknown class is reported, unlike an unknown operation on a known class, which passes
    // silently.
    Helper::InvokeFromAssembly("Gulch", "Nobody", "Reset", "Assembly-CSharp");
    EXPECT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(calls, 1);
}

TEST(Helper, SceneLookupsAndTheCachedCamera) {
    Engine engine;
    SceneObject* town = engine.CreateObject("Town");
    engine.CreateObject("Bank", &town->GetTransform());
    SceneObject* found = nullptr;
    Helper::Find("Town/Bank", found);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "Bank");

    // Finding no camera must not be remembered as the answer, since the next call has to notice
    // the one created in between.
    EXPECT_EQ(Helper::Camera(), nullptr);
    SceneObject* first = engine.CreateObject("Cam1");
    first->SetTag("MainCamera");
    auto* cam = first->AddComponent<Camera>();
    EXPECT_EQ(Helper::Camera(), cam);
    engine.DestroyImmediate(first);
    // This camera has no MainCamera tag, so the lookup must also accept an untagged one when no
    // tagged camera exists.
    auto* next = engine.CreateObject("Cam2")->AddComponent<Camera>();
    EXPECT_EQ(Helper::Camera(), next) << "a destroyed camera is looked up again";

    Transform& a = engine.CreateObject("a")->GetTransform();
    Transform& b = engine.CreateObject("b")->GetTransform();
    Transform& c = engine.CreateObject("c")->GetTransform();
    a.SetPosition(Vec3(3, 0, 0));
    b.SetPosition(Vec3(0, 0, 3));
    c.SetPosition(Vec3(0, 0, 5));
    Transform* nearest = nullptr;
    // The distances in list order are 5, 3 and 3, so the tie between the last two is settled by
    // their place in the list.
    Helper::FindNearestSceneObject(town->GetTransform(), std::vector<Transform*>{&c, &a, &b}, nearest);
    EXPECT_EQ(nearest, &a) << "of equal distances the first";
}

TEST(Extentions, FindNearestPrefersTheEarlierOfEqualDistances) {
    Engine engine;
    Transform& target = engine.CreateObject("t")->GetTransform();
    SceneObject* left = engine.CreateObject("left");
    SceneObject* right = engine.CreateObject("right");
    SceneObject* far = engine.CreateObject("far");
    left->GetTransform().SetPosition(Vec3(-2, 0, 0));
    right->GetTransform().SetPosition(Vec3(2, 0, 0));
    far->GetTransform().SetPosition(Vec3(9, 0, 0));
    // Both right and left are 2 away, and right wins because it comes first in this list. An empty
    // list gives null.
    EXPECT_EQ(Extentions::FindNearest(std::vector<SceneObject*>{far, right, left}, target), right);
    EXPECT_EQ(Extentions::FindNearest(std::vector<SceneObject*>{}, target), nullptr);
}

TEST(Extentions, DirectionAndDistance) {
    // Points this close together count as the same place and give a zero direction, where
    // normalising so short a vector would only magnify rounding noise.
    EXPECT_EQ(Extentions::DirectionTo(Vec3(1, 1, 1), Vec3(1, 1, 1.000005f)), Vec3(0.f));
    EXPECT_EQ(Extentions::DirectionTo(Vec3(1, 1, 1), Vec3(1, 1, 4)), Vec3(0, 0, 1));
    Engine engine;
    Transform& t = engine.CreateObject("t")->GetTransform();
    t.SetPosition(Vec3(0, 3, 0));
    EXPECT_EQ(Extentions::DirectionTo(Vec3(0, 1, 0), t), Vec3(0, 1, 0));
    // A 3-4-5 triangle makes the distance come out exact, so no tolerance is needed.
    EXPECT_EQ(Extentions::DistanceTo(t, Vec3(4, 0, 0)), 5.f);
}

TEST(Extentions, WithReplacesOnlyTheGivenComponents) {
    // An empty optional keeps the component as it was, which leaves zero free to be a real
    // replacement value, as in the next check.
    EXPECT_EQ(Extentions::With(Vec3(1, 2, 3), std::nullopt, 5.f), Vec3(1, 5, 3));
    EXPECT_EQ(Extentions::With(Vec2(1, 2), 0.f), Vec2(0, 2));
    EXPECT_EQ(Extentions::With(Color32{1, 2, 3, 4}, std::nullopt, std::nullopt, std::nullopt, std::uint8_t{9}),
              (Color32{1, 2, 3, 9}));
    EXPECT_EQ(Extentions::With(Color(0.1f, 0.2f, 0.3f, 1.f), 1.f), Color(1.f, 0.2f, 0.3f, 1.f));
}

TEST(Extentions, RandomElement) {
    LogCapture logs;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Extentions::Random(std::vector<int>{42}), 42);
    EXPECT_TRUE(logs.Lines().empty());
    // An empty list gives the default value of its element type, null for pointers and 0 for
    // numbers, with one warning per call.
    EXPECT_EQ(Extentions::Random(std::vector<SceneObject*>{}), nullptr);
    EXPECT_EQ(Extentions::Random(std::vector<int>{}), 0);
    EXPECT_EQ(logs.Count("Trying to get random element but there is no element at all"), 2);
    EXPECT_EQ(logs.Lines()[0].level, LogLevel::Warning);
}

TEST(Extentions, ShuffleMovesEveryElement) {
    // No element may stay in its place, so two elements can only swap. A usual uniform shuffle
    // would leave them alone about half the time.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Extentions::Shuffle(std::vector<char>{'a', 'b'}), (std::vector<char>{'b', 'a'}));
    std::map<std::string, int> seen;
    const int draws = 2000;
    const std::vector<char> abc{'a', 'b', 'c'};
    for (int i = 0; i < draws; ++i) {
        auto s = Extentions::Shuffle(abc);
        ++seen[std::string(s.begin(), s.end())];
    }
    // Of the six orders of three elements only cab and bca move every one. Each is expected about
    // 1000 times in 2000 draws, and the margin of 200 is wide enough that chance won't fail the
    // test.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen["cab"], draws / 2, draws / 10);
    EXPECT_NEAR(seen["bca"], draws / 2, draws / 10);
    EXPECT_EQ(abc, (std::vector<char>{'a', 'b', 'c'})) << "the input is unchanged";
    EXPECT_TRUE(Extentions::Shuffle(std::vector<int>{}).empty());
}

TEST(Extentions, ChildrenActiveFlagsAndBounds) {
    Engine engine;
    SceneObject* parent = engine.CreateObject("p");
    SceneObject* a = engine.CreateObject("a", &parent->GetTransform());
    SceneObject* b = engine.CreateObject("b", &parent->GetTransform());
    EXPECT_EQ(Extentions::FirstChild(parent->GetTransform()), &a->GetTransform());
    EXPECT_EQ(Extentions::LastChild(parent->GetTransform()), &b->GetTransform());
    LogCapture logs;
    EXPECT_EQ(Extentions::FirstChild(a->GetTransform()), nullptr);
    EXPECT_EQ(Extentions::LastChild(a->GetTransform()), nullptr);
    EXPECT_TRUE(logs.Contains("Trying to get FirstChild but there is not child at all"));
    EXPECT_TRUE(logs.Contains("Trying to get LastChild but there is not child at all"));

    Extentions::Hide(*parent);
    EXPECT_FALSE(Extentions::IsActive(*parent));
    EXPECT_TRUE(Extentions::IsActive(*a)) << "its own flag, not the effective one";
    std::vector<SceneObject*> both{a, b};
    // The children's own flags are now off too, so showing the parent alone does not bring them
    // back. They become visible only once both levels are on.
    Extentions::Hide(both);
    Extentions::Show(*parent);
    EXPECT_FALSE(a->ActiveInHierarchy());
    Extentions::Show(both);
    EXPECT_TRUE(b->ActiveInHierarchy());

    // The box has no height, so every point drawn from it must have exactly the centre's y of 2.
    Bounds box{Vec3(1, 2, 3), Vec3(0.5f, 0.f, 2.f)};
    for (int i = 0; i < 100; ++i) {
        Vec3 p = Extentions::RandomPointInBounds(box);
        EXPECT_TRUE(box.Contains(p));
        EXPECT_EQ(p.y, 2.f);
    }
}

}  // namespace
}  // namespace gulch::test
