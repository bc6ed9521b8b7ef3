/*
 * Checks the skeletons and the procedural poses as plain matrices, without meshes. The Human and
 * Horse helpers wrap Pose, BonePos reads joint positions out of the result, and MaxDifference
 * reduces two poses to one number for equality, looping and clamping checks. Positions are in
 * model space with y up and positive z forward. Walking, galloping and waving are sampled by time,
 * while cuts, shots and deaths are sampled by normalized progress.
 */
#include "platform/render/art/rig.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace gulch::art {
namespace {

// Returns the largest gap between matching elements of the world matrices. It loops over a's bones
// alone, so both poses must come from the same rig.
float MaxDifference(const PoseMatrices& a, const PoseMatrices& b) {
    float d = 0;
    for (int i = 0; i < a.count; ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                d = std::max(d, std::abs(a.world[static_cast<size_t>(i)][c][r] - b.world[static_cast<size_t>(i)][c][r]));
    return d;
}

// Column 3 of a bone's matrix is its translation, which is the joint and not the far end of the
// limb.
Vec3 BonePos(const PoseMatrices& p, int bone) { return Vec3(p.world[static_cast<size_t>(bone)][3]); }
Vec3 BonePos(const PoseMatrices& p, HumanBone b) { return BonePos(p, static_cast<int>(b)); }
Vec3 BonePos(const PoseMatrices& p, HorseBone b) { return BonePos(p, static_cast<int>(b)); }

PoseMatrices Human(PoseState s, float normalized = 0, float speed = 0, float time = 0) {
    return Pose(RigKind::Human, {s, normalized, speed, time});
}
PoseMatrices Horse(PoseState s, float normalized = 0, float speed = 0, float time = 0) {
    return Pose(RigKind::Horse, {s, normalized, speed, time});
}

TEST(Rig, BonesAreNamedAndParentsComeFirst) {
    for (RigKind rig : {RigKind::Human, RigKind::Horse}) {
        const auto bones = RigBones(rig);
        ASSERT_LE(bones.size(), static_cast<size_t>(kMaxBones));
        for (size_t i = 0; i < bones.size(); ++i) {
            // Parents before children lets world matrices be computed in one forward pass. Bone 0
            // passes only with a negative parent, which marks it as the root.
            EXPECT_LT(bones[i].parent, static_cast<int>(i)) << bones[i].name;
            // Two bones sharing a name would fail here, since a lookup can return just one of
            // their indices.
            EXPECT_EQ(FindBone(rig, bones[i].name), static_cast<int>(i));
        }
    }
    EXPECT_EQ(FindBone(RigKind::Human, "hand_R"), static_cast<int>(HumanBone::HandR));
    EXPECT_EQ(FindBone(RigKind::Human, "head_top"), static_cast<int>(HumanBone::HeadTop));
    EXPECT_EQ(FindBone(RigKind::Horse, "seat"), static_cast<int>(HorseBone::Seat));
    EXPECT_EQ(FindBone(RigKind::Horse, "hand_R"), -1);
}

TEST(Rig, WorldIsParentWorldTimesLocal) {
    // A point between the raised and the struck arm, so the chain is tested on a pose well away
    // from rest.
    const PoseMatrices p = Human(PoseState::Cut, 0.5f, 0, 1.3f);
    const auto bones = RigBones(RigKind::Human);
    ASSERT_EQ(p.count, static_cast<int>(bones.size()));
    // Starts at 1 because the root has no parent matrix to multiply by.
    for (size_t i = 1; i < bones.size(); ++i) {
        const Mat4 expect = p.world[static_cast<size_t>(bones[i].parent)] * p.local[i];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(p.world[i][c][r], expect[c][r], 1e-5f) << bones[i].name;
    }
}

TEST(Rig, StateNamesRoundTripAndUnknownNamesGiveIdle) {
    for (int s = 0; s <= static_cast<int>(PoseState::SitShoot); ++s) {
        const auto state = static_cast<PoseState>(s);
        EXPECT_EQ(PoseStateFromName(PoseStateName(state)), state);
    }
    LogCapture log;
    EXPECT_EQ(PoseStateFromName("Moonwalk"), PoseState::Idle);
    EXPECT_TRUE(log.Contains("Moonwalk"));
}

TEST(Pose, SameInputGivesSameMatrices) {
    for (RigKind rig : {RigKind::Human, RigKind::Horse})
        for (int s = 0; s <= static_cast<int>(PoseState::SitShoot); ++s) {
            const PoseInput in{static_cast<PoseState>(s), 0.37f, 0.6f, 12.345f};
            // Demands exactly 0, so a pose may depend on nothing but its input, with no state kept
            // between calls.
            EXPECT_EQ(MaxDifference(Pose(rig, in), Pose(rig, in)), 0.f) << s;
        }
}

TEST(Pose, WalkAtSpeedZeroIsIdle) {
    // Several times are sampled because agreeing at time 0 alone would not show that the two
    // states move alike.
    for (RigKind rig : {RigKind::Human, RigKind::Horse})
        for (float t : {0.f, 0.3f, 1.7f, 10.1f})
            EXPECT_EQ(MaxDifference(Pose(rig, {PoseState::Walk, 0, 0, t}), Pose(rig, {PoseState::Idle, 0, 0, t})), 0.f)
                << t;
}

TEST(Pose, WalkCycleRepeatsAndSwingsWithSpeed) {
    for (float t : {0.1f, 0.55f, 2.f}) {
        EXPECT_LT(MaxDifference(Human(PoseState::Walk, 0, 1, t), Human(PoseState::Walk, 0, 1, t + kWalkCycleSeconds)), 1e-4f);
        // Half speed is compared over the idle cycle and not the walk cycle: a blend of standing
        // and walking repeats only after a span that suits both motions.
        EXPECT_LT(MaxDifference(Human(PoseState::Walk, 0, 0.5f, t), Human(PoseState::Walk, 0, 0.5f, t + kIdleCycleSeconds)),
                  1e-4f);
        EXPECT_LT(MaxDifference(Horse(PoseState::HorseRun, 0, 0, t), Horse(PoseState::HorseRun, 0, 0, t + kGallopCycleSeconds)),
                  1e-4f);
    }
    // A quarter cycle in, the left foot is ahead at full speed, less so at half speed, and the right foot behind.
    const float quarter = kWalkCycleSeconds * 0.25f;
    // Carries a point 0.38 below the shin's joint, about where the foot is, into model space. The
    // shin's own position would show just the knee.
    const auto footZ = [](const PoseMatrices& p, HumanBone shin) {
        return (p.world[static_cast<size_t>(shin)] * Vec4(0, -0.38f, 0, 1)).z;
    };
    const PoseMatrices full = Human(PoseState::Walk, 0, 1, quarter), half = Human(PoseState::Walk, 0, 0.5f, quarter);
    EXPECT_GT(footZ(full, HumanBone::ShinL), footZ(half, HumanBone::ShinL));
    EXPECT_GT(footZ(half, HumanBone::ShinL), 0.05f);
    EXPECT_LT(footZ(full, HumanBone::ShinR), -0.05f);
    // Arms swing against the legs.
    EXPECT_LT(BonePos(full, HumanBone::HandL).z, BonePos(full, HumanBone::UpperArmL).z);
    EXPECT_GT(BonePos(full, HumanBone::HandR).z, BonePos(full, HumanBone::UpperArmR).z);
}

TEST(Pose, EveryDeathEndsWithTheHeadDownAndEachDiffers) {
    const float standing = BonePos(Human(PoseState::Idle), HumanBone::Head).y;
    const PoseState deaths[] = {PoseState::Death1, PoseState::Death2, PoseState::Death3, PoseState::Death4};
    std::vector<Vec3> heads;
    for (PoseState d : deaths) {
        SCOPED_TRACE(std::string(PoseStateName(d)));
        // Progress 0 must equal the idle stance, so a character does not jump when its death
        // begins.
        EXPECT_LT(MaxDifference(Human(d, 0), Human(PoseState::Idle)), 1e-5f);  // starts from the stance
        const float halfway = BonePos(Human(d, 0.5f), HumanBone::Head).y;
        const Vec3 end = BonePos(Human(d, 1.f), HumanBone::Head);
        EXPECT_LT(halfway, standing);
        EXPECT_LT(end.y, halfway);
        EXPECT_LT(end.y, standing - 0.3f);
        EXPECT_GE(end.y, 0.f);  // never sinks through the ground
        // Progress beyond 1 is held at the end: 3 gives the same pose as 1. Cuts differ, as they
        // wrap around.
        EXPECT_LT(MaxDifference(Human(d, 1.f), Human(d, 3.f)), 1e-6f);  // holds the final pose
        heads.push_back(end);
    }
    // Back, front, side and knees: the head ends somewhere different each time.
    for (size_t a = 0; a < heads.size(); ++a)
        for (size_t b = a + 1; b < heads.size(); ++b) EXPECT_GT(glm::length(heads[a] - heads[b]), 0.4f) << a << b;
    EXPECT_LT(BonePos(Human(PoseState::Death1, 1), HumanBone::Head).z, -0.8f);  // fell backwards
    EXPECT_GT(BonePos(Human(PoseState::Death2, 1), HumanBone::Head).z, 0.8f);   // fell forwards
    // The absolute value accepts a fall to either side.
    EXPECT_GT(std::abs(BonePos(Human(PoseState::Death3, 1), HumanBone::Head).x), 0.8f);
}

TEST(Pose, CutShootAndWaveMoveTheRightArm) {
    const Vec3 shoulder = BonePos(Human(PoseState::Idle), HumanBone::UpperArmR);
    // Cut: the hand is raised above the shoulder in the wind-up and low in front after the strike.
    const Vec3 windup = BonePos(Human(PoseState::Cut, 0.44f), HumanBone::HandR);
    const Vec3 strike = BonePos(Human(PoseState::Cut, 0.62f), HumanBone::HandR);
    EXPECT_GT(windup.y, shoulder.y);
    EXPECT_LT(strike.y, shoulder.y);
    EXPECT_GT(strike.z, 0.2f);
    // Progress wraps, so 1.2 is the same moment as 0.2 in the next swing.
    EXPECT_LT(MaxDifference(Human(PoseState::Cut, 0.2f), Human(PoseState::Cut, 1.2f)), 1e-5f);  // loops
    // Shoot: the arm points forward at shoulder height; the recoil kicks it up at the shot.
    const Vec3 aim = BonePos(Human(PoseState::Shoot, 0.9f), HumanBone::HandR);
    // The shot falls at progress 0, where the recoil is strongest. By 0.9 the arm has settled back
    // to the aim.
    const Vec3 kick = BonePos(Human(PoseState::Shoot, 0.0f), HumanBone::HandR);
    EXPECT_NEAR(aim.y, shoulder.y, 0.1f);
    EXPECT_GT(aim.z, shoulder.z + 0.4f);
    EXPECT_GT(kick.y, aim.y + 0.05f);
    // Wave: the hand is up above the head and moves over time.
    const Vec3 wave0 = BonePos(Human(PoseState::Wave, 0, 0, 0.0f), HumanBone::HandR);
    // Waving is driven by time, so progress stays 0 and just the last argument changes.
    const Vec3 wave1 = BonePos(Human(PoseState::Wave, 0, 0, 0.2f), HumanBone::HandR);
    EXPECT_GT(wave0.y, BonePos(Human(PoseState::Idle), HumanBone::Head).y);
    EXPECT_GT(glm::length(wave0 - wave1), 0.05f);
}

TEST(Pose, HorseGallopsEatsAndFalls) {
    const PoseMatrices idle = Horse(PoseState::Idle);
    const float headUp = BonePos(idle, HorseBone::Head).y;
    // Grazing brings the muzzle down near the grass.
    const PoseMatrices eat = Horse(PoseState::HorseEat, 0, 0, 1.f);
    // The offset is measured from the head bone, 0.2 down and 0.45 forward to the muzzle, so the
    // height follows the head's tilt as well as its position.
    EXPECT_LT((eat.world[static_cast<size_t>(HorseBone::Head)] * Vec4(0, -0.2f, 0.45f, 1)).y, 0.6f);
    EXPECT_LT(BonePos(Horse(PoseState::Death2, 1.f), HorseBone::Head).y, headUp - 0.6f);
    // Gallop: front legs reach forward and back during a stride.
    float minZ = 1e9f, maxZ = -1e9f;
    // Eight even samples cover one stride. The span between the extremes is tested, which leaves
    // open at which phase the leg is furthest forward.
    for (int i = 0; i < 8; ++i) {
        const PoseMatrices p = Horse(PoseState::HorseRun, 0, 0, kGallopCycleSeconds * static_cast<float>(i) / 8.f);
        const float hoof = (p.world[static_cast<size_t>(HorseBone::LegFL)] * Vec4(0, -0.83f, 0, 1)).z;
        minZ = std::min(minZ, hoof), maxZ = std::max(maxZ, hoof);
    }
    EXPECT_GT(maxZ - minZ, 0.8f);
    // States a horse has no animation for stand it idle; a human told to run a horse rides.
    EXPECT_EQ(MaxDifference(Horse(PoseState::Shoot, 0.3f, 0, 2.f), Horse(PoseState::Idle, 0, 0, 2.f)), 0.f);
    // The riding pose brings the hips down close to the model's origin, so the figure can be
    // placed directly on a horse's seat bone.
    EXPECT_LT(BonePos(Human(PoseState::HorseRun, 0, 0, 0.f), HumanBone::Hips).y, 0.2f);
}

}  // namespace
}  // namespace gulch::art
