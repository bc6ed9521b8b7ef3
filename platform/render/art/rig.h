#pragma once
// Procedural rigs and their poses. A rig is a fixed bone hierarchy with rest
// offsets; Pose() turns an animation state, its normalised time, the movement
// speed and the clock into a local and a model-space matrix per bone. Pure and
// deterministic: the same input always gives the same matrices, and nothing is
// allocated, so it can run for every character every frame.
//
// Axes: +y up, +z forward (the way the character faces), +x the character's
// right. The model origin is on the ground between the feet (hooves).
#include "platform/core/math.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace gulch::art {

enum class RigKind : std::uint8_t { Human, Horse };

// Bones of the human rig, parents before children. The last three are
// attachment points (no mesh of their own): tools and guns go on the hands,
// hats on the top of the head.
enum class HumanBone : std::uint8_t {
    Hips, Spine, Head,
    UpperArmL, ForearmL, UpperArmR, ForearmR,
    ThighL, ShinL, ThighR, ShinR,
    HandR, HandL, HeadTop,
    Count
};

// Bones of the horse rig; Seat is the attachment point a rider sits on.
enum class HorseBone : std::uint8_t {
    Body, Neck, Head, LegFL, LegFR, LegBL, LegBR, Tail, Seat,
    Count
};

inline constexpr int kMaxBones = 16;

struct BoneInfo {
    const char* name;  // "hips", "hand_R", ... as the scene refers to them
    int parent;        // -1 for the root
    Vec3 offset;       // rest position in the parent's space
};

// The bones of a rig, parents listed before their children.
std::span<const BoneInfo> RigBones(RigKind rig);
// Index of the bone called `name` in `rig`, or -1 when there is none.
int FindBone(RigKind rig, std::string_view name);

enum class PoseState : std::uint8_t {
    Idle, Walk, Cut, Shoot, Death1, Death2, Death3, Death4, Wave, HorseRun, HorseEat, Sit,
    SitShoot,  // a rider firing from the saddle
};

// The state called `name` ("Idle", "Walk", "Death3", ...). Unknown names log a
// warning and give Idle: look a name up once and keep the enum.
PoseState PoseStateFromName(std::string_view name);
std::string_view PoseStateName(PoseState state);

struct PoseInput {
    PoseState state = PoseState::Idle;
    float normalizedTime = 0;  // progress through the state's clip: loops for Cut/Shoot, 0..1 for deaths
    float speed = 0;           // 0..1: blends the idle stance into the walk cycle
    float time = 0;            // seconds; drives the cyclic motions (breathing, walk, gallop, wave)
};

// One cycle of the walk (and of the horse's trot) in seconds: poses repeat with this period.
inline constexpr float kWalkCycleSeconds = 0.8f;
// One stride of the horse's gallop, in seconds.
inline constexpr float kGallopCycleSeconds = 0.5f;
// Breathing and idle sway repeat every this many seconds (a whole number of walk cycles).
inline constexpr float kIdleCycleSeconds = 3.2f;

struct PoseMatrices {
    int count = 0;                     // bones in use (the rig's size)
    std::array<Mat4, kMaxBones> local;  // bone in its parent's space
    std::array<Mat4, kMaxBones> world;  // bone in model space: draw a part with object * world[bone]
};

// Poses `rig`. States a rig has no animation for fall back: a human given
// HorseRun or HorseEat sits (it is riding); a horse given Cut, Shoot, Wave, Sit or SitShoot
// stands idle, and any death lays it on its side.
PoseMatrices Pose(RigKind rig, const PoseInput& input);
// The rest pose: every bone at its offset, no rotation.
PoseMatrices RestPose(RigKind rig);

}  // namespace gulch::art
