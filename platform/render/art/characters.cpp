/*
 * Builds blocky people and horses as lists of coloured meshes, one mesh to a bone. OutfitFor turns
 * a kind and variant into colours and flags, small functions such as Torso and Shin turn those
 * into geometry around their own joint, and BuildCharacter passes the results to AddPart, which
 * tags each with its bone. BuildHorse does the same from a coat. When drawing, PartMatrix joins
 * the object's matrix to the posed bone, so animation needs no change to the meshes.
 */
#include "platform/render/art/characters.h"

#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"

#include <array>
#include <utility>

namespace gulch::art {
namespace {

// Filled by position in OutfitFor, so field order matters: swapping two colours still compiles but
// dresses people wrongly. The members with defaults come last so a row can stop after its eight
// colours. vest is a colour, while vest_ decides whether Torso draws the vest at all.
struct Outfit {
    Color32 skin, shirt, vest, pants, boots, hat, bandana, gloves;
    HatKind hatKind = HatKind::Cowboy;
    bool vest_ = true;
    bool moustache = false;
    bool badge = false;
    bool rolledSleeves = false;
};

using namespace palette;

constexpr Color32 kBoots = Hex(0x6B3F22);
constexpr Color32 kHatTan = Hex(0xC8955A);

Outfit OutfitFor(CharacterKind kind, int variant) {
    switch (kind) {
        case CharacterKind::Player:
            // The glove colour repeats the skin, which makes Forearm draw a bare hand.
            return {Skin, Red, Hex(0x7A4A2A), Blue, kBoots, kHatTan, Yellow, Skin};
        case CharacterKind::Customer: {
            // Keep one row per kCustomerVariants: an extra row fails to compile, but a missing one
            // silently becomes a default Outfit.
            static constexpr std::array<Outfit, kCustomerVariants> kCustomers{{
                {Skin, Hex(0x5CC26B), Hex(0x3E7F4A), Hex(0x8A5A3A), kBoots, Cream, White, Skin},
                {SkinTan, Purple, Purple, Hex(0x3C3F58), Hex(0x4A3020), Hex(0x9AA0A6), Pink, SkinTan, HatKind::Cowboy, false},
                {SkinDark, Orange, Hex(0xB5651D), BlueDark, kBoots, Hex(0x7A5230), Teal, SkinDark},
                {Skin, Pink, White, Hex(0xC9A27A), Hex(0x8A5A3A), White, Purple, Skin, HatKind::Cowboy, false},
            }};
            // C++ remainders keep the sign of the variant, so the second step lifts negatives into
            // range: -1 gives -1, then 3, and picks the last row, while 5 gives 1.
            const int i = ((variant % kCustomerVariants) + kCustomerVariants) % kCustomerVariants;
            return kCustomers[static_cast<size_t>(i)];
        }
        case CharacterKind::Helper:
            return {SkinTan, Teal, BlueDark, BlueDark, kBoots, White, Red, SkinTan};
        case CharacterKind::Worker: {
            Outfit o{Skin, Hex(0xF2E394), Blue, Blue, kBoots, Hay, Red, Skin};  // denim overalls, straw hat
            o.rolledSleeves = true;
            return o;
        }
        case CharacterKind::Enemy: {
            // No wrapping is needed with two outfits: even variants take the first, and odd ones,
            // negative included, take the second.
            Outfit o = variant % kEnemyVariants == 0
                           ? Outfit{SkinTan, Hex(0x2E2E36), Hex(0x1E1E24), Hex(0x3A3A44), Hex(0x1A1A1E), Hex(0x1E1E22), RedDark, Hex(0x1E1E24)}
                           : Outfit{Skin, Hex(0x4A2E4F), Hex(0x2A1E22), Hex(0x2C2C33), Hex(0x1A1A1E), Hex(0x2A2024), Hex(0x202020), Hex(0x2A1E22)};
            o.moustache = true;
            return o;
        }
        case CharacterKind::Sheriff: {
            Outfit o{Skin, Hex(0xE0C48E), Hex(0x7A4A2A), Hex(0x2F3440), Hex(0x4A2C18), Hex(0x6B4226), White, Skin};
            o.hatKind = HatKind::Sheriff;
            o.moustache = true;
            o.badge = true;
            return o;
        }
    }
    // Reached only by a value outside the enum, which gets the player's outfit.
    return {Skin, Red, Hex(0x7A4A2A), Blue, kBoots, kHatTan, Yellow, Skin};
}

// Scoped enums don't convert to int by themselves. The two overloads serve two rigs, so the same
// number can mean a different bone in each.
int Bone(HumanBone b) { return static_cast<int>(b); }
int Bone(HorseBone b) { return static_cast<int>(b); }

MeshData Hips(const Outfit& o, bool holster) {
    MeshData m;
    AddBox(m, At({0, -0.02f, 0}), {0.36f, 0.18f, 0.22f}, o.pants);
    // The belt is 0.02 wider and deeper than the hips, so its faces stand clear of theirs instead
    // of flickering in the same plane.
    AddBox(m, At({0, 0.06f, 0}), {0.38f, 0.06f, 0.24f}, Hex(0x4A2C18));
    AddBox(m, At({0, 0.06f, 0.125f}), {0.08f, 0.05f, 0.02f}, Gold);
    if (holster) AddBox(m, At({0.21f, -0.06f, 0}), {0.05f, 0.16f, 0.09f}, Hex(0x5A3418));
    return m;
}

MeshData Torso(const Outfit& o) {
    MeshData m;
    AddBox(m, At({0, 0.26f, 0}), {0.44f, 0.46f, 0.26f}, o.shirt);
    if (o.vest_) {
        // Two front panels, each 0.15 wide and centred 0.13 from the middle, leave a 0.11 strip of
        // shirt showing between them.
        AddBox(m, At({-0.13f, 0.27f, 0.135f}), {0.15f, 0.40f, 0.02f}, o.vest);
        AddBox(m, At({0.13f, 0.27f, 0.135f}), {0.15f, 0.40f, 0.02f}, o.vest);
        AddBox(m, At({0, 0.27f, -0.135f}), {0.44f, 0.40f, 0.02f}, o.vest);
    }
    AddBox(m, At({0, 0.50f, 0}), {0.26f, 0.06f, 0.22f}, o.bandana);
    AddWedge(m, At({0, 0.47f, 0.12f}, {180.f, 0, 0}), {0.18f, 0.12f, 0.04f}, o.bandana);
    AddBox(m, At({0, 0.53f, 0}), {0.12f, 0.04f, 0.12f}, o.skin);
    // Placed at z 0.15 to lie on the vest, whose front face is at 0.145.
    if (o.badge) AddStar(m, At({-0.12f, 0.36f, 0.15f}), 0.06f, 0.02f, Gold);
    return m;
}

MeshData Head(const Outfit& o) {
    MeshData m;
    AddSphere(m, At({0, 0.2f, 0}, {0, 0, 0}, {1.f, 1.05f, 1.f}), 0.2f, 5, 8, o.skin);
    AddBox(m, At({0, 0.18f, 0.2f}), {0.06f, 0.07f, 0.06f}, Shade(o.skin, 0.9f));
    AddBox(m, At({-0.075f, 0.24f, 0.185f}), {0.04f, 0.06f, 0.03f}, Black);
    AddBox(m, At({0.075f, 0.24f, 0.185f}), {0.04f, 0.06f, 0.03f}, Black);
    AddBox(m, At({-0.2f, 0.2f, 0}), {0.04f, 0.08f, 0.06f}, o.skin);
    AddBox(m, At({0.2f, 0.2f, 0}), {0.04f, 0.08f, 0.06f}, o.skin);
    if (o.moustache) AddBox(m, At({0, 0.125f, 0.19f}), {0.16f, 0.035f, 0.04f}, Hex(0x3A2414));
    return m;
}

MeshData UpperArm(const Outfit& o) {
    MeshData m;
    AddBox(m, At({0, -0.13f, 0}), {0.13f, 0.30f, 0.13f}, o.shirt);
    return m;
}

MeshData Forearm(const Outfit& o) {
    MeshData m;
    // Rolled sleeves change only the colour of the lower arm; the shape stays the same.
    AddBox(m, At({0, -0.11f, 0}), {0.12f, 0.22f, 0.12f}, o.rolledSleeves ? o.skin : o.shirt);
    AddBox(m, At({0, -0.25f, 0}), {0.11f, 0.09f, 0.11f}, o.gloves);
    return m;
}

MeshData Thigh(const Outfit& o) {
    MeshData m;
    // Centred 0.19 below the joint, half the 0.38 length, so the top meets the hip and the leg
    // swings from there. Change length and offset together.
    AddBox(m, At({0, -0.19f, 0}), {0.15f, 0.38f, 0.17f}, o.pants);
    return m;
}

MeshData Shin(const Outfit& o) {
    MeshData m;
    AddBox(m, At({0, -0.11f, 0}), {0.14f, 0.22f, 0.16f}, o.pants);
    AddBox(m, At({0, -0.30f, 0.03f}), {0.15f, 0.16f, 0.26f}, o.boots);
    // Covers the seam at y -0.22, where the trouser leg ends and the boot begins, and is wider
    // than both.
    AddBox(m, At({0, -0.22f, 0}), {0.16f, 0.04f, 0.18f}, Shade(o.boots, 0.8f));  // boot top
    return m;
}

struct Coat {
    Color32 coat, mane, hoof;
};

constexpr std::array<Coat, 4> kCoats{{
    {Hex(0xA0522D), Hex(0x2B1D14), Hex(0x2B2B30)},
    {Hex(0xC9743A), Hex(0xE8C28A), Hex(0x4A3A30)},
    {Hex(0x3A3A40), Hex(0x1C1C20), Hex(0x18181A)},
    {Hex(0xEFEDE6), Hex(0xA8A8A8), Hex(0x5A5A5A)},
}};

}  // namespace

// Takes the mesh by value so callers can move theirs in. The vertices are tagged before the move,
// as the mesh is empty to use afterwards. The tag is one byte, so a bone index above 254 would
// wrap.
void AddPart(CharacterModel& model, int bone, MeshData mesh) {
    SetBone(mesh, static_cast<std::uint8_t>(bone + 1));
    model.parts.push_back(CharacterPart{bone, std::move(mesh)});
}

Mat4 PartMatrix(const Mat4& object, const PoseMatrices& pose, const CharacterPart& part) {
    // A bone the pose doesn't have leaves the part at the object's own origin and avoids reading
    // past the valid matrices. This checks the range only: a pose from the other rig would pass
    // and put parts in the wrong places.
    if (part.bone < 0 || part.bone >= pose.count) return object;
    // The bone matrix applies first, taking the part from bone space to model space, and the
    // object matrix then places it in the world. The order can't be swapped.
    return object * pose.world[static_cast<size_t>(part.bone)];
}

CharacterModel BuildCharacter(CharacterKind kind, int variant) {
    const Outfit o = OutfitFor(kind, variant);
    // Adds only the holster on the hips; the gun is a separate mesh from BuildGun.
    const bool armed = kind == CharacterKind::Player || kind == CharacterKind::Enemy || kind == CharacterKind::Sheriff;
    CharacterModel c;
    c.rig = RigKind::Human;
    // Matches the twelve parts added below, so the vector doesn't reallocate and move meshes as it
    // grows.
    c.parts.reserve(12);
    AddPart(c, Bone(HumanBone::Hips), Hips(o, armed));
    AddPart(c, Bone(HumanBone::Spine), Torso(o));
    AddPart(c, Bone(HumanBone::Head), Head(o));
    AddPart(c, Bone(HumanBone::UpperArmL), UpperArm(o));
    AddPart(c, Bone(HumanBone::ForearmL), Forearm(o));
    AddPart(c, Bone(HumanBone::UpperArmR), UpperArm(o));
    AddPart(c, Bone(HumanBone::ForearmR), Forearm(o));
    AddPart(c, Bone(HumanBone::ThighL), Thigh(o));
    AddPart(c, Bone(HumanBone::ShinL), Shin(o));
    AddPart(c, Bone(HumanBone::ThighR), Thigh(o));
    AddPart(c, Bone(HumanBone::ShinR), Shin(o));
    // The hat is a part of its own because BuildHat models it from the brim up, around HeadTop
    // instead of the head joint.
    AddPart(c, Bone(HumanBone::HeadTop), BuildHat(o.hatKind, o.hat));
    return c;
}

CharacterModel BuildHorse(int variant) {
    // Wraps like the customer variants, so -1 gives coat 3. The literal 4 has to follow the size
    // of kCoats.
    const Coat& k = kCoats[static_cast<size_t>(((variant % 4) + 4) % 4)];
    CharacterModel h;
    h.rig = RigKind::Horse;
    h.parts.reserve(8);

    MeshData body;
    AddBox(body, At({0, 0, 0}), {0.56f, 0.56f, 1.5f}, k.coat);
    AddBox(body, At({0, 0.04f, 0.62f}), {0.58f, 0.50f, 0.30f}, Shade(k.coat, 1.06f));  // chest
    // The back is at y 0.28 and the blanket's top at 0.285, so it just shows, hanging 0.04 over
    // each side.
    AddBox(body, At({0, 0.27f, -0.05f}), {0.64f, 0.03f, 0.62f}, Red);                   // blanket
    AddBox(body, At({0, 0.31f, -0.05f}), {0.46f, 0.08f, 0.48f}, Hex(0x6B3F22));         // saddle
    AddBox(body, At({0, 0.36f, -0.27f}), {0.40f, 0.08f, 0.06f}, Hex(0x6B3F22));         // cantle
    AddCylinder(body, At({0, 0.33f, 0.17f}), 0.035f, 0.10f, 6, Hex(0x4A2C18));         // horn
    AddBox(body, At({-0.30f, 0.02f, -0.05f}), {0.02f, 0.40f, 0.05f}, Hex(0x4A2C18));    // stirrup straps
    AddBox(body, At({0.30f, 0.02f, -0.05f}), {0.02f, 0.40f, 0.05f}, Hex(0x4A2C18));
    AddPart(h, Bone(HorseBone::Body), std::move(body));

    MeshData neck;
    AddBox(neck, At({0, 0.27f, 0.12f}, {24.f, 0, 0}), {0.26f, 0.70f, 0.34f}, k.coat);
    AddBox(neck, At({0, 0.32f, -0.04f}, {24.f, 0, 0}), {0.08f, 0.66f, 0.12f}, k.mane);
    AddPart(h, Bone(HorseBone::Neck), std::move(neck));

    MeshData head;
    AddBox(head, At({0, 0.0f, 0.20f}, {35.f, 0, 0}), {0.24f, 0.26f, 0.56f}, k.coat);
    AddBox(head, At({0, -0.17f, 0.42f}, {35.f, 0, 0}), {0.22f, 0.18f, 0.14f}, Shade(k.coat, 0.75f));  // muzzle
    AddBox(head, At({-0.125f, 0.06f, 0.12f}), {0.03f, 0.06f, 0.06f}, Black);
    AddBox(head, At({0.125f, 0.06f, 0.12f}), {0.03f, 0.06f, 0.06f}, Black);
    AddCone(head, At({-0.08f, 0.14f, -0.02f}), 0.05f, 0.14f, 4, k.coat);
    AddCone(head, At({0.08f, 0.14f, -0.02f}), 0.05f, 0.14f, 4, k.coat);
    AddBox(head, At({0, 0.16f, 0.05f}), {0.07f, 0.06f, 0.14f}, k.mane);  // forelock
    AddPart(h, Bone(HorseBone::Head), std::move(head));

    for (HorseBone leg : {HorseBone::LegFL, HorseBone::LegFR, HorseBone::LegBL, HorseBone::LegBR}) {
        MeshData m;
        // Reaches 0.02 above the joint, which tucks the top of the leg into the body when it
        // swings.
        AddBox(m, At({0, -0.33f, 0}), {0.17f, 0.70f, 0.19f}, k.coat);
        AddBox(m, At({0, -0.765f, 0.01f}), {0.19f, 0.13f, 0.21f}, k.hoof);
        AddPart(h, Bone(leg), std::move(m));
    }

    MeshData tail;
    AddBox(tail, At({0, -0.26f, -0.02f}), {0.12f, 0.56f, 0.10f}, k.mane);
    AddPart(h, Bone(HorseBone::Tail), std::move(tail));
    return h;
}

}  // namespace gulch::art
