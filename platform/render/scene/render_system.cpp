/*
 * Turns a scene's active components into one frame of renderer calls. DrawFrame gathers them by
 * type, opens the frame, updates the fades, then draws meshes, characters, particles, trails, UI,
 * stick and overlay in that order. The fades must run between Collect and DrawMeshes, since they
 * read the gathered lists and DrawMeshes multiplies their alpha into each tint. Meshes, textures
 * and materials are made on first use and kept in maps for the system's lifetime, so a later
 * change to their source does not reach the GPU.
 */
#include "platform/render/scene/render_system.h"

#include "platform/core/log.h"
#include "platform/input/on_screen_stick.h"
#include "platform/render/scene/builtin_sprites.h"
#include "platform/render/scene/character_renderer.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/model_catalogue.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/see_through_target.h"
#include "platform/render/scene/texture.h"
#include "platform/render/scene/trail_renderer.h"
#include "platform/render/scene/ui_overlay.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"

namespace gulch {

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kShadowLift = 0.02f;  // keeps the disc above the ground it lies on
// How what was faded comes back once no target is left in the scene.
constexpr float kDefaultFadeRate = 1.f / 0.15f;
// Scales the step of fading back: (1 - 0.25) / 0.15 is 5 per second, so a mesh at 0.25 is opaque
// again after 0.15 seconds.
constexpr float kDefaultFadedAlpha = 0.25f;
}  // namespace

render::Camera ToRenderCamera(const Camera& camera) {
    render::Camera c;
    const Transform& t = camera.GetTransform();
    c.position = t.Position();
    c.rotation = t.Rotation();
    c.fovY = camera.fieldOfView;
    c.nearPlane = camera.nearClip;
    c.farPlane = camera.farClip;
    return c;
}

// The renderer must not be null, as it is used at once.
RenderSystem::RenderSystem(std::unique_ptr<render::Renderer> renderer) : renderer_(std::move(renderer)) {
    AddBuiltinSprites(*renderer_);
    font_ = renderer_->LoadFont(kFontPath);
    baseMaterial_ = renderer_->CreateMaterial();
    // Takes the buckets from the fade pool now, so the table does not rehash until more than 128
    // meshes are fading at once.
    fades_.reserve(128);
}

// Disconnects only if ConnectUi ran, so a system that never connected leaves the UI's connection
// alone. The body runs before the members are destroyed, so the renderer still exists at this
// point.
RenderSystem::~RenderSystem() {
    if (connectedUi_) ConnectUiSprites(nullptr);
}

void RenderSystem::ConnectUi() {
    ConnectUiSprites(renderer_.get());
    connectedUi_ = true;
}

// The null test comes before anything is built, so a null renderer leaves the engine unchanged.
RenderSystem* InstallRenderSystem(Engine& engine, std::unique_ptr<render::Renderer> renderer) {
    if (!renderer) return nullptr;
    RenderSystem* rs = engine.AddSystem(std::make_unique<RenderSystem>(std::move(renderer)));
    rs->ConnectUi();
    return rs;
}

render::MeshId RenderSystem::ModelMesh(std::string_view key) {
    if (auto it = models_.find(key); it != models_.end()) return it->second;
    render::MeshId id;
    if (const render::MeshData* mesh = ModelCatalogue::Shared().Find(key)) id = renderer_->UploadMesh(*mesh);
    // An unknown key is stored too, with an empty id, so the catalogue is searched once per key
    // and a model added under that key later is not picked up.
    models_.emplace(std::string(key), id);
    return id;
}

// The material's own texture wins over its asset, and both win over the fallback, which DrawMeshes
// fills with the renderer's texture.
render::TextureId RenderSystem::TextureOf(const Material& material, const Texture* fallback) {
    if (render::TextureId id = material.GetTexture()) return id;
    if (const Texture* asset = material.GetTextureAsset()) return Upload(*asset);
    return fallback ? Upload(*fallback) : render::TextureId{};
}

render::TextureId RenderSystem::Upload(const Texture& texture) {
    const ObjectId key = texture.Id();
    // Index in the high 32 bits, generation in the low ones: index 3, generation 2 gives
    // 12884901890. An index used again with a new generation therefore gets its own upload.
    auto [it, added] = textureAssets_.try_emplace((std::uint64_t(key.index) << 32) | key.generation);
    if (added) {
        const int n = texture.PixelSize();
        const std::vector<Color32> pixels = texture.Pixels();
        it->second = renderer_->UploadTexture(n, n, pixels, texture.smooth);
    }
    return it->second;
}

// One material per texture id, so renderers with the same texture share it; what differs between
// them travels in the instance parameters.
render::MaterialId RenderSystem::MaterialFor(render::TextureId texture) {
    if (!texture) return baseMaterial_;
    auto [it, added] = textureMaterials_.try_emplace(texture.value);
    if (added) {
        render::MaterialDesc desc;
        desc.albedo = texture;
        it->second = renderer_->CreateMaterial(desc);
    }
    return it->second;
}

void RenderSystem::Render(Engine& engine) {
    DrawFrame(engine);
    // Also reached when DrawFrame returned early for want of a camera.
    if (present_) renderer_->Present();
}

void RenderSystem::Collect(Engine& engine) {
    // The lists hold borrowed pointers, so they are rebuilt each frame before anything follows
    // one.
    meshes_.clear();
    characters_.clear();
    particles_.clear();
    trails_.clear();
    seeThrough_.clear();
    engine.ForEachComponent(false, [this](Component* c) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->IsActiveAndEnabled()) return true;
        if (auto* m = dynamic_cast<MeshRenderer*>(b)) meshes_.push_back(m);
        else if (auto* ch = dynamic_cast<CharacterRenderer*>(b)) characters_.push_back(ch);
        else if (auto* p = dynamic_cast<ParticleSystem*>(b)) particles_.push_back(p);
        else if (auto* t = dynamic_cast<TrailRenderer*>(b)) trails_.push_back(t);
        else if (auto* s = dynamic_cast<SeeThroughTarget*>(b)) seeThrough_.push_back(s);
        return true;
    });
}

void RenderSystem::DrawFrame(Engine& engine) {
    Camera* camera = Camera::Main();
    const Vec2 target = renderer_->TargetSize();
    if (!camera) {
        if (!warnedCamera_) log::Warning("RenderSystem: no main camera, nothing drawn");
        // Cleared once a camera is back, so each spell without one logs a single warning.
        warnedCamera_ = true;
        return;
    }
    warnedCamera_ = false;
    camera->pixelSize = target;

    Collect(engine);
    const render::Camera view = ToRenderCamera(*camera);
    renderer_->BeginFrame(view, lighting_);
    // Fades run on real time; characters and trails use engine time, the clock that trail points
    // are stamped with.
    UpdateFades(view.position, engine.GetTime().unscaledDeltaTime);
    DrawMeshes();
    DrawCharacters(static_cast<float>(engine.GetTime().time));
    DrawParticles();
    DrawTrails(view.position, static_cast<float>(engine.GetTime().time));
    DrawUi(engine, target);
    DrawStick();
    if (overlay_) overlay_(*renderer_, target);
    renderer_->EndFrame();
    stats_ = renderer_->Stats();
}

void RenderSystem::UpdateFades(const Vec3& cameraPosition, float dt) {
    // Entries met in this pass are stamped with the new number, which lets the sweep at the end
    // tell them from stale ones.
    ++fadeFrame_;
    // With no target left, the pass must still run while entries remain, or faded meshes would
    // never come back.
    if (seeThrough_.empty() && fades_.empty()) return;
    std::vector<Sight>& sights = sights_;
    sights.clear();
    for (const SeeThroughTarget* s : seeThrough_) {
        const Transform& t = s->GetTransform();
        const Vec3 base = t.Position();
        Vec3 toCamera = cameraPosition - base;
        // Flattened to keep the side vector level. A camera straight above leaves no length to
        // normalize, so the x axis stands in.
        toCamera.y = 0;
        // Sideways as the camera sees it: the body's left and right edges.
        Vec3 side = glm::length(toCamera) > 1e-4f ? glm::normalize(glm::cross(Vec3(0, 1, 0), toCamera)) : Vec3(1, 0, 0);
        // The lowest point stays above grass and pebbles on the ground tiles.
        const float h = std::max(s->height, 0.1f), mid = h * 0.6f;
        // Height 1.8 puts the points at 0.63, 1.08 and 1.8, with the side points at 1.08. A fade
        // time of 0 becomes a rate high enough to finish in one ordinary frame.
        Sight sight{{base + Vec3(0, h * 0.35f, 0), base + Vec3(0, mid, 0), base + Vec3(0, h, 0),
                     base + Vec3(0, mid, 0) + side * s->radius, base + Vec3(0, mid, 0) - side * s->radius},
                    &t, Clamp01(s->fadedAlpha), s->fadeTime > 0 ? 1.f / s->fadeTime : 1e6f};
        sights.push_back(sight);
    }
    // Fading back (no target left, or out of every target's way) keeps the pace of the first target.
    const float defaultRate = sights.empty() ? kDefaultFadeRate : sights.front().rate;
    const float defaultFaded = sights.empty() ? kDefaultFadedAlpha : sights.front().faded;
    for (const MeshRenderer* r : meshes_) {
        float target = 1.f, rate = defaultRate, faded = defaultFaded;
        const Bounds box = r->WorldBounds();
        for (const Sight& s : sights) {
            // Skipped for this target alone: the mesh can still fade for another target.
            if (r->GetTransform().IsChildOf(*s.root)) continue;
            for (const Vec3& p : s.points) {
                if (!SegmentCrossesBox(cameraPosition, p, box)) continue;
                // With several targets the lowest opacity wins and brings its own rate: 0.5 and
                // 0.25 give 0.25.
                if (s.faded < target) {
                    target = faded = s.faded;
                    rate = s.rate;
                }
                // One crossing settles this target; the next target is still tested.
                break;
            }
        }
        auto it = fades_.find(r);
        float alpha = it == fades_.end() ? 1.f : it->second.alpha;
        if (alpha != target) {
            // The whole way between opaque and faded takes 1 / rate seconds.
            const float step = rate * std::max(dt, 0.f) * std::max(1.f - faded, 0.01f);
            // Fading to 0.25 over 0.15 seconds, a frame of 0.03 seconds moves alpha by 0.15, so
            // five frames cover the way. The 0.01 floor keeps the step above zero when faded is 1,
            // or a mesh could never fade back.
            alpha = alpha > target ? std::max(target, alpha - step) : std::min(target, alpha + step);
        }
        if (alpha >= 1.f) continue;  // opaque again: its entry goes below
        if (it == fades_.end()) fades_.emplace(r, Fade{alpha, fadeFrame_});
        else it->second = {alpha, fadeFrame_};
    }
    // Drops meshes that are opaque again and those no longer collected. The keys are not followed,
    // so a destroyed renderer does no harm here.
    std::erase_if(fades_, [this](const auto& entry) { return entry.second.frame != fadeFrame_; });
}

void RenderSystem::DrawMeshes() {
    for (MeshRenderer* r : meshes_) {
        render::MeshId mesh = ModelMesh(r->model);
        // Without a mesh the shadow is left out as well.
        if (!mesh) continue;
        const Transform& t = r->GetTransform();
        const Material& mat = *r->GetMaterial();
        render::InstanceParams params = mat.Params(r->color);
        // Multiplied, so a material's own transparency stays: 0.8 at a fade of 0.25 draws at 0.2.
        if (auto it = fades_.find(r); it != fades_.end()) params.tint.a *= it->second.alpha;
        renderer_->Submit(mesh, MaterialFor(TextureOf(mat, r->texture.Get())), t.LocalToWorld(), params);
        if (r->castShadow && r->shadowRadius > 0) {
            Vec3 p = t.Position();
            // The radius follows the x scale alone, and the fade does not touch the shadow.
            renderer_->SubmitBlobShadow(p + Vec3(0, kShadowLift, 0), r->shadowRadius * t.LossyScale().x);
        }
    }
}

void RenderSystem::DrawCharacters(float time) {
    for (CharacterRenderer* c : characters_) {
        // Must come before CurrentPose is read below, so the palette holds this frame's pose.
        c->UpdatePose(time);
        const CharacterRenderer::Look look = c->CurrentLook();
        // Characters with equal codes share one mesh, so looks that need different meshes must
        // have different codes.
        auto [it, added] = looks_.try_emplace(look.Code());
        if (added) it->second = renderer_->UploadMesh(BuildCharacterMesh(look));
        if (!it->second) continue;
        const art::PoseMatrices& pose = c->CurrentPose();
        render::InstanceParams params = c->GetMaterial()->Params(Color::White());
        // Each character adds its own palette every frame, which lets characters sharing a mesh
        // hold different poses.
        params.palette = renderer_->AddBonePalette({pose.world.data(), static_cast<std::size_t>(pose.count)});
        const Transform& t = c->GetTransform();
        renderer_->Submit(it->second, MaterialFor(TextureOf(*c->GetMaterial())), t.LocalToWorld(), params);
        if (c->shadowRadius > 0)
            renderer_->SubmitBlobShadow(t.Position() + Vec3(0, kShadowLift, 0), c->shadowRadius * t.LossyScale().x);
    }
}

void RenderSystem::DrawParticles() {
    for (ParticleSystem* ps : particles_) {
        if (ps->ParticleCount() == 0) continue;
        auto sprite = renderer_->FindSprite(ps->SpriteName());
        // One billboard serves the whole effect: texture and uv stay, and the loop overwrites the
        // rest.
        render::Billboard b;
        if (sprite) {
            b.texture = sprite->texture;
            b.uv = sprite->uv;
        }
        for (const ParticleSystem::Particle& p : ps->Particles()) {
            b.position = p.position;
            b.size = ps->SizeOf(p);
            b.color = ps->ColorOf(p);
            b.rotation = p.rotation;
            renderer_->SubmitBillboard(b);
        }
    }
}

void RenderSystem::DrawTrails(const Vec3& cameraPosition, float now) {
    render::Quad q;
    // x runs 0 to 1 along a segment and y from -0.5 to 0.5 across it, so the matrix below centres
    // the ribbon on the path.
    q.rect = {0, -0.5f, 1, 1};
    if (auto white = renderer_->FindSprite("white")) {
        q.texture = white->texture;
        q.uv = white->uv;
    }
    for (TrailRenderer* tr : trails_) {
        const int n = tr->PointCount();
        for (int i = 0; i + 1 < n; ++i) {
            const auto& a = tr->PointAt(i);
            const auto& b = tr->PointAt(i + 1);
            Vec3 along = b.position - a.position;
            // Points under 0.1 mm apart give no usable direction.
            if (glm::dot(along, along) < 1e-8f) continue;
            Vec3 toCamera = cameraPosition - a.position;
            Vec3 side = glm::cross(along, toCamera);
            float len = glm::length(side);
            // A segment pointing straight at the camera has no sideways direction.
            if (len < 1e-6f) continue;
            // Older points are thinner and more transparent; the head has full width.
            float fade = tr->time > 0 ? Clamp01(1.f - (now - a.time) / tr->time) : 1.f;
            // Dividing by len removes the cross product's own length. With time 0.25, a point 0.1
            // seconds old has fade 0.6, so width 0.08 becomes 0.048.
            side *= tr->width * fade / len;
            Mat4 m(1);
            m[0] = Vec4(along, 0);
            m[1] = Vec4(side, 0);
            m[2] = Vec4(glm::normalize(glm::cross(along, side)), 0);
            m[3] = Vec4(a.position, 1);
            q.color = tr->color;
            q.color.a *= fade;
            renderer_->DrawWorldQuad(q, m);
        }
    }
}

void RenderSystem::DrawUi(Engine& engine, Vec2 target) { DrawUiOverlay(engine, *renderer_, font_, target); }

void RenderSystem::DrawStick() {
    if (!stick_) return;
    const input::OnScreenStick::Visual v = stick_->GetVisual();
    if (!v.visible) return;
    auto circle = renderer_->FindSprite("circle");
    const float h = renderer_->TargetSize().y;
    auto disc = [&](Vec2 topLeftCentre, float radius, Color color) {
        render::Quad q;
        // The stick counts y from the top and the quad from the bottom: 600 on a target 720 high
        // becomes 120.
        Vec2 c{topLeftCentre.x, h - topLeftCentre.y};
        q.rect = {c.x - radius, c.y - radius, radius * 2, radius * 2};
        q.color = color;
        if (circle) {
            q.texture = circle->texture;
            q.uv = circle->uv;
        }
        renderer_->DrawQuad(q);
    };
    disc(v.center, v.radius, Color(0.1f, 0.1f, 0.1f, 0.35f));
    // Drawn second so that the knob lies over the base.
    disc(v.knob, v.radius * 0.45f, Color(1, 1, 1, 0.8f));
}

}  // namespace gulch
