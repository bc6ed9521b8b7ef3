#pragma once
// Recast pipeline from input geometry to a single-tile Detour mesh. Private to
// the navigation module.
#include "platform/nav/nav_geometry.h"

#include <memory>
#include <vector>

class dtNavMesh;

namespace gulch::nav::internal {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Polygon flag of walkable ground; the default query filter rejects flag 0.
inline constexpr unsigned short kWalkFlag = 1;

// Settings with every out-of-range value replaced by its default (logged).
BuildSettings Sanitized(const BuildSettings& settings);

// Detour's packed single-tile mesh, as dtCreateNavMeshData lays it out.
using MeshData = std::vector<unsigned char>;

// Builds the packed mesh, or logs the failing step and returns nothing.
MeshData BuildNavMeshData(const NavGeometry& geometry, const BuildSettings& settings);
// A mesh over a copy of `data`, or null (logged) when Detour refuses it.
NavMeshPtr MeshFromData(const MeshData& data);
// BuildNavMeshData, then MeshFromData.
NavMeshPtr BuildNavMesh(const NavGeometry& geometry, const BuildSettings& settings);

}  // namespace gulch::nav::internal
