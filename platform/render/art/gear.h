#pragma once
// Things a character wears or holds, each built in its attachment point's space
// so it is drawn with object * pose.world[attachment bone].
//
// Hats sit on head_top: the crown rises along +y from the origin, the brim lies
// in the xz plane. Hand-held things hang from the grip at the origin with their
// working end along -y (down the arm, so a raised arm points them forward);
// a gun's sights and an axe's back face +z, an axe's edge faces -z.
#include "platform/core/math.h"
#include "platform/render/mesh_data.h"

#include <cstdint>

namespace gulch::art {

using render::MeshData;

enum class HatKind : std::uint8_t { Cowboy, Sheriff };
enum class ToolKind : std::uint8_t { Axe, Shears, Scythe };
enum class GunKind : std::uint8_t { Revolver, Shotgun };

// A wide-brimmed hat in `color` with a darker band (the sheriff's has a gold star).
MeshData BuildHat(HatKind kind, Color32 color);
// Axe for trees, shears for berry bushes, scythe for hay (indexed like the resource kinds).
MeshData BuildTool(ToolKind kind);
MeshData BuildGun(GunKind kind);

// The five-point star outline used on badges and signs, as an extruded prism of
// `radius` and `depth` facing +z.
void AddStar(MeshData& mesh, const Mat4& xf, float radius, float depth, Color32 color);

}  // namespace gulch::art
