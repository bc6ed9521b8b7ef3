#pragma once
// Character models drawn without skinning: one rigid part per bone, built in
// that bone's space (every vertex's bone field is the bone index + 1). Draw part
// p with object * pose.world[p.bone], pose from Pose() in rig.h.
#include "platform/render/art/gear.h"
#include "platform/render/art/rig.h"
#include "platform/render/mesh_data.h"

#include <cstdint>
#include <vector>

namespace gulch::art {

using render::MeshData;

struct CharacterPart {
    int bone = 0;  // index into RigBones(rig)
    MeshData mesh;
};

struct CharacterModel {
    RigKind rig = RigKind::Human;
    std::vector<CharacterPart> parts;
};

enum class CharacterKind : std::uint8_t { Player, Customer, Helper, Worker, Enemy, Sheriff };

// Customers come in this many outfits; a variant number picks one (wrapping).
inline constexpr int kCustomerVariants = 4;
// Enemies come in this many dark outfits.
inline constexpr int kEnemyVariants = 2;

// A cowboy of `kind` with its hat on head_top; tools and guns are separate
// (BuildTool, BuildGun) so the game can show and hide them on the hands.
CharacterModel BuildCharacter(CharacterKind kind, int variant = 0);
// A horse with saddle; a rider posed with Sit goes at its "seat" bone.
// Variant picks the coat (bay, chestnut, black, white; wrapping).
CharacterModel BuildHorse(int variant = 0);

// Appends `mesh` to `model` as a part on `bone`, setting its vertices' bone field.
void AddPart(CharacterModel& model, int bone, MeshData mesh);

// Model-space matrix to draw part `part` of a model at `object` in `pose`.
Mat4 PartMatrix(const Mat4& object, const PoseMatrices& pose, const CharacterPart& part);

}  // namespace gulch::art
