/*
 * Poses people and horses from formulas instead of stored clips. A state function fills a Params
 * with angles and offsets, often starting from the idle pose and overwriting some bones;
 * HumanParams or HorseParams picks that function and blends where needed. Build then walks the
 * bone table once and turns the numbers into matrices. The tables, the bone enums and the state
 * names are tied together only by their order, so an entry added to one must go in the same place
 * in the other.
 */
#include "platform/render/art/rig.h"

#include "platform/core/log.h"

#include <cmath>
#include <string>

namespace gulch::art {
namespace {

using H = HumanBone;
using B = HorseBone;

// Rows follow the HumanBone enum, since R() finds a bone's angles by enum value and Build reads
// them by row. The second number is the parent's row and must be smaller than the row's own.
// Offsets add up along the chain: the top of the head rests at 0.80 + 0.06 + 0.52 + 0.40 = 1.78 m.
constexpr std::array<BoneInfo, static_cast<size_t>(H::Count)> kHumanBones{{
    {"hips", -1, {0, 0.80f, 0}},
    {"spine", 0, {0, 0.06f, 0}},
    {"head", 1, {0, 0.52f, 0}},
    {"upper_arm_L", 1, {-0.27f, 0.46f, 0}},
    {"forearm_L", 3, {0, -0.28f, 0}},
    {"upper_arm_R", 1, {0.27f, 0.46f, 0}},
    {"forearm_R", 5, {0, -0.28f, 0}},
    {"thigh_L", 0, {-0.12f, -0.04f, 0}},
    {"shin_L", 7, {0, -0.38f, 0}},
    {"thigh_R", 0, {0.12f, -0.04f, 0}},
    {"shin_R", 9, {0, -0.38f, 0}},
    {"hand_R", 6, {0, -0.27f, 0}},
    {"hand_L", 4, {0, -0.27f, 0}},
    {"head_top", 2, {0, 0.40f, 0}},
}};

// Rows follow the HorseBone enum in the same way. The seat hangs on the body, so it follows the
// body's pitch and bob; at rest it is 1.05 + 0.34 = 1.39 m up.
constexpr std::array<BoneInfo, static_cast<size_t>(B::Count)> kHorseBones{{
    {"body", -1, {0, 1.05f, 0}},
    {"neck", 0, {0, 0.20f, 0.62f}},
    {"head", 1, {0, 0.55f, 0.25f}},
    {"leg_FL", 0, {-0.20f, -0.22f, 0.55f}},
    {"leg_FR", 0, {0.20f, -0.22f, 0.55f}},
    {"leg_BL", 0, {-0.20f, -0.22f, -0.55f}},
    {"leg_BR", 0, {0.20f, -0.22f, -0.55f}},
    {"tail", 0, {0, 0.18f, -0.78f}},
    {"seat", 0, {0, 0.34f, -0.05f}},
}};

// Build and R() index arrays of kMaxBones without a bounds check, so a larger rig has to fail
// here. The rigs have 14 and 9 bones.
static_assert(kHumanBones.size() <= kMaxBones && kHorseBones.size() <= kMaxBones);

// Position equals the PoseState value, because names and states are converted by casting the
// index. A new state needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 13> kStateNames{
    "Idle", "Walk", "Cut", "Shoot", "Death1", "Death2", "Death3", "Death4", "Wave", "HorseRun", "HorseEat", "Sit",
    "SitShoot",
};

// A pose before it becomes matrices: Euler angles (degrees) per bone, a shift of
// the root, and a whole-body fall about a pivot on the ground. Poses blend by
// mixing these numbers, which keeps blends cheap and exact at the ends.
struct Params {
    // Indexed by the rig's own bone enum. Bones a pose leaves out stay at zero, which is their
    // rest rotation.
    std::array<Vec3, kMaxBones> rot{};
    // Added to the root bone's rest offset only; the other bones follow through their parents.
    Vec3 rootOffset{0};
    Vec3 fall{0};
    Vec3 pivot{0};
};

// Mixes plain numbers with no angle wrapping: halfway from 150 to -150 degrees is 0, not 180. It
// doesn't clamp t, so callers pass a value already within 0..1.
Params Mix(const Params& a, const Params& b, float t) {
    Params r;
    for (int i = 0; i < kMaxBones; ++i) r.rot[i] = a.rot[i] + (b.rot[i] - a.rot[i]) * t;
    r.rootOffset = a.rootOffset + (b.rootOffset - a.rootOffset) * t;
    r.fall = a.fall + (b.fall - a.fall) * t;
    r.pivot = a.pivot + (b.pivot - a.pivot) * t;
    return r;
}

// Both overloads index the same array, so slot 1 is the spine of a human and the neck of a horse.
// A Params filled for one rig makes no sense when built with the other.
Vec3& R(Params& p, H b) { return p.rot[static_cast<size_t>(b)]; }
Vec3& R(Params& p, B b) { return p.rot[static_cast<size_t>(b)]; }

// Phase in radians: 0.2 s into a 0.8 s period gives pi/2, where the sine peaks.
float Cycle(float time, float period) { return 2.f * kPi * time / period; }
// Uses floor rather than truncation so negative input wraps too: -0.25 gives 0.75.
float Fract(float v) { return v - std::floor(v); }
// Eases in and out with zero speed at both ends: 0.25 gives 0.156 and 0.5 gives 0.5. Input outside
// 0..1 holds at the nearer end.
float Smooth(float t) {
    t = Clamp01(t);
    return t * t * (3.f - 2.f * t);
}

// Rotation sign guide: +x tips a bone that points up (spine, neck) forward and
// swings a bone that hangs down (arm, leg) backward; +z moves a hanging bone
// towards the character's right.

Params HumanIdle(float time) {
    // Also the base layer for cutting, shooting, waving and sitting. Those poses assign to bones
    // rather than add, so breathing survives only in the parts they leave alone.
    Params p;
    const float b = std::sin(Cycle(time, kIdleCycleSeconds));
    R(p, H::Spine).x = 1.5f * b;
    R(p, H::Head).x = -1.f * b;
    R(p, H::UpperArmL) = {0, 0, -5.f - b};
    R(p, H::UpperArmR) = {0, 0, 5.f + b};
    R(p, H::ForearmL).x = -8.f;
    R(p, H::ForearmR).x = -8.f;
    p.rootOffset.y = 0.006f * b;
    return p;
}

Params HumanWalk(float time) {
    Params p;
    const float s = std::sin(Cycle(time, kWalkCycleSeconds)), c = std::cos(Cycle(time, kWalkCycleSeconds));
    // Negative x swings a leg forward, so the thighs move in opposite phase, and each arm below
    // opposes the leg on its own side.
    R(p, H::ThighL).x = -28.f * s;
    R(p, H::ThighR).x = 28.f * s;
    // The cosine runs a quarter cycle off the thigh's sine, so the left knee is bent most (36
    // degrees) while that leg passes under the body going forward. The constant 18 keeps the bend
    // within 0..36, so the knee never folds the wrong way.
    R(p, H::ShinL).x = 18.f + 18.f * c;
    R(p, H::ShinR).x = 18.f - 18.f * c;
    R(p, H::UpperArmL) = {24.f * s, 0, -6.f};
    R(p, H::UpperArmR) = {-24.f * s, 0, 6.f};
    R(p, H::ForearmL).x = -22.f;
    R(p, H::ForearmR).x = -22.f;
    R(p, H::Spine) = {4.f, 6.f * s, 0};
    // Turns against the spine's twist so that the head doesn't swing with the shoulders.
    R(p, H::Head) = {-2.f, -6.f * s, 0};
    R(p, H::Hips).y = -5.f * s;
    // Squaring the sine gives two dips per cycle, 4 cm deep when the legs are furthest apart and
    // reach down least.
    p.rootOffset.y = -0.04f * s * s;
    return p;
}

Params HumanCut(float normalizedTime, float time) {
    Params p = HumanIdle(time);
    // Only the fraction counts, so 1.0 gives the same stroke pose as 0.
    const float u = Fract(normalizedTime);
    // Wind up slowly, strike fast, hold through the follow-through; the ends meet so the clip loops.
    float arm, forearm, twist, lean;
    // Neighbouring phases must share their end values (arm -165 at 0.45, -35 at 0.6, -30 at the
    // wrap) or the arm jumps. At u = 0.225, k is 0.5 and the arm is at -97.5.
    if (u < 0.45f) {
        const float k = Smooth(u / 0.45f);
        arm = Lerp(-30.f, -165.f, k), forearm = Lerp(-15.f, -30.f, k), twist = Lerp(0.f, -15.f, k);
        lean = Lerp(2.f, -6.f, k);
    } else if (u < 0.6f) {
        const float k = (u - 0.45f) / 0.15f;
        // Squaring makes the strike start slowly and land at full speed: halfway through, kk is
        // 0.25 and the arm has only come from -165 to -132.5.
        const float kk = k * k;
        arm = Lerp(-165.f, -35.f, kk), forearm = Lerp(-30.f, -5.f, kk), twist = Lerp(-15.f, 10.f, kk);
        lean = Lerp(-6.f, 12.f, kk);
    } else {
        const float k = Smooth((u - 0.6f) / 0.4f);
        arm = Lerp(-35.f, -30.f, k), forearm = Lerp(-5.f, -15.f, k), twist = Lerp(10.f, 0.f, k);
        lean = Lerp(12.f, 2.f, k);
    }
    R(p, H::UpperArmR) = {arm, 0, 8.f};
    R(p, H::ForearmR).x = forearm;
    R(p, H::UpperArmL) = {-25.f, 0, -8.f};
    R(p, H::ForearmL).x = -30.f;
    R(p, H::Spine) = {lean, twist, 0};
    R(p, H::ThighL).x = -12.f;
    R(p, H::ShinL).x = 10.f;
    R(p, H::ThighR).x = 10.f;
    R(p, H::ShinR).x = 5.f;
    return p;
}

Params HumanShoot(float normalizedTime, float time) {
    Params p = HumanIdle(time);
    // Recoil is strongest at the start of each loop and dies away: the arm is at -106 degrees at
    // 0, about -94.6 at 0.1 and nearly back to -88 by 0.3. The jump at the wrap is the next shot.
    const float kick = std::exp(-10.f * Fract(normalizedTime));
    R(p, H::UpperArmR) = {-88.f - 18.f * kick, 0, 0};
    R(p, H::ForearmR).x = -8.f * kick;
    R(p, H::UpperArmL) = {-60.f, 0, 20.f};
    R(p, H::ForearmL).x = -30.f;
    R(p, H::Spine) = {-4.f * kick, 8.f, 0};
    // Undoes the spine's 8 degree turn so the face still points ahead.
    R(p, H::Head) = {0, -8.f, 0};
    R(p, H::ThighL).x = -8.f;
    R(p, H::ThighR).x = 8.f;
    R(p, H::ShinL).x = 4.f;
    R(p, H::ShinR).x = 4.f;
    return p;
}

// Gives only the final pose; HumanParams blends into it. The default branch serves Death4, as the
// caller lets only death states through.
Params HumanDeathEnd(PoseState state) {
    Params p;
    switch (state) {
        case PoseState::Death1:  // flat on the back, arms flung over the head
            p.fall = {-90.f, 0, 0};
            p.pivot = {0, 0.13f, 0};
            R(p, H::UpperArmL) = {-150.f, 0, -30.f};
            R(p, H::UpperArmR) = {-150.f, 0, 30.f};
            R(p, H::Head).x = -10.f;
            R(p, H::ThighL).z = -8.f;
            R(p, H::ThighR).z = 8.f;
            break;
        case PoseState::Death2:  // face down, head turned, arms reaching forward
            p.fall = {90.f, 0, 0};
            p.pivot = {0, 0.13f, 0};
            R(p, H::UpperArmL) = {-165.f, 0, -15.f};
            R(p, H::UpperArmR) = {-120.f, 0, 35.f};
            R(p, H::ForearmR).x = -40.f;
            R(p, H::Head) = {-15.f, 70.f, 0};
            R(p, H::ThighL).x = 6.f;
            R(p, H::ShinR).x = 40.f;
            break;
        case PoseState::Death3:  // on the right side, knees drawn up
            p.fall = {0, 0, -90.f};
            p.pivot = {0, 0.15f, 0};
            R(p, H::UpperArmL) = {-40.f, 0, -70.f};
            R(p, H::UpperArmR) = {-60.f, 0, 10.f};
            R(p, H::ForearmL).x = -50.f;
            R(p, H::Head).z = -15.f;
            R(p, H::ThighL).x = -40.f;
            R(p, H::ShinL).x = 60.f;
            R(p, H::ThighR).x = -25.f;
            R(p, H::ShinR).x = 45.f;
            break;
        default:  // Death4: down on the knees, slumped forward
            // Puts the knees near the ground without any fall: 0.80 - 0.32 - 0.04 - 0.38 = 0.06 m,
            // with the shins folded back by 90 degrees.
            p.rootOffset = {0, -0.32f, 0};
            R(p, H::ShinL).x = 90.f;
            R(p, H::ShinR).x = 90.f;
            R(p, H::Spine).x = 35.f;
            R(p, H::Head).x = 30.f;
            R(p, H::UpperArmL) = {15.f, 0, -6.f};
            R(p, H::UpperArmR) = {15.f, 0, 6.f};
            break;
    }
    return p;
}

Params HumanWave(float time) {
    Params p = HumanIdle(time);
    R(p, H::UpperArmR) = {-10.f, 0, 150.f};
    // The forearm swings between -5 and 45 degrees, one wave per walk period.
    R(p, H::ForearmR) = {0, 0, 20.f + 25.f * std::sin(Cycle(time, kWalkCycleSeconds))};
    R(p, H::Spine).z = -3.f;
    R(p, H::Head).z = -5.f;
    return p;
}

Params HumanSit(float time, bool riding) {
    Params p = HumanIdle(time);
    // Hips sit on the model origin so a rider placed at a horse's seat sits on the saddle.
    p.rootOffset = {0, -0.70f, 0};
    // Shares the gallop's period so the rider's bob repeats with the horse's stride when both get
    // the same clock.
    if (riding) p.rootOffset.y += 0.03f * std::sin(Cycle(time, kGallopCycleSeconds));
    R(p, H::ThighL) = {-80.f, 0, -18.f};
    R(p, H::ThighR) = {-80.f, 0, 18.f};
    R(p, H::ShinL).x = 75.f;
    R(p, H::ShinR).x = 75.f;
    R(p, H::Spine).x = 6.f;
    R(p, H::UpperArmL) = {-40.f, 0, 10.f};
    R(p, H::UpperArmR) = {-40.f, 0, -10.f};
    R(p, H::ForearmL).x = -45.f;
    R(p, H::ForearmR).x = -45.f;
    return p;
}

// Seated, the arms of the shooting clip: legs astride, the gun hand out in front.
Params HumanSitShoot(float normalizedTime, float time) {
    Params p = HumanSit(time, false);
    Params shoot = HumanShoot(normalizedTime, time);
    // The head is copied along with the spine's yaw below because the two cancel out. The spine's
    // x stays as seated, so the recoil doesn't rock the torso.
    for (H b : {H::UpperArmL, H::ForearmL, H::UpperArmR, H::ForearmR, H::Head}) R(p, b) = R(shoot, b);
    R(p, H::Spine).y = R(shoot, H::Spine).y;
    return p;
}

Params HorseIdle(float time) {
    Params p;
    const float b = std::sin(Cycle(time, kIdleCycleSeconds));
    const float swish = std::sin(Cycle(time, kIdleCycleSeconds * 0.5f));
    R(p, B::Neck).x = 2.f * b;
    // Counters the neck's sway to keep the head level.
    R(p, B::Head).x = -2.f * b;
    R(p, B::Tail) = {15.f, 0, 12.f * swish};
    p.rootOffset.y = 0.006f * b;
    return p;
}

Params HorseWalk(float time) {
    Params p = HorseIdle(time);
    const float s = std::sin(Cycle(time, kWalkCycleSeconds));
    // Trot: diagonal pairs swing together.
    R(p, B::LegFL).x = -22.f * s;
    R(p, B::LegBR).x = -22.f * s;
    R(p, B::LegFR).x = 22.f * s;
    R(p, B::LegBL).x = 22.f * s;
    // Twice the stride's frequency, so the neck nods once for each diagonal pair.
    R(p, B::Neck).x = 3.f * std::sin(2.f * Cycle(time, kWalkCycleSeconds));
    p.rootOffset.y = -0.02f * s * s;
    return p;
}

Params HorseGallop(float time) {
    Params p;
    const float f = Cycle(time, kGallopCycleSeconds);
    R(p, B::LegFL).x = -40.f * std::sin(f);
    // The right leg of each pair trails the left by 0.6 radians, about 0.05 s of the 0.5 s stride.
    R(p, B::LegFR).x = -40.f * std::sin(f - 0.6f);
    R(p, B::LegBL).x = 38.f * std::sin(f + kPi);
    R(p, B::LegBR).x = 38.f * std::sin(f + kPi - 0.6f);
    R(p, B::Body).x = 6.f * std::sin(f + 0.5f);
    R(p, B::Neck).x = 15.f + 8.f * std::sin(f);
    R(p, B::Head).x = -6.f * std::sin(f);
    R(p, B::Tail) = {50.f + 6.f * std::sin(2.f * f), 0, 0};
    // Stays within 0..0.05, so the gallop lifts the body but never sinks it below its rest height.
    p.rootOffset.y = 0.05f * (0.5f + 0.5f * std::sin(f + 0.5f));
    return p;
}

Params HorseEat(float time) {
    Params p = HorseIdle(time);
    // Front dips a little so the muzzle reaches the grass; legs stay plumb.
    R(p, B::Body).x = 6.f;
    R(p, B::Neck).x = 120.f;
    R(p, B::Head).x = -50.f + 4.f * std::sin(Cycle(time, kWalkCycleSeconds));  // muzzle down, chewing
    // Legs inherit the body's 6 degree pitch, so these angles end up as -6 and 4 in front and 0
    // behind. Changing the pitch means changing these too.
    R(p, B::LegFL).x = -12.f;
    R(p, B::LegFR).x = -2.f;
    R(p, B::LegBL).x = -6.f;
    R(p, B::LegBR).x = -6.f;
    return p;
}

Params HorseDeathEnd(PoseState state) {
    Params p;
    // Death1 and Death3 roll the horse to its left, the other two to its right.
    const bool left = state == PoseState::Death1 || state == PoseState::Death3;
    p.fall = {0, 0, left ? 90.f : -90.f};
    p.pivot = {0, 0.32f, 0};
    R(p, B::LegFL).x = -12.f;
    R(p, B::LegBL).x = 12.f;
    R(p, B::LegFR).x = -20.f;
    R(p, B::LegBR).x = 18.f;
    R(p, B::Neck).x = 40.f;
    R(p, B::Head).x = 20.f;
    R(p, B::Tail).x = 10.f;
    return p;
}

bool IsDeath(PoseState s) {
    return s == PoseState::Death1 || s == PoseState::Death2 || s == PoseState::Death3 || s == PoseState::Death4;
}

Params HumanParams(const PoseInput& in) {
    switch (in.state) {
        // Speed scales the stride as well as blending it in: at 0.5 the thighs swing about 14
        // degrees instead of 28.
        case PoseState::Walk: return Mix(HumanIdle(in.time), HumanWalk(in.time), Clamp01(in.speed));
        case PoseState::Cut: return HumanCut(in.normalizedTime, in.time);
        case PoseState::Shoot: return HumanShoot(in.normalizedTime, in.time);
        case PoseState::Wave: return HumanWave(in.time);
        case PoseState::Sit: return HumanSit(in.time, false);
        case PoseState::SitShoot: return HumanSitShoot(in.normalizedTime, in.time);
        case PoseState::HorseRun: return HumanSit(in.time, true);
        case PoseState::HorseEat: return HumanSit(in.time, false);
        default: break;
    }
    // Starts from the idle pose at time 0, so breathing stops and the result depends on
    // normalizedTime alone. Past 1, Smooth clamps and the body stays down.
    if (IsDeath(in.state)) return Mix(HumanIdle(0), HumanDeathEnd(in.state), Smooth(in.normalizedTime));
    return HumanIdle(in.time);
}

Params HorseParams(const PoseInput& in) {
    switch (in.state) {
        case PoseState::Walk: return Mix(HorseIdle(in.time), HorseWalk(in.time), Clamp01(in.speed));
        case PoseState::HorseRun: return HorseGallop(in.time);
        case PoseState::HorseEat: return HorseEat(in.time);
        default: break;
    }
    if (IsDeath(in.state)) return Mix(HorseIdle(0), HorseDeathEnd(in.state), Smooth(in.normalizedTime));
    return HorseIdle(in.time);
}

// A single pass is enough because a parent's world matrix is ready before its children need it; a
// table row placed ahead of its parent would read an unset matrix.
PoseMatrices Build(RigKind rig, const Params& p) {
    const std::span<const BoneInfo> bones = RigBones(rig);
    PoseMatrices m;
    m.count = static_cast<int>(bones.size());
    for (int i = 0; i < m.count; ++i) {
        const BoneInfo& b = bones[static_cast<size_t>(i)];
        const Vec3 offset = b.parent < 0 ? b.offset + p.rootOffset : b.offset;
        Mat4 local = glm::translate(Mat4(1), offset) * glm::mat4_cast(QuatFromEuler(p.rot[static_cast<size_t>(i)]));
        if (b.parent < 0) {
            // Move the pivot to the origin, rotate, move back. Multiplying this on the left
            // applies it after the root's own offset and rotation, and the children inherit it
            // through the root's world matrix.
            const Mat4 fall = glm::translate(Mat4(1), p.pivot) * glm::mat4_cast(QuatFromEuler(p.fall)) *
                              glm::translate(Mat4(1), -p.pivot);
            local = fall * local;
            m.world[static_cast<size_t>(i)] = local;
        } else {
            m.world[static_cast<size_t>(i)] = m.world[static_cast<size_t>(b.parent)] * local;
        }
        // The root's local matrix includes the fall, so multiplying locals down the chain gives
        // the same result as world.
        m.local[static_cast<size_t>(i)] = local;
    }
    // Fills the unused slots with identity, since the arrays have no initial values of their own.
    for (int i = m.count; i < kMaxBones; ++i) m.local[static_cast<size_t>(i)] = m.world[static_cast<size_t>(i)] = Mat4(1);
    return m;
}

}  // namespace

std::span<const BoneInfo> RigBones(RigKind rig) {
    // The span points at a constant table that lives as long as the program, so callers may keep
    // it.
    if (rig == RigKind::Horse) return kHorseBones;
    return kHumanBones;
}

int FindBone(RigKind rig, std::string_view name) {
    const std::span<const BoneInfo> bones = RigBones(rig);
    for (size_t i = 0; i < bones.size(); ++i)
        if (name == bones[i].name) return static_cast<int>(i);
    // Check for this before using the result as an index into the pose matrices.
    return -1;
}

PoseState PoseStateFromName(std::string_view name) {
    for (size_t i = 0; i < kStateNames.size(); ++i)
        if (kStateNames[i] == name) return static_cast<PoseState>(i);
    log::Warning("Pose: unknown state \"{}\"; using Idle", name);
    return PoseState::Idle;
}

std::string_view PoseStateName(PoseState state) {
    const auto i = static_cast<size_t>(state);
    // A value beyond the table reads as "Idle" instead of running off its end.
    return i < kStateNames.size() ? kStateNames[i] : std::string_view("Idle");
}

PoseMatrices Pose(RigKind rig, const PoseInput& input) {
    return Build(rig, rig == RigKind::Horse ? HorseParams(input) : HumanParams(input));
}

// Zeroed Params make each rotation and the fall an identity, leaving just the summed offsets.
PoseMatrices RestPose(RigKind rig) { return Build(rig, Params{}); }

}  // namespace gulch::art
