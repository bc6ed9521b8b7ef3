#pragma once
// Built meshes kept on disk, keyed by a hash of everything the build reads, so a start with
// the same ground, obstacles and settings loads the mesh instead of running Recast again.
// Private to the navigation module.
#include "platform/nav/internal/mesh_build.h"

#include <cstdint>
#include <string>

namespace gulch::nav::internal {

// Hash of the build's inputs (and of this build's format), naming its cache entry.
std::uint64_t MeshKey(const NavGeometry& geometry, const BuildSettings& settings);

// The cached mesh data for `key` in `folder`, or empty when there is none or the file is not
// one this build wrote whole (wrong header, size or checksum: it is then built again).
MeshData LoadCachedMesh(const std::string& folder, std::uint64_t key);
// Keeps `data` under `key`; a failure to write only costs the next start a build.
void StoreCachedMesh(const std::string& folder, std::uint64_t key, const MeshData& data);

}  // namespace gulch::nav::internal
