#pragma once
// CharacterRenderer: draws a cowboy or a horse from the art library, posed every
// frame from the Animator on the same object (state name, "Movement" speed,
// "Cutting" flag). The model is one mesh per look (kind, variant, hat, what the
// hands hold) skinned by a bone palette, so characters of one look are one
// instanced draw whatever their poses.
#include "platform/render/art/rig.h"
#include "platform/render/mesh_data.h"
#include "platform/render/scene/scene_renderer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gulch {

class CharacterRenderer : public Renderer {
    GULCH_OBJECT(CharacterRenderer, Renderer)
public:
    enum class Kind : std::uint8_t { Player, Customer, Helper, Worker, Enemy, Sheriff, Horse };
    // Auto wears the kind's own hat; the others replace it or take it off.
    enum class Hat : std::uint8_t { Auto, None, Cowboy, Sheriff };
    enum class Tool : std::uint8_t { None, Axe, Shears, Scythe };
    enum class Gun : std::uint8_t { None, Revolver, Shotgun };

    // What is drawn: enough to pick one shared mesh.
    struct Look {
        Kind kind = Kind::Player;
        int variant = 0;
        Hat hat = Hat::Auto;
        Tool tool = Tool::None;  // shown in the right hand
        Gun gun = Gun::None;
        friend bool operator==(const Look&, const Look&) = default;
        // A number unique to the look, for caches.
        std::uint32_t Code() const;
    };

    Kind kind = Kind::Player;
    int variant = 0;   // outfit (customers, enemies) or coat (horses); wraps
    Hat hat = Hat::Auto;
    Tool tool = Tool::None;  // held while cutting
    Gun gun = Gun::None;     // held the rest of the time
    bool seated = false;     // a rider: sits whatever the animator says, and shoots from the saddle

    CharacterRenderer() { shadowRadius = 0.45f; }

    // Reads the animator (if any) and poses the rig for this frame; the render
    // system calls it once per frame before drawing.
    void UpdatePose(float time);
    const art::PoseMatrices& CurrentPose() const { return pose_; }
    art::PoseState CurrentPoseState() const { return input_.state; }
    // The look of this frame: the tool shows while cutting, the gun otherwise.
    Look CurrentLook() const;
    art::RigKind Rig() const { return kind == Kind::Horse ? art::RigKind::Horse : art::RigKind::Human; }

    Bounds WorldBounds() const override;

    // The rig state for an animator state name. Blend-tree states ("Movement",
    // "Idle", "Walk") walk when `movement` is above a small threshold; "Tree",
    // "Berry", "HayFarm" (and their "Rest" halves) or `cutting` while standing
    // cut; "Run"/"Eat" are the horse's. Unknown names stand idle. A seated
    // rider sits instead of standing, walking or cutting, and shoots seated.
    static art::PoseState PoseStateFor(std::string_view animatorState, float movement, bool cutting, bool horse,
                                       bool seated = false);

private:
    art::PoseInput input_;
    art::PoseMatrices pose_ = art::RestPose(art::RigKind::Human);
    std::string state_;
    float stateStart_ = 0;
};

// The skinned mesh of a look (every vertex's bone field set); deterministic.
render::MeshData BuildCharacterMesh(const CharacterRenderer::Look& look);

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<CharacterRenderer::Kind> {
    static constexpr std::array<const char*, 7> names{"Player", "Customer", "Helper", "Worker", "Enemy", "Sheriff", "Horse"};
};
template <>
struct EnumNames<CharacterRenderer::Hat> {
    static constexpr std::array<const char*, 4> names{"Auto", "None", "Cowboy", "Sheriff"};
};
template <>
struct EnumNames<CharacterRenderer::Tool> {
    static constexpr std::array<const char*, 4> names{"None", "Axe", "Shears", "Scythe"};
};
template <>
struct EnumNames<CharacterRenderer::Gun> {
    static constexpr std::array<const char*, 3> names{"None", "Revolver", "Shotgun"};
};
}  // namespace gulch::reflect
