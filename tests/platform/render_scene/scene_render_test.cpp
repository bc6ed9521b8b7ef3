/*
 * Draws whole frames and judges them by their pixels and by the render system's counters. A test
 * usually draws a reference first, changes one thing, draws again and compares, so few checks
 * depend on exact colours or on how many draws the town itself takes. LastStats describes the
 * latest drawn frame, so it has to be read after Frame and before the next one.
 */
#include "scene_fixture.h"

#include "platform/render/camera.h"
#include "platform/render/scene/offscreen.h"
#include "platform/input/on_screen_stick.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/trail_renderer.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace gulch::test {
namespace {

// Sums the differences of the three colour channels and ignores alpha. For channels of 0 to 255
// the result lies between 0 and 765.
int Diff(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST_F(SceneRender, TownShowsSkyGroundAndTheCowboysShirt) {
    // Taken before the town is built, to serve as the picture of bare sky.
    const auto empty = Frame();
    BuildTown();
    const auto px = Frame();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kW * kH));
    EXPECT_EQ(camera->pixelSize, Vec2(kW, kH));

    std::set<std::uint32_t> colours;
    // Keeps the top five bits of each channel, so shades such as 0 and 7 count as one colour and
    // slight gradients do not inflate the total.
    for (Color32 c : px) colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    EXPECT_GT(colours.size(), 20u);

    // The top of the view looks past the ground tile: the same sky as an empty scene.
    EXPECT_LT(Diff(At(px, kW / 2, 1), At(empty, kW / 2, 1)), 12);
    // Low in the view is sand: warm, and not the sky.
    Color32 low = At(px, 8, kH - 4);
    EXPECT_GT(Diff(low, At(empty, 8, kH - 4)), 40);
    EXPECT_GT(low.r, low.g);
    EXPECT_GT(low.g, low.b);

    render::Camera view = ToRenderCamera(*camera);
    Vec3 chest = render::WorldToScreen(view, Vec2(kW, kH), {0, 1.25f, 0});
    // The projected point has y measured from the bottom, while At counts rows from the top, so y
    // is flipped.
    int cx = static_cast<int>(chest.x), cy = kH - 1 - static_cast<int>(chest.y);
    // Keeps the 9 by 9 window around the chest inside the picture, so that the reads below stay
    // within the pixel vector.
    ASSERT_TRUE(cx > 4 && cx < kW - 4 && cy > 4 && cy < kH - 4);
    int red = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) {
            Color32 c = At(px, x, y);
            // A pixel counts as red when red is more than twice each other channel and not too
            // dark, which tolerates shading.
            red += c.r > 2 * c.g && c.r > 2 * c.b && c.r > 100;
        }
    EXPECT_GT(red, 3) << "no red shirt near pixel " << cx << "," << cy;
}

TEST_F(SceneRender, ManyMoreTreesOfOneKindAddNoDrawCalls) {
    BuildTown();
    Mesh("prop/tree", {3, 0, 3});
    // One tree is drawn before the reference is taken. Otherwise the first of the new trees would
    // itself add a draw call.
    Frame();
    const auto before = system->LastStats();
    // Fills 20 rows of 25 trees, 1.6 apart: x runs from -20 to 18.4 and z from 20 to 50.4. The row
    // number relies on integer division.
    for (int i = 0; i < 500; ++i) Mesh("prop/tree", {-20.f + (i % 25) * 1.6f, 0, 20.f + (i / 25) * 1.6f});
    Frame();
    const auto after = system->LastStats();
    EXPECT_EQ(after.drawCalls, before.drawCalls);
    EXPECT_EQ(after.instances, before.instances + 500);
}

TEST_F(SceneRender, CharactersOfOneLookShareADrawWhateverTheirPoses) {
    BuildTown();
    Frame();
    // The town's own cowboy is a Player, so the draw call that the twins should join is already
    // counted here.
    const int one = system->LastStats().drawCalls;
    for (int i = 0; i < 6; ++i) {
        auto* o = engine.CreateObject("Twin");
        o->GetTransform().SetPosition({-3.f + i, 0, 4});
        // Players come in one outfit: their variant numbers must not split the batch.
        o->AddComponent<CharacterRenderer>()->variant = i;
    }
    Frame();
    EXPECT_EQ(system->LastStats().drawCalls, one);
    auto* horse = engine.CreateObject("Horse")->AddComponent<CharacterRenderer>();
    horse->kind = CharacterRenderer::Kind::Horse;
    Frame();
    // A horse has a different mesh, so it cannot join the players' draw and adds exactly one.
    EXPECT_EQ(system->LastStats().drawCalls, one + 1);
}

TEST_F(SceneRender, InactiveAndDisabledRenderersAreNotDrawn) {
    BuildTown();
    Frame();
    const auto base = system->LastStats();
    auto* hidden = Mesh("prop/barrel", {1, 0, 1});
    // One barrel is hidden through its object and the other through its component alone; either
    // one being drawn would raise the instance count.
    hidden->GetSceneObject().SetActive(false);
    auto* off = Mesh("prop/barrel", {2, 0, 1});
    off->SetEnabled(false);
    Frame();
    EXPECT_EQ(system->LastStats().instances, base.instances);
}

TEST_F(SceneRender, ParticlesAndTrailsDrawWhileAlive) {
    BuildTown();
    Frame();
    const int base = system->LastStats().drawCalls;
    auto* ps = engine.CreateObject("Fx")->AddComponent<ParticleSystem>();
    ps->GetTransform().SetPosition({0, 1, 2});
    ps->burst = 20;
    ps->Play();
    Frame();
    // All 20 particles of the burst go into a single extra draw call.
    EXPECT_EQ(system->LastStats().drawCalls, base + 1);
    ps->StopAndClear(true);
    Frame();
    EXPECT_EQ(system->LastStats().drawCalls, base);

    auto* bullet = engine.CreateObject("Bullet");
    auto* trail = bullet->AddComponent<TrailRenderer>();
    // A trail needs movement over several frames, so the bullet goes from x = -2 to 1. It has no
    // mesh, which makes the trail the only thing that can add a draw.
    for (int i = 0; i < 4; ++i) {
        bullet->GetTransform().SetPosition({-2.f + i, 1, 2});
        Frame();
    }
    EXPECT_EQ(system->LastStats().drawCalls, base + 1);
    // Emission is turned off before clearing, so the next frame cannot record new points into the
    // emptied trail.
    trail->emitting = false;
    trail->Clear();
    Frame();
    EXPECT_EQ(system->LastStats().drawCalls, base);
}

TEST_F(SceneRender, HeldOnScreenStickIsDrawnWhereItWasPressed) {
    BuildTown();
    input::OnScreenStick stick;
    stick.SetScreenSize(kW, kH);
    system->SetStick(&stick);
    const auto before = Frame();
    stick.PointerDown(0, 30, 150);  // top-left origin, like the pointer events
    const auto held = Frame();
    EXPECT_GT(Diff(At(held, 30, 150), At(before, 30, 150)), 60);
    EXPECT_LT(Diff(At(held, 100, 20), At(before, 100, 20)), 6);
    // The render system holds a pointer to the stick, which is local to this test while the system
    // lives on in the fixture, so it is detached before the stick goes away.
    system->SetStick(nullptr);
}

TEST_F(SceneRender, OffscreenScreenshotWritesAPngAndReportsFailures) {
    BuildTown();
    const auto path = std::filesystem::temp_directory_path() / "gulch_render_scene_shot.png";
    // Removes a picture left by an earlier run, so the size check can only be met by a file
    // written now.
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(RenderOffscreenPng(engine, path.string(), 64, 96, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);

    EXPECT_FALSE(RenderOffscreenPng(engine, "/nonexistent-dir/x.png", 64, 96, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
    // A width of zero must be reported as a failure, even though the path itself is usable.
    EXPECT_FALSE(RenderOffscreenPng(engine, path.string(), 0, 96, &error));
    // An inactive camera counts as having none. This case comes last because the earlier ones need
    // the camera.
    camera->GetSceneObject().SetActive(false);
    EXPECT_FALSE(RenderOffscreenPng(engine, path.string(), 64, 96, &error));
    EXPECT_NE(error.find("camera"), std::string::npos);
}

}  // namespace
}  // namespace gulch::test
