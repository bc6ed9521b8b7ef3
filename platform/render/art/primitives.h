#pragma once
// Flat-shaded primitive builders. Every builder appends one shape to a MeshData:
// each face gets its own vertices and normal, triangles wind counter-clockwise
// seen from outside, and the mesh's bounds grow to hold the new vertices.
// Shapes are built around their own origin and then placed by `xf`; a mirroring
// transform (negative determinant) keeps faces outward.
#include "platform/core/math.h"
#include "platform/render/mesh_data.h"

#include <cstdint>
#include <span>

namespace gulch::art {

using render::MeshData;

// Translate * rotate (engine Euler degrees: heading about +y) * scale.
Mat4 At(const Vec3& position, const Vec3& eulerDegrees = Vec3(0), const Vec3& scale = Vec3(1));

// One triangle (a, b, c counter-clockwise from outside) with its face normal.
void AddTriangle(MeshData& mesh, const Vec3& a, const Vec3& b, const Vec3& c, Color32 color);
// One planar quad a-b-c-d counter-clockwise from outside (two triangles).
void AddQuad(MeshData& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Color32 color);

// Box of `size`, centred on the origin.
void AddBox(MeshData& mesh, const Mat4& xf, const Vec3& size, Color32 color);
// Closed cylinder standing on the origin (base y = 0, top y = height), `segments` >= 3 sides.
void AddCylinder(MeshData& mesh, const Mat4& xf, float radius, float height, int segments, Color32 color);
// Closed truncated cone standing on the origin; radii at the base and at the top.
void AddFrustum(MeshData& mesh, const Mat4& xf, float radiusBottom, float radiusTop, float height, int segments,
                Color32 color);
// Cone standing on the origin with its apex at y = height.
void AddCone(MeshData& mesh, const Mat4& xf, float radius, float height, int segments, Color32 color);
// Low-poly sphere centred on the origin: `rings` >= 2 bands of latitude, `segments` >= 3 of longitude.
void AddSphere(MeshData& mesh, const Mat4& xf, float radius, int rings, int segments, Color32 color);
// Capsule along y standing on the origin: total height (>= 2 * radius) including both caps.
void AddCapsule(MeshData& mesh, const Mat4& xf, float radius, float height, int segments, Color32 color);
// One-sided rectangle in the xz plane facing +y, centred on the origin.
void AddPlane(MeshData& mesh, const Mat4& xf, const Vec2& size, Color32 color);
// Ramp on a box footprint centred on the origin: base at y = 0, full height
// along the -z edge sloping down to nothing along the +z edge.
void AddWedge(MeshData& mesh, const Mat4& xf, const Vec3& size, Color32 color);
// Solid of revolution about +y through the profile points (radius, y), listed
// from the bottom around the outside to the top; radius 0 closes a pole.
void AddLathe(MeshData& mesh, const Mat4& xf, std::span<const Vec2> profile, int segments, Color32 color);
// Flat prism: the convex or star-shaped outline (x, y, counter-clockwise, around
// the origin) extruded `depth` along z, centred on z = 0.
void AddExtrusion(MeshData& mesh, const Mat4& xf, std::span<const Vec2> outline, float depth, Color32 color);

// Appends `src` placed by `xf` (normals follow, winding kept outward); bounds grow.
void Merge(MeshData& dst, const MeshData& src, const Mat4& xf = Mat4(1));
// Sets every vertex's bone field (0 = rigid, bone index + 1 for a rig part).
void SetBone(MeshData& mesh, std::uint8_t boneField);
// Recomputes the bounds from the vertices (empty mesh: zero bounds).
void RecomputeBounds(MeshData& mesh);

}  // namespace gulch::art
