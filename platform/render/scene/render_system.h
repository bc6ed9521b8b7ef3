#pragma once
// RenderSystem: draws the running scene each frame (EngineSystem::Render) with
// a renderer it owns. Seen from the main camera (whose pixelSize it sets to the
// target's size), it submits every active, enabled MeshRenderer,
// CharacterRenderer, ParticleSystem and TrailRenderer, their blob shadows, then
// the UI overlay, the on-screen stick and any overlay hook (a pause menu).
// Without a main camera it draws nothing that frame (one warning). Mesh
// renderers standing between the camera and a SeeThroughTarget fade out.
//
// Catalogue meshes and character looks are uploaded once per kind and cached,
// so many renderers of one kind cost one instanced draw.
#include "platform/render/renderer.h"
#include "platform/scene/engine_system.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gulch {

namespace input {
class OnScreenStick;
}
class MeshRenderer;
class CharacterRenderer;
class ParticleSystem;
class TrailRenderer;
class Camera;
class SeeThroughTarget;
class Material;
class Texture;
class Transform;

class RenderSystem final : public EngineSystem {
public:
    // Draws with `renderer`; adds the built-in sprites and loads the UI font.
    explicit RenderSystem(std::unique_ptr<render::Renderer> renderer);
    ~RenderSystem() override;

    int Priority() const override { return 100; }
    void Render(Engine& engine) override;

    // Draws one frame of the scene without presenting it (Render calls this).
    void DrawFrame(Engine& engine);
    render::Renderer& GetRenderer() { return *renderer_; }
    // Counters of the last drawn frame (draw calls, instances, triangles).
    const render::FrameStats& LastStats() const { return stats_; }
    // The light, ambient and sky used for every frame.
    render::Lighting& GetLighting() { return lighting_; }
    // The font UI text is drawn with (DejaVu Sans), none when it failed to load.
    render::FontId UiFont() const { return font_; }

    // The on-screen stick to draw over the scene; null draws none. Not owned.
    void SetStick(const input::OnScreenStick* stick) { stick_ = stick; }
    // Drawn after everything else each frame, in screen pixels.
    using OverlayHook = std::function<void(render::Renderer&, Vec2 targetSize)>;
    void SetOverlayHook(OverlayHook hook) { overlay_ = std::move(hook); }
    // Whether Render also presents the frame (a window); headless keeps it.
    void SetPresent(bool present) { present_ = present; }
    // Makes this system's atlas the one UI images measure their sprites in (InstallRenderSystem does).
    void ConnectUi();

    // The opacity the last frame drew a mesh renderer with (1 unless it stood
    // in the way of a SeeThroughTarget, or is still fading back).
    float FadeOf(const MeshRenderer& r) const {
        auto it = fades_.find(&r);
        return it == fades_.end() ? 1.f : it->second.alpha;
    }

    // The GPU mesh of a catalogue key, uploaded on first use; none for an unknown key.
    render::MeshId ModelMesh(std::string_view key);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void Collect(Engine& engine);
    // Moves each mesh renderer's fade towards faded (in the way of a target) or opaque.
    void UpdateFades(const Vec3& cameraPosition, float dt);
    void DrawMeshes();
    void DrawCharacters(float time);
    void DrawParticles();
    void DrawTrails(const Vec3& cameraPosition, float now);
    void DrawUi(Engine& engine, Vec2 target);
    void DrawStick();
    render::MaterialId MaterialFor(render::TextureId texture);
    // The material's texture on the GPU: its uploaded one, or its Texture asset
    // (uploaded once, on first use).
    render::TextureId TextureOf(const Material& material, const Texture* fallback = nullptr);
    render::TextureId Upload(const Texture& texture);

    std::unique_ptr<render::Renderer> renderer_;
    render::Lighting lighting_;
    render::FrameStats stats_;
    render::FontId font_;
    render::MaterialId baseMaterial_;
    std::unordered_map<std::uint32_t, render::MaterialId> textureMaterials_;
    std::unordered_map<std::uint64_t, render::TextureId> textureAssets_;  // by asset id
    std::unordered_map<std::string, render::MeshId, StringHash, std::equal_to<>> models_;
    std::unordered_map<std::uint32_t, render::MeshId> looks_;
    const input::OnScreenStick* stick_ = nullptr;
    OverlayHook overlay_;
    bool present_ = false;
    bool connectedUi_ = false;
    bool warnedCamera_ = false;

    // Reused every frame so a steady frame allocates nothing here.
    std::vector<MeshRenderer*> meshes_;
    std::vector<CharacterRenderer*> characters_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TrailRenderer*> trails_;
    std::vector<SeeThroughTarget*> seeThrough_;
    // Opacity of the mesh renderers faded this frame or fading back; absent means 1. Entries
    // are updated in place and those not met in a frame are dropped. A mesh starting to fade
    // (the cowboy walking behind a building) takes its entry from a pool over one block made
    // with the system, and a dropped one goes back to it: fading never reaches malloc.
    struct Fade {
        float alpha;
        std::uint32_t frame;  // the last frame that met it
    };
    static constexpr std::size_t kFadeBlockBytes = 32 * 1024;
    std::unique_ptr<std::byte[]> fadeBlock_ = std::make_unique<std::byte[]>(kFadeBlockBytes);
    std::pmr::monotonic_buffer_resource fadeBlockResource_{fadeBlock_.get(), kFadeBlockBytes};
    std::pmr::unsynchronized_pool_resource fadeEntries_{&fadeBlockResource_};
    std::pmr::unordered_map<const MeshRenderer*, Fade> fades_{&fadeEntries_};
    std::uint32_t fadeFrame_ = 0;
    // The lines from the camera to the see-through targets of a frame.
    struct Sight {
        Vec3 points[5];
        const Transform* root;
        float faded, rate;
    };
    std::vector<Sight> sights_;
};

// Adds a RenderSystem drawing with `renderer` to the engine; null when renderer is null.
RenderSystem* InstallRenderSystem(Engine& engine, std::unique_ptr<render::Renderer> renderer);

// Converts a scene camera to the renderer's camera (same position, rotation and lens).
render::Camera ToRenderCamera(const Camera& camera);

}  // namespace gulch
