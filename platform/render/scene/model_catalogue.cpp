/*
 * Turns a text key into a shared mesh. Find looks in the cache first; on a miss Parse splits off
 * the variant and checks the base against kKeys, Build picks the art function, and the result is
 * stored under the full key. Bad keys are remembered separately so that each is logged once. A new
 * model needs both an entry in kKeys and a branch in Build.
 */
#include "platform/render/scene/model_catalogue.h"

#include "platform/core/log.h"
#include "platform/render/art/buildings.h"
#include "platform/render/art/items.h"
#include "platform/render/art/primitives.h"
#include "platform/render/art/props.h"
#include "platform/render/art/vehicles.h"

#include <array>
#include <charconv>
#include <optional>

namespace gulch {

namespace {

using render::MeshData;

// Positions here are cast straight to art::BuildingKind, and those in kItems to art::ItemKind, so
// the order must follow the enums.
constexpr std::array<std::string_view, 10> kBuildings{
    "general_store", "bank", "saloon", "hotel", "sheriff", "stable", "train_station", "mill", "brewery", "gunsmith"};
constexpr std::array<std::string_view, 9> kItems{
    "coin", "wood", "dragonfruit", "apple", "beer", "stone", "revolver", "shotgun", "hay"};

// The gate for every lookup: a base that isn't listed is rejected before Build runs. A listed base
// with no branch in Build would yield an empty mesh.
constexpr std::array<std::string_view, 44> kKeys{
    "ground",
    "building/general_store", "building/bank", "building/saloon", "building/hotel", "building/sheriff",
    "building/stable", "building/train_station", "building/mill", "building/brewery", "building/gunsmith",
    "prop/tree", "prop/tree_stump", "prop/tree_slice", "prop/tree_crown", "prop/bush", "prop/berries",
    "prop/hayfield", "prop/hay", "prop/rock", "prop/fence", "prop/rails", "prop/cactus", "prop/barrel",
    "pad/plus", "pad/coin",
    "item/coin", "item/wood", "item/dragonfruit", "item/apple", "item/beer", "item/stone", "item/revolver",
    "item/shotgun", "item/hay",
    "vehicle/locomotive", "vehicle/wagon", "money_stack",
    "primitive/box", "primitive/sphere", "primitive/cylinder", "primitive/cone", "primitive/capsule",
    "primitive/plane"};

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr int kTreeSlices = 3;
constexpr int kBushClusters = 3;

struct Parsed {
    std::string_view base;
    int variant = 0;
};

// "prop/rock:2" gives base "prop/rock" and variant 2; without a colon the variant is 0. A suffix
// is accepted on any listed base, even where Build ignores it.
std::optional<Parsed> Parse(std::string_view key) {
    Parsed p{key, 0};
    if (auto colon = key.find(':'); colon != std::string_view::npos) {
        p.base = key.substr(0, colon);
        std::string_view num = key.substr(colon + 1);
        auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), p.variant);
        // The whole suffix must be a number: "prop/rock:" has no digits and "prop/rock:2x" leaves
        // a rest, so both fail. Refusing negatives matters to Build, which casts the variant to an
        // unsigned index.
        if (ec != std::errc{} || end != num.data() + num.size() || p.variant < 0) return std::nullopt;
    }
    for (std::string_view k : kKeys)
        if (k == p.base) return p;
    return std::nullopt;
}

template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    // Not reached from Build, since Parse has already matched the full name against kKeys.
    return 0;
}

// Appends the slices and crown to the stump's mesh; no offsets are needed because the parts share
// one space.
MeshData WholeTree(int variant) {
    art::TreeModel tree = art::BuildTree(kTreeSlices, variant);
    MeshData m = std::move(tree.stump);
    for (const MeshData& s : tree.slices) art::Merge(m, s);
    art::Merge(m, tree.crown);
    return m;
}

MeshData Build(const Parsed& p) {
    const std::string_view b = p.base;
    const int v = p.variant;
    if (b == "ground") return art::BuildGroundTile();
    // 9 is the length of "building/", and 5 below that of "item/"; what remains is the bare name
    // to look up.
    if (b.starts_with("building/"))
        return art::BuildBuilding(static_cast<art::BuildingKind>(IndexOf(kBuildings, b.substr(9))));
    if (b.starts_with("item/")) return art::BuildItem(static_cast<art::ItemKind>(IndexOf(kItems, b.substr(5))));
    if (b == "prop/tree") return WholeTree(v);
    if (b == "prop/tree_stump") return art::BuildTree(kTreeSlices, 0).stump;
    if (b == "prop/tree_slice") {
        auto tree = art::BuildTree(kTreeSlices, 0);
        // Wraps, so any variant gives a valid slice: with three slices, variant 4 gives 4 % 3 = 1.
        return tree.slices[static_cast<std::size_t>(v) % tree.slices.size()];
    }
    if (b == "prop/tree_crown") return art::BuildTree(kTreeSlices, v).crown;
    if (b == "prop/bush") return art::BuildBerryBush(kBushClusters).bush;
    if (b == "prop/berries") {
        auto bush = art::BuildBerryBush(kBushClusters);
        return bush.berries[static_cast<std::size_t>(v) % bush.berries.size()];
    }
    if (b == "prop/hayfield") return art::BuildHayField().field;
    if (b == "prop/hay") return art::BuildHayField().hay;
    if (b == "prop/rock") return art::BuildRock(v);
    if (b == "prop/fence") return art::BuildFence();
    if (b == "prop/rails") return art::BuildRails();
    if (b == "prop/cactus") return art::BuildCactus(v);
    if (b == "prop/barrel") return art::BuildBarrel();
    if (b == "pad/plus") return art::BuildUnlockPad(art::PadIcon::Plus);
    if (b == "pad/coin") return art::BuildUnlockPad(art::PadIcon::Coin);
    if (b == "vehicle/locomotive") return art::BuildLocomotive();
    if (b == "vehicle/wagon") return art::BuildWagon();
    if (b == "money_stack") return art::BuildMoneyStack();

    MeshData m;
    const Mat4 id(1);
    if (b == "primitive/box") art::AddBox(m, id, Vec3(1), kWhite);
    else if (b == "primitive/sphere") art::AddSphere(m, id, 0.5f, 8, 12, kWhite);
    else if (b == "primitive/cylinder") art::AddCylinder(m, id, 0.5f, 1.f, 16, kWhite);
    else if (b == "primitive/cone") art::AddCone(m, id, 0.5f, 1.f, 16, kWhite);
    else if (b == "primitive/capsule") art::AddCapsule(m, id, 0.5f, 2.f, 12, kWhite);
    else if (b == "primitive/plane") art::AddPlane(m, id, Vec2(1), kWhite);
    return m;
}

}  // namespace

ModelCatalogue& ModelCatalogue::Shared() {
    static ModelCatalogue catalogue;
    return catalogue;
}

// The lock is held through the build, so two threads asking for one key can't both build it,
// though other lookups wait meanwhile. Returned pointers stay valid as the map grows, because each
// mesh sits behind its own unique_ptr and no entry is erased.
const MeshData* ModelCatalogue::Find(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Looked up by the full text, so "prop/rock" and "prop/rock:0" are cached as two meshes.
    if (auto it = built_.find(key); it != built_.end()) return it->second.get();
    std::string k(key);
    auto parsed = Parse(key);
    if (!parsed) {
        if (!warned_[k]) {
            warned_[k] = true;
            log::Warning("Models: no model called '{}'", key);
        }
        return nullptr;
    }
    auto mesh = std::make_unique<MeshData>(Build(*parsed));
    return built_.emplace(std::move(k), std::move(mesh)).first->second.get();
}

// Needs no lock, as Parse reads only constant tables.
bool ModelCatalogue::IsKnown(std::string_view key) { return Parse(key).has_value(); }

std::span<const std::string_view> ModelCatalogue::Keys() { return kKeys; }

}  // namespace gulch
