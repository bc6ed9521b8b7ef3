#pragma once
// Recast pipeline from input geometry to a single-tile Detour mesh. Private to
// the navigation module.
#include "platform/nav/nav_geometry.h"

#include <memory>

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

// Builds the mesh, or logs the failing step and returns null.
NavMeshPtr BuildNavMesh(const NavGeometry& geometry, const BuildSettings& settings);

}  // namespace gulch::nav::internal
