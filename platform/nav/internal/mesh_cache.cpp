/*
 * Keeps packed navigation meshes on disk, one file per hash of the build inputs. MeshKey makes the
 * hash, which names the file and is repeated in its header. StoreCachedMesh writes the header
 * followed by the mesh bytes, and LoadCachedMesh compares each header field before it returns
 * those bytes. An empty result means the mesh has to be built.
 */
#include "platform/nav/internal/mesh_cache.h"

#include "platform/core/log.h"
#include "platform/device/files.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <bit>
#include <cstring>

namespace gulch::nav::internal {

namespace {

// Bumped whenever the build pipeline changes what it makes from the same inputs.
constexpr std::uint32_t kPipelineVersion = 1;
constexpr char kMagic[4] = {'G', 'N', 'A', 'V'};

// Copied to and from the file byte for byte, so field order and sizes are the file format: 4 + 4 +
// 3 * 8 = 32 bytes without padding.
struct Header {
    char magic[4];
    std::uint32_t pipeline;
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t checksum;
};

class Fnv {
public:
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // FNV-1a: the state carries over between calls, so the order in which values are fed in is
        // part of the result.
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    void U32(std::uint32_t v) { Bytes(&v, sizeof v); }
    // Hashes the bit pattern, so 0 and -0 give different keys.
    void F(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void V(const Vec3& v) { F(v.x), F(v.y), F(v.z); }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

std::uint64_t Checksum(const unsigned char* p, std::size_t n) {
    Fnv f;
    f.Bytes(p, n);
    return f.Value();
}

std::string EntryPath(const std::string& folder, std::uint64_t key) {
    return folder + "/" + fmt::format("navmesh-{:016x}.bin", key);
}

}  // namespace

std::uint64_t MeshKey(const NavGeometry& g, const BuildSettings& s) {
    Fnv f;
    f.U32(kPipelineVersion);
    f.U32(DT_NAVMESH_VERSION);
    f.U32(DT_VERTS_PER_POLYGON);
    // Settings are hashed as given: an out-of-range value gets its own key even though the build
    // replaces it with the default.
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope,
                    s.maxEdgeLength, s.maxSimplificationError, s.minRegionSize, s.mergeRegionSize})
        f.F(v);
    // Each list's length goes in first, so moving an item from one list to the next differs.
    f.U32(static_cast<std::uint32_t>(g.Vertices().size()));
    for (const Vec3& v : g.Vertices()) f.V(v);
    f.U32(static_cast<std::uint32_t>(g.Indices().size()));
    for (std::uint32_t i : g.Indices()) f.U32(i);
    f.U32(static_cast<std::uint32_t>(g.ObstacleBoxes().size()));
    for (const NavBox& b : g.ObstacleBoxes()) {
        f.V(b.center);
        f.V(b.halfExtents);
        f.F(b.rotation.w), f.F(b.rotation.x), f.F(b.rotation.y), f.F(b.rotation.z);
    }
    f.U32(static_cast<std::uint32_t>(g.ObstacleCylinders().size()));
    for (const NavCylinder& c : g.ObstacleCylinders()) {
        f.V(c.base);
        f.F(c.radius);
        f.F(c.height);
    }
    return f.Value();
}

MeshData LoadCachedMesh(const std::string& folder, std::uint64_t key) {
    std::string bytes;
    const std::string path = EntryPath(folder, key);
    // A missing file is the normal case before the first build, so it gives no warning.
    if (!device::FileExists(path) || !device::ReadFile(path, bytes)) return {};
    Header h{};
    // Copied out because the string's bytes need not be aligned for a Header.
    if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
    const std::size_t size = bytes.size() >= sizeof h ? bytes.size() - sizeof h : 0;
    // A file of 40 bytes has 8 of payload, starting at byte 32. For one shorter than a header,
    // size is 0 and this points at its end; the length test below then stops before the checksum.
    const auto* payload = reinterpret_cast<const unsigned char*>(bytes.data()) + (bytes.size() - size);
    if (bytes.size() < sizeof h || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.pipeline != kPipelineVersion || h.key != key ||
        h.size != size || h.checksum != Checksum(payload, size)) {
        log::Warning("nav: cached mesh '{}' is damaged or out of date; building it again", path);
        return {};
    }
    return MeshData(payload, payload + size);
}

void StoreCachedMesh(const std::string& folder, std::uint64_t key, const MeshData& data) {
    // A failed build yields no data and must not be stored as a result.
    if (data.empty() || !device::CreateFolder(folder)) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.pipeline = kPipelineVersion;
    h.key = key;
    h.size = data.size();
    h.checksum = Checksum(data.data(), data.size());
    std::string bytes(sizeof h + data.size(), '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + sizeof h, data.data(), data.size());
    // Failing to write loses only the cached copy, so it is a warning and the caller is not told.
    if (!device::WriteFileAtomic(EntryPath(folder, key), bytes))
        log::Warning("nav: could not keep the built mesh in '{}'", folder);
}

}  // namespace gulch::nav::internal
