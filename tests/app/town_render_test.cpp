// The real town drawn offscreen: what a player would see at the start.
#include "app/game.h"
#include "platform/render/renderer.h"
#include "platform/render/scene/render_system.h"
#include "platform/scene/camera.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace gulch::app {
namespace {

constexpr int kW = 180, kH = 320;

struct Shot {
    std::vector<Color32> pixels;
    int drawCalls = 0;
    Vec3 chest{0}, feet{0};  // screen points (pixels from the bottom-left)
};

Shot DrawTown(render::GraphicsApi api) {
    GameConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-town-render").string();
    c.width = kW;
    c.height = kH;
    Game game(c);
    std::string error;
    EXPECT_TRUE(game.LoadScene("town", error)) << error;
    render::RendererConfig rc;
    rc.surface = render::Surface::Headless;
    rc.api = api;
    rc.width = kW;
    rc.height = kH;
    auto renderer = render::Renderer::Create(rc, &error);
    // CI has Mesa's EGL: a missing context is a failure here, not a skip.
    EXPECT_NE(renderer, nullptr) << error;
    Shot shot;
    if (!renderer) return shot;
    Engine& engine = game.GetEngine();
    RenderSystem* rs = InstallRenderSystem(engine, std::move(renderer));
    // Past the opening fade from black (0.3 s).
    for (int i = 0; i < 24; ++i) engine.Step(1.f / 60);
    shot.pixels = rs->GetRenderer().ReadPixels();
    shot.drawCalls = rs->LastStats().drawCalls;
    Camera* cam = Camera::Main();
    auto* player = engine.FindObjectOfType<PlayerController>();
    if (cam && player) {
        Vec3 p = player->GetTransform().Position();
        shot.chest = cam->WorldToScreenPoint(p + Vec3(0, 1.15f, 0));
        shot.feet = cam->WorldToScreenPoint(p + Vec3(0, 0, -1.5f));
    }
    return shot;
}

Color32 At(const Shot& s, int x, int y) {  // y from the bottom, as screen points are
    x = std::clamp(x, 0, kW - 1);
    y = std::clamp(y, 0, kH - 1);
    return s.pixels[static_cast<std::size_t>((kH - 1 - y) * kW + x)];
}

bool AnyNear(const Shot& s, const Vec3& p, int radius, bool (*test)(Color32)) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (test(At(s, int(p.x) + dx, int(p.y) + dy))) return true;
    return false;
}

TEST(TownRender, APlayerSeesTheStreetAndTheCowboy) {
    Shot s = DrawTown(render::GraphicsApi::GL33);
    ASSERT_EQ(s.pixels.size(), std::size_t(kW * kH));
    std::set<std::uint32_t> colours;
    for (Color32 c : s.pixels) colours.insert(c.r | c.g << 8 | c.b << 16);
    EXPECT_GT(colours.size(), 200u) << "a picture, not a flat fill";
    // The cowboy's red shirt where his chest projects.
    EXPECT_TRUE(AnyNear(s, s.chest, 3, [](Color32 c) { return c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60; }))
        << "no shirt red near (" << s.chest.x << ", " << s.chest.y << ")";
    // The dirt street behind his heels: warm brown, red over green over blue.
    Color32 street = At(s, int(s.feet.x), int(s.feet.y));
    EXPECT_TRUE(street.r > street.g && street.g > street.b && street.r > 120)
        << int(street.r) << "," << int(street.g) << "," << int(street.b);
    // One call per model until the still ones join the static batch (after half a second;
    // this frame comes before): the economy added the goods, pad and shell models;
    // resources that lose slices bring a model per slice (stump, three trunk slices, three
    // crowns, berries, hay); the railway adds the station's countdown board. The world-space
    // canvases (price labels) share their calls, two textures each.
    EXPECT_LE(s.drawCalls, 76) << "the town's draw-call budget";
    EXPECT_GT(s.drawCalls, 5);
}

TEST(TownRender, GlesDrawsTheSameTown) {
    Shot gl = DrawTown(render::GraphicsApi::GL33);
    Shot es = DrawTown(render::GraphicsApi::GLES30);
    ASSERT_EQ(gl.pixels.size(), es.pixels.size());
    double diff = 0;
    for (std::size_t i = 0; i < gl.pixels.size(); ++i)
        diff += std::abs(gl.pixels[i].r - es.pixels[i].r) + std::abs(gl.pixels[i].g - es.pixels[i].g) +
                std::abs(gl.pixels[i].b - es.pixels[i].b);
    diff /= 3.0 * double(gl.pixels.size());
    EXPECT_LT(diff, 2.0) << "mean channel difference";
}

}  // namespace
}  // namespace gulch::app
