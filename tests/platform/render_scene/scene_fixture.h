/*
 * Gives tests a small scene that is rendered off screen and read back as pixels. SetUp installs a
 * render system into the engine and places the camera, the helpers add meshes, and Frame advances
 * the engine and returns the picture. The town is not built by SetUp, so a test can take a picture
 * of the empty scene first. Objects belong to the engine, and the pointers kept here only refer to
 * them.
 */
#pragma once
// A small town in code, drawn headless: ground, a few buildings, one cowboy,
// and the game's camera at (0, 10, -10) pitched 40° down.
#include "platform/render/scene/character_renderer.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/render_system.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gulch::test {

// The result is null where no headless context can be made, so callers have to test it before use.
inline std::unique_ptr<render::Renderer> MakeHeadless(int w, int h) {
    render::RendererConfig config;
    config.surface = render::Surface::Headless;
    config.width = w;
    config.height = h;
    return render::Renderer::Create(config);
}

class SceneRender : public ::testing::Test {
protected:
    static constexpr int kW = 120, kH = 200;

    void SetUp() override {
        auto renderer = MakeHeadless(kW, kH);
        // Skipping in SetUp also keeps the test body from running, so tests never meet the null
        // system and camera.
        if (!renderer) GTEST_SKIP() << "no headless GL context here";
        system = InstallRenderSystem(engine, std::move(renderer));
        auto* cam = engine.CreateObject("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->GetTransform().SetPosition({0, 10, -10});
        cam->GetTransform().SetEulerAngles({40, 0, 0});
    }

    // The object is named after its model, so repeated calls give several objects of one name; use
    // the returned pointer to reach a particular one.
    MeshRenderer* Mesh(const std::string& model, Vec3 at, Vec3 euler = Vec3(0)) {
        auto* o = engine.CreateObject(model);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEulerAngles(euler);
        auto* m = o->AddComponent<MeshRenderer>();
        m->model = model;
        return m;
    }

    void BuildTown() {
        Mesh("ground", {0, 0, 0});
        Mesh("building/bank", {-7, 0, 9}, {0, 180, 0});
        Mesh("building/saloon", {7, 0, 9}, {0, 180, 0});
        Mesh("building/general_store", {0, 0, 14}, {0, 180, 0});
        auto* cowboy = engine.CreateObject("Cowboy");
        character = cowboy->AddComponent<CharacterRenderer>();
        character->kind = CharacterRenderer::Kind::Player;
    }

    std::vector<Color32> Frame() {
        // The step comes first because it draws the frame that ReadPixels then fetches. It also
        // moves scene time on by 1/60 s.
        engine.Step(1.f / 60.f);
        return system->GetRenderer().ReadPixels();
    }
    // Rows are stored from the top, so pixel (1, 2) is at index 2 * 120 + 1 = 241. Both
    // coordinates must lie within the picture.
    static Color32 At(const std::vector<Color32>& px, int x, int yFromTop) {
        return px[static_cast<std::size_t>(yFromTop * kW + x)];
    }

    Engine engine;
    RenderSystem* system = nullptr;
    Camera* camera = nullptr;
    CharacterRenderer* character = nullptr;
};

}  // namespace gulch::test
