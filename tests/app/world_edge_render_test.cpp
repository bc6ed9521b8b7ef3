// No void past the town: from the corners of the play area, in portrait and in
// landscape, every pixel shows land or scenery, never the bare background.
#include "app/game.h"
#include "platform/render/renderer.h"
#include "platform/render/scene/character_renderer.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/render_system.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gulch::app {
namespace {

int Difference(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Share of pixels where the scene looks the same as the background drawn with no meshes at all.
double VoidShare(RenderSystem& rs, Engine& engine) {
    rs.DrawFrame(engine);
    const std::vector<Color32> scene = rs.GetRenderer().ReadPixels();
    std::vector<MeshRenderer*> meshes = engine.FindObjectsOfType<MeshRenderer>();
    for (MeshRenderer* m : meshes) m->SetEnabled(false);
    rs.DrawFrame(engine);
    const std::vector<Color32> background = rs.GetRenderer().ReadPixels();
    for (MeshRenderer* m : meshes) m->SetEnabled(true);
    std::size_t same = 0;
    for (std::size_t i = 0; i < scene.size(); ++i)
        if (Difference(scene[i], background[i]) < 4) ++same;
    return scene.empty() ? 1.0 : double(same) / double(scene.size());
}

TEST(WorldEdge, FromEveryCornerInPortraitAndLandscapeNoVoidShows) {
    struct Size {
        int w, h;
        const char* what;
    };
    for (const Size size : {Size{180, 320, "portrait"}, Size{320, 180, "landscape"}}) {
        GameConfig c;
        c.dataDir = (std::filesystem::temp_directory_path() / "gulch-test-world-edge").string();
        c.width = size.w;
        c.height = size.h;
        Game game(c);
        std::string error;
        ASSERT_TRUE(game.LoadScene("town", error)) << error;
        render::RendererConfig rc;
        rc.width = size.w;
        rc.height = size.h;
        auto renderer = render::Renderer::Create(rc, &error);
        ASSERT_NE(renderer, nullptr) << error;
        Engine& engine = game.GetEngine();
        RenderSystem* rs = InstallRenderSystem(engine, std::move(renderer));
        auto* player = engine.FindObjectOfType<PlayerController>();
        ASSERT_NE(player, nullptr);
        // Only the world counts: the HUD and the cowboy look the same over anything.
        engine.Find("UI")->SetActive(false);
        player->GetSceneObject().GetComponent<CharacterRenderer>()->SetEnabled(false);
        for (Vec3 corner : {Vec3(-35, 0, -23), Vec3(35, 0, -23), Vec3(-35, 0, 71), Vec3(35, 0, 71)}) {
            player->GetTransform().SetPosition(corner);
            for (int i = 0; i < 6; ++i) engine.Step(1.f / 60);
            EXPECT_LT(VoidShare(*rs, engine), 0.01) << size.what << " at (" << corner.x << ", " << corner.z << ")";
        }
    }
}

}  // namespace
}  // namespace gulch::app
