/*
 * Builds the finished models and measures their geometry, without drawing anything. AllModels
 * pairs names with builders for one sweep over validity and repeatability, while the other tests
 * check how pieces relate: slices on a stump, wheels on rails, a rider on a saddle. SameMesh
 * serves both the repeatability check and the checks that bad arguments yield a known default
 * model. PosedHeightRange sends character parts through pose matrices, because a part's own bounds
 * do not say where it ends up on the body.
 */
#include "platform/core/log.h"
#include "platform/render/art/buildings.h"
#include "platform/render/art/characters.h"
#include "platform/render/art/gear.h"
#include "platform/render/art/items.h"
#include "platform/render/art/primitives.h"
#include "platform/render/art/props.h"
#include "platform/render/art/vehicles.h"

#include "mesh_checks.h"

#include <functional>
#include <string>

namespace gulch::art {
namespace {

using testing::IsValidMesh;

// Compares exactly, with no tolerance, and in order, so the same shape with its vertices listed
// differently counts as different. Bounds are not compared.
bool SameMesh(const MeshData& a, const MeshData& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const render::Vertex &x = a.vertices[i], &y = b.vertices[i];
        if (x.position != y.position || x.normal != y.normal || !(x.color == y.color) || x.bone != y.bone) return false;
    }
    return true;
}

// Every mesh the library can make, by name.
std::vector<std::pair<std::string, std::function<MeshData()>>> AllModels() {
    // Holds builders instead of meshes so the sweep can run each one twice. The lambdas give one
    // signature to calls with default arguments and to members picked from a larger result, such
    // as the field and hay of BuildHayField.
    std::vector<std::pair<std::string, std::function<MeshData()>>> all{
        {"ground", [] { return BuildGroundTile(); }},
        {"small ground", [] { return BuildGroundTile(6.f); }},
        {"rock 0", [] { return BuildRock(0); }},
        {"rock 1", [] { return BuildRock(1); }},
        {"fence", [] { return BuildFence(); }},
        {"rails", [] { return BuildRails(); }},
        {"cactus", [] { return BuildCactus(); }},
        {"barrel", [] { return BuildBarrel(); }},
        {"pad plus", [] { return BuildUnlockPad(PadIcon::Plus); }},
        {"pad coin", [] { return BuildUnlockPad(PadIcon::Coin, 3.f); }},
        {"money", [] { return BuildMoneyStack(); }},
        {"locomotive", [] { return BuildLocomotive(); }},
        {"wagon", [] { return BuildWagon(); }},
        {"cowboy hat", [] { return BuildHat(HatKind::Cowboy, Color32{200, 150, 90, 255}); }},
        {"sheriff hat", [] { return BuildHat(HatKind::Sheriff, Color32{100, 60, 40, 255}); }},
        {"axe", [] { return BuildTool(ToolKind::Axe); }},
        {"shears", [] { return BuildTool(ToolKind::Shears); }},
        {"scythe", [] { return BuildTool(ToolKind::Scythe); }},
        {"revolver", [] { return BuildGun(GunKind::Revolver); }},
        {"shotgun", [] { return BuildGun(GunKind::Shotgun); }},
        {"hay field", [] { return BuildHayField().field; }},
        {"hay block", [] { return BuildHayField(4.f, 2.f).hay; }},
        {"bush", [] { return BuildBerryBush().bush; }},
    };
    // Running up to Count picks up new kinds without an edit here. The lambda copies k because it
    // runs after the loop has ended.
    for (int k = 0; k < static_cast<int>(BuildingKind::Count); ++k)
        all.emplace_back("building " + std::to_string(k), [k] { return BuildBuilding(static_cast<BuildingKind>(k)); });
    for (int k = 0; k < static_cast<int>(ItemKind::Count); ++k)
        all.emplace_back("item " + std::to_string(k), [k] { return BuildItem(static_cast<ItemKind>(k)); });
    for (int v = 0; v < 3; ++v) {
        all.emplace_back("tree crown " + std::to_string(v), [v] { return BuildTree(3, v).crown; });
        all.emplace_back("tree stump " + std::to_string(v), [v] { return BuildTree(3, v).stump; });
    }
    return all;
}

TEST(Models, EveryModelIsAValidDeterministicMesh) {
    for (const auto& [name, build] : AllModels()) {
        SCOPED_TRACE(name);
        const MeshData a = build();
        EXPECT_TRUE(IsValidMesh(a));
        // Builds a second time to catch a builder whose output depends on earlier calls, such as
        // one drawing from a shared random sequence.
        EXPECT_TRUE(SameMesh(a, build()));
        // Bone 0 marks a vertex that follows no rig bone; character parts use their bone index
        // plus one. ASSERT leaves the whole test at the first bad vertex instead of reporting
        // thousands.
        for (const render::Vertex& v : a.vertices) ASSERT_EQ(v.bone, 0) << "props are rigid";
    }
}

TEST(Models, EveryBuildingKindHasItsOwnShape) {
    const int n = static_cast<int>(BuildingKind::Count);
    std::vector<MeshData> meshes;
    for (int k = 0; k < n; ++k) meshes.push_back(BuildBuilding(static_cast<BuildingKind>(k)));
    for (int a = 0; a < n; ++a) {
        EXPECT_GE(meshes[a].bounds.Min().y, -1e-4f) << a;  // stands on the ground
        EXPECT_GT(meshes[a].bounds.Size().y, 3.f) << a;
        for (int b = a + 1; b < n; ++b) {
            // Two kinds are taken for the same shape when both their sizes and their vertex counts
            // match. Differing in either one is enough to pass.
            const bool sameSize = glm::length(meshes[a].bounds.Size() - meshes[b].bounds.Size()) < 1e-3f;
            EXPECT_FALSE(sameSize && meshes[a].vertices.size() == meshes[b].vertices.size()) << a << " vs " << b;
        }
    }
    const BuildingInfo bank = BuildingLayout(BuildingKind::Bank);
    // The footprint's y is the building's height above the ground, so it is compared with the top
    // of the bounds and not with their size.
    EXPECT_NEAR(bank.footprint.y, meshes[static_cast<int>(BuildingKind::Bank)].bounds.Max().y, 1e-4f);
    // The footprint's z is the full depth, so half of it is the front wall and the sign must stand
    // out beyond that, towards positive z.
    EXPECT_GT(bank.signCenter.z, bank.footprint.z * 0.5f);  // the sign is on the street side
}

TEST(Models, ItemsRestOnTheirOriginAtTokenSize) {
    for (int k = 0; k < static_cast<int>(ItemKind::Count); ++k) {
        SCOPED_TRACE(k);
        const MeshData m = BuildItem(static_cast<ItemKind>(k));
        EXPECT_NEAR(m.bounds.Min().y, 0.f, 1e-3f);
        // The centre may sit slightly off the origin, which leaves room for items that are not
        // symmetrical.
        EXPECT_LT(std::abs(m.bounds.center.x), 0.15f);
        EXPECT_LT(std::abs(m.bounds.center.z), 0.15f);
        const Vec3 size = m.bounds.Size();
        // Limits the largest dimension whichever axis it lies on, so long thin items and flat ones
        // meet the same range of 0.25 to 1.
        EXPECT_GT(std::max({size.x, size.y, size.z}), 0.25f);
        EXPECT_LT(std::max({size.x, size.y, size.z}), 1.0f);
    }
}

TEST(Models, TreeSlicesStackFromStumpToCrown) {
    for (int count : {1, 3, 5}) {
        SCOPED_TRACE(count);
        const TreeModel t = BuildTree(count);
        ASSERT_EQ(t.slices.size(), static_cast<size_t>(count));
        // Carries the top of the piece underneath. It starts at the stump and moves up slice by
        // slice, so a gap or overlap above 0.02 shows up at the slice that causes it.
        float below = t.stump.bounds.Max().y;
        for (const MeshData& s : t.slices) {
            ASSERT_TRUE(IsValidMesh(s));
            EXPECT_NEAR(s.bounds.Min().y, below, 0.02f);
            EXPECT_NEAR(s.bounds.Size().y, t.sliceHeight, 0.02f);
            below = s.bounds.Max().y;
        }
        // The leaves may hang over the top slice but must reach it.
        EXPECT_LE(t.crown.bounds.Min().y, below + 0.01f);
        // Together with the line above, this lets the crown's lowest point lie from 0.3 below the
        // top slice's upper end to 0.01 above it.
        EXPECT_GE(t.crown.bounds.Min().y, below - 0.3f);
        EXPECT_GT(t.crown.bounds.Size().y, 1.f);
    }
}

TEST(Models, BushClustersAreSeparateAndOnTheBush) {
    const BerryBushModel b = BuildBerryBush(4);
    ASSERT_EQ(b.berries.size(), 4u);
    for (size_t i = 0; i < b.berries.size(); ++i) {
        ASSERT_TRUE(IsValidMesh(b.berries[i]));
        // Berries may sit on the outside of the leaves, so their centres are tested against an
        // enlarged copy of the bush's bounds.
        Bounds grown = b.bush.bounds;
        grown.Expand(0.4f);
        EXPECT_TRUE(grown.Contains(b.berries[i].bounds.center)) << i;
        // Starting at i + 1 compares each pair once and never a cluster with itself.
        for (size_t j = i + 1; j < b.berries.size(); ++j)
            EXPECT_GT(glm::length(b.berries[i].bounds.center - b.berries[j].bounds.center), 0.2f);
    }
}

TEST(Models, BadSizesFallBackWithAWarning) {
    // Has to exist before the bad calls below, so that it is there to capture their warnings.
    LogCapture log;
    EXPECT_TRUE(IsValidMesh(BuildGroundTile(-1.f)));
    EXPECT_TRUE(IsValidMesh(BuildMoneyStack(0)));
    EXPECT_EQ(BuildTree(0).slices.size(), 1u);
    // 42 stands for a value outside the enum. The result must equal the default model exactly, so
    // changing which kind is the default means changing this line and the next.
    EXPECT_TRUE(SameMesh(BuildItem(static_cast<ItemKind>(42)), BuildItem(ItemKind::Coin)));
    EXPECT_TRUE(SameMesh(BuildBuilding(static_cast<BuildingKind>(42)), BuildBuilding(BuildingKind::GeneralStore)));
    // Five bad arguments are passed above, hence at least five lines. Extra log lines are
    // accepted.
    EXPECT_GE(log.Lines().size(), 5u);
}

TEST(Models, TrainSitsOnTheRails) {
    const MeshData rails = BuildRails(), loco = BuildLocomotive(), wagon = BuildWagon();
    const float railTop = rails.bounds.Max().y;
    // Compares the lowest point of the vehicle with the highest point of the track, both in their
    // own model space. This works because the models share the same ground level.
    EXPECT_NEAR(loco.bounds.Min().y, railTop, 0.03f);
    EXPECT_NEAR(wagon.bounds.Min().y, railTop, 0.03f);
    EXPECT_GT(loco.bounds.Size().z, wagon.bounds.Size().z);
}

TEST(Characters, EveryKindHasAPartPerBodyBoneWithItsBoneIndex) {
    std::vector<std::pair<std::string, CharacterModel>> models;
    // Sheriff closes the range, so a kind declared after it needs this bound moved.
    for (int k = 0; k <= static_cast<int>(CharacterKind::Sheriff); ++k)
        models.emplace_back("kind " + std::to_string(k), BuildCharacter(static_cast<CharacterKind>(k)));
    // Starts at 1 because the loop above already built a customer with the default variant.
    for (int v = 1; v < kCustomerVariants; ++v)
        models.emplace_back("customer " + std::to_string(v), BuildCharacter(CharacterKind::Customer, v));
    models.emplace_back("enemy 1", BuildCharacter(CharacterKind::Enemy, 1));
    for (int v = 0; v < 4; ++v) models.emplace_back("horse " + std::to_string(v), BuildHorse(v));

    for (const auto& [name, c] : models) {
        SCOPED_TRACE(name);
        const auto bones = RigBones(c.rig);
        std::vector<int> perBone(bones.size(), 0);
        for (const CharacterPart& p : c.parts) {
            // These two bounds are ASSERTs because the bone indexes perBone right after them.
            ASSERT_GE(p.bone, 0);
            ASSERT_LT(p.bone, static_cast<int>(bones.size()));
            ++perBone[static_cast<size_t>(p.bone)];
            EXPECT_TRUE(IsValidMesh(p.mesh));
            // Vertices store the bone index plus one, which keeps 0 free for rigid props. A part
            // on bone 3 must have 4 in all its vertices.
            for (const render::Vertex& v : p.mesh.vertices) ASSERT_EQ(v.bone, p.bone + 1);
        }
        // Bones before HandR on a human, or before Seat on a horse, must carry exactly one part.
        // Those from there on are not checked for parts.
        const int bodyBones = c.rig == RigKind::Human ? static_cast<int>(HumanBone::HandR)
                                                      : static_cast<int>(HorseBone::Seat);
        for (int b = 0; b < bodyBones; ++b) EXPECT_EQ(perBone[static_cast<size_t>(b)], 1) << bones[b].name;
    }
}

TEST(Characters, OutfitsDiffer) {
    // Takes the colour of the first vertex in part 1 as the shirt, so it depends on the order in
    // which BuildCharacter adds parts and vertices.
    auto shirt = [](const CharacterModel& c) { return c.parts[1].mesh.vertices.front().color; };
    const CharacterModel player = BuildCharacter(CharacterKind::Player);
    std::vector<Color32> seen{shirt(player)};
    for (const CharacterModel& c :
         {BuildCharacter(CharacterKind::Customer, 0), BuildCharacter(CharacterKind::Customer, 1),
          BuildCharacter(CharacterKind::Customer, 2), BuildCharacter(CharacterKind::Customer, 3),
          BuildCharacter(CharacterKind::Helper), BuildCharacter(CharacterKind::Worker),
          BuildCharacter(CharacterKind::Enemy), BuildCharacter(CharacterKind::Sheriff)}) {
        // Compares with all shirts seen so far, not just the player's. The eight characters meet 1
        // to 8 earlier colours, 36 comparisons in all.
        for (const Color32& s : seen) EXPECT_FALSE(shirt(c) == s);
        seen.push_back(shirt(c));
    }
    // Variants beyond the last wrap around, so kCustomerVariants + 1 dresses like variant 1.
    EXPECT_TRUE(SameMesh(BuildCharacter(CharacterKind::Customer, kCustomerVariants + 1).parts[1].mesh,
                         BuildCharacter(CharacterKind::Customer, 1).parts[1].mesh));
}

// Lowest and highest points of a model drawn in a pose.
std::pair<float, float> PosedHeightRange(const CharacterModel& c, const PoseMatrices& pose) {
    // The limits start inverted so that the first vertex replaces both. A model without vertices
    // would return them unchanged.
    float lo = 1e9f, hi = -1e9f;
    for (const CharacterPart& p : c.parts) {
        // The identity matrix puts the model at the origin, so heights are relative to its own
        // base.
        const Mat4 m = PartMatrix(Mat4(1), pose, p);
        for (const render::Vertex& v : p.mesh.vertices) {
            const float y = (m * Vec4(v.position, 1.f)).y;
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
    }
    return {lo, hi};
}

TEST(Characters, StandOnTheGroundAtFullHeight) {
    const auto [cowLo, cowHi] = PosedHeightRange(BuildCharacter(CharacterKind::Player), RestPose(RigKind::Human));
    EXPECT_NEAR(cowLo, 0.f, 0.01f);
    EXPECT_GT(cowHi, 1.7f);
    EXPECT_LT(cowHi, 2.3f);
    const auto [horseLo, horseHi] = PosedHeightRange(BuildHorse(), RestPose(RigKind::Horse));
    EXPECT_NEAR(horseLo, 0.f, 0.01f);
    EXPECT_GT(horseHi, 1.8f);
}

TEST(Characters, RiderSitsOnTheSaddle) {
    const PoseMatrices horse = RestPose(RigKind::Horse);
    // The seat bone's matrix places a rider in the horse's space, which lets the hips be compared
    // with the saddle below.
    const Mat4 seat = horse.world[static_cast<size_t>(HorseBone::Seat)];
    const CharacterModel rider = BuildCharacter(CharacterKind::Sheriff);
    const PoseMatrices sit = Pose(RigKind::Human, {PoseState::Sit, 0, 0, 0});
    const auto [riderLo, riderHi] = PosedHeightRange(rider, sit);
    (void)riderHi;
    // The body mesh is relative to bone 0, so that bone's height is added to reach the horse's
    // space. Adding just the translation is enough as long as the bone has no rotation or scale at
    // rest.
    const float saddleTop = BuildHorse().parts[0].mesh.bounds.Max().y + horse.world[0][3].y;
    // The rider's seat (its lowest point short of the dangling legs) is about the saddle height.
    const float hips = (seat * sit.world[static_cast<size_t>(HumanBone::Hips)])[3].y;
    EXPECT_NEAR(hips, saddleTop, 0.25f);
    // riderLo is in the rider's own space, without the seat matrix, so the limit is measured from
    // the rider's origin and not from the ground.
    EXPECT_LT(riderLo, -0.3f);  // legs hang below the seat, down the flanks
}

}  // namespace
}  // namespace gulch::art
