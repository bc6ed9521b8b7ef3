/*
 * Turns ground triangles and obstacle shapes into a Detour mesh with a single tile.
 * BuildNavMeshData runs the Recast stages in a fixed order: rasterize and filter the ground, carve
 * obstacles, erode by the agent radius, form regions, trace contours, make polygons and pack them
 * into bytes. A failing stage is logged and ends the build with an empty buffer. MeshFromData
 * makes a live mesh from such bytes, wherever they came from, and BuildNavMesh chains the two.
 */
#include "platform/nav/internal/mesh_build.h"

#include "platform/core/log.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace gulch::nav::internal {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Forwards Recast's own error lines to the engine log.
class LogContext : public rcContext {
public:
    // The base constructor's flag switches on both logging and timers, and only the log is used
    // here.
    LogContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Progress and warning lines are dropped; the message is passed with its length.
        if (category == RC_LOG_ERROR) log::Error("nav: recast: {}", std::string_view(msg, static_cast<std::size_t>(len)));
    }
};

// Recast objects must go back through the free function that matches their allocator. Holding them
// in these pointers lets each early return in BuildNavMeshData release whatever was built so far.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Convex hull (x/z, counter-clockwise) of points, monotone chain.
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
    // The chain needs points ordered by x, then y. Sorting also brings equal points together,
    // which std::unique relies on.
    std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Room for both chains before the surplus points are cut off.
    std::vector<Vec2> hull(pts.size() * 2);
    std::size_t k = 0;
    // Lower chain, from left to right. A point is dropped when the next one would make a right
    // turn or a straight line there, so only true corners stay.
    for (const Vec2& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // Upper chain, from the second-last point back to the first. The bound `lower` stops the loop
    // from removing points of the finished lower chain.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so the last entry is cut: a unit square
    // reaches k = 5 and keeps 4 corners.
    hull.resize(k - 1);
    return hull;
}

// Marks the footprint polygon as unwalkable between hmin and hmax.
void MarkObstacle(rcContext& ctx, const std::vector<Vec2>& footprint, float hmin, float hmax,
                  rcCompactHeightfield& chf) {
    // Fewer than three corners enclose no area, as with an unrotated box of zero width, whose
    // corners collapse to two points.
    if (footprint.size() < 3) return;
    std::vector<float> verts;
    verts.reserve(footprint.size() * 3);
    // Recast expects x, y, z triples. It tests the outline in x and z and takes the height range
    // from hmin and hmax.
    for (const Vec2& p : footprint) verts.insert(verts.end(), {p.x, hmin, p.y});
    rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(footprint.size()), hmin, hmax, RC_NULL_AREA, chf);
}

// Also false for NaN and infinity.
bool Positive(float v) { return std::isfinite(v) && v > 0.f; }

}  // namespace

BuildSettings Sanitized(const BuildSettings& in) {
    const BuildSettings d;
    BuildSettings s = in;
    auto fix = [](float& v, float def, float lo, float hi, const char* name) {
        if (!std::isfinite(v) || v < lo || v > hi) {
            log::Warning("nav: build setting {} = {} is out of range, using {}", name, v, def);
            v = def;
        }
    };
    // The lower bounds of both cell sizes must stay above zero, because BuildNavMeshData divides
    // by them.
    fix(s.cellSize, d.cellSize, 0.01f, 10.f, "cellSize");
    fix(s.cellHeight, d.cellHeight, 0.01f, 10.f, "cellHeight");
    fix(s.agentRadius, d.agentRadius, 0.f, 100.f, "agentRadius");
    fix(s.agentHeight, d.agentHeight, 0.01f, 100.f, "agentHeight");
    fix(s.agentClimb, d.agentClimb, 0.f, 100.f, "agentClimb");
    fix(s.agentSlope, d.agentSlope, 0.f, 89.9f, "agentSlope");
    fix(s.maxEdgeLength, d.maxEdgeLength, 0.f, 1e4f, "maxEdgeLength");
    fix(s.maxSimplificationError, d.maxSimplificationError, 0.f, 100.f, "maxSimplificationError");
    fix(s.minRegionSize, d.minRegionSize, 0.f, 1e3f, "minRegionSize");
    fix(s.mergeRegionSize, d.mergeRegionSize, 0.f, 1e3f, "mergeRegionSize");
    return s;
}

MeshData BuildNavMeshData(const NavGeometry& geometry, const BuildSettings& requested) {
    if (geometry.Empty()) {
        log::Error("nav: mesh build failed: no walkable ground was given");
        return {};
    }
    const BuildSettings s = Sanitized(requested);
    LogContext ctx;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so the rounding errs on the strict side:
    // with cells 0.2 high, a height of 1.9 becomes 10 cells and a climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // A length below one cell truncates to 0, which turns off the splitting of long edges.
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // Recast wants an area in cells, while the setting is the side of a square: a size of 2 with
    // cells of 0.25 is 8 by 8, so 64.
    cfg.minRegionArea = static_cast<int>(std::lround((s.minRegionSize / cfg.cs) * (s.minRegionSize / cfg.cs)));
    cfg.mergeRegionArea = static_cast<int>(std::lround((s.mergeRegionSize / cfg.cs) * (s.mergeRegionSize / cfg.cs)));
    // Detour refuses polygons with more corners than this constant, so the two libraries have to
    // agree.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;

    const Bounds wb = geometry.WalkableBounds();
    // Voxel tops sit a whole number of cells above bmin, and the lowest span
    // is one cell tall: starting just under one cell below the lowest ground
    // puts that ground's surface on it instead of up to a cell higher.
    const Vec3 lo = wb.Min() - Vec3(0, cfg.ch * 0.999f, 0);
    const Vec3 hi = wb.Max() + Vec3(0, s.agentHeight, 0);
    cfg.bmin[0] = lo.x; cfg.bmin[1] = lo.y; cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x; cfg.bmax[1] = hi.y; cfg.bmax[2] = hi.z;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits because it can exceed an int before it is compared: 100000
    // by 100000 cells is 10 billion.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL) {
        log::Error("nav: mesh build failed: grid of {} x {} cells is empty or too large (cell size {})",
                   cfg.width, cfg.height, cfg.cs);
        return {};
    }

    // Ground faces up whichever way it was wound: flip downward triangles.
    const auto& srcVerts = geometry.Vertices();
    const auto& srcIdx = geometry.Indices();
    std::vector<float> verts;
    verts.reserve(srcVerts.size() * 3);
    for (const Vec3& v : srcVerts) verts.insert(verts.end(), {v.x, v.y, v.z});
    // A copy, so that flipping leaves the caller's geometry as it was.
    std::vector<int> tris(srcIdx.begin(), srcIdx.end());
    const int ntris = static_cast<int>(tris.size() / 3);
    // Swapping two corners reverses the normal. A triangle left facing down would fail the slope
    // test in rcMarkWalkableTriangles and leave a hole in the ground.
    for (int t = 0; t < ntris; ++t) {
        const Vec3& a = srcVerts[srcIdx[t * 3]];
        const Vec3& b = srcVerts[srcIdx[t * 3 + 1]];
        const Vec3& c = srcVerts[srcIdx[t * 3 + 2]];
        // Recast's normal is (b - a) x (c - a).
        if (glm::cross(b - a, c - a).y < 0.f) std::swap(tris[t * 3 + 1], tris[t * 3 + 2]);
    }

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        log::Error("nav: mesh build failed: out of memory for the height field");
        return {};
    }
    // Must start at 0, the unwalkable area, because the marking call only sets triangles that pass
    // the slope test. Steeper ones keep 0 but are still rasterized, so they remain as solid,
    // unwalkable surfaces.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), static_cast<int>(srcVerts.size()),
                            tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(srcVerts.size()), tris.data(), areas.data(),
                              ntris, *solid, cfg.walkableClimb)) {
        log::Error("nav: mesh build failed: could not rasterize the ground");
        return {};
    }
    // This filter can make spans walkable again, such as a low kerb within climbing height. Run
    // after the ledge filter, it could bring back ledges that one had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    // Drops spans with less headroom than the agent's height.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        log::Error("nav: mesh build failed: could not build the compact height field");
        return {};
    }
    // Later stages read only the compact field, so the larger one is released before they
    // allocate.
    solid.reset();

    // Obstacles are marked before erosion so that the agent radius is kept
    // clear around them as well as along the ground's edges. The height range
    // reaches a climb below the obstacle so one resting on the ground carves it.
    for (const NavBox& box : geometry.ObstacleBoxes()) {
        std::vector<Vec2> pts;
        float ymin = 1e30f, ymax = -1e30f;
        // The bits of i choose the sign on each axis: i = 5 is the corner (1, -1, 1).
        for (int i = 0; i < 8; ++i) {
            Vec3 local((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
            Vec3 p = box.center + box.rotation * (local * box.halfExtents);
            pts.emplace_back(p.x, p.z);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        // A tilted box is carved as an upright prism around all eight corners, which can take more
        // ground than the box itself covers.
        MarkObstacle(ctx, ConvexHull(std::move(pts)), ymin - s.agentClimb, ymax, *chf);
    }
    for (const NavCylinder& cyl : geometry.ObstacleCylinders()) {
        if (!Positive(cyl.radius) || !Positive(cyl.height)) continue;
        // With 16 sides the corners lie 1 / cos(11.25 degrees), about 1.02, times the radius from
        // the centre, so the carving reaches at most 2 percent too far.
        constexpr int kSides = 16;
        // Circumscribed polygon, so the carved area covers the whole circle.
        const float r = cyl.radius / std::cos(kPi / kSides);
        std::vector<Vec2> pts;
        for (int i = 0; i < kSides; ++i) {
            float a = 2.f * kPi * static_cast<float>(i) / kSides;
            pts.emplace_back(cyl.base.x + r * std::cos(a), cyl.base.z + r * std::sin(a));
        }
        // The points already run around a convex outline, so they need no hull.
        MarkObstacle(ctx, pts, cyl.base.y - s.agentClimb, cyl.base.y + cyl.height, *chf);
    }

    // Regions grow from the distance field, and that has to measure the eroded area, so these
    // calls cannot change places. The 0 is the border size: a single tile has no neighbours to
    // overlap.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        log::Error("nav: mesh build failed: could not build walkable regions");
        return {};
    }
    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        log::Error("nav: mesh build failed: could not trace region contours");
        return {};
    }
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        log::Error("nav: mesh build failed: could not triangulate the contours");
        return {};
    }
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact field again, so chf has to live until this call.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        log::Error("nav: mesh build failed: could not build the height detail");
        return {};
    }
    // The Recast calls can succeed with no polygons at all, and Detour would then refuse to pack
    // them with a less telling message.
    if (pmesh->npolys == 0) {
        log::Error("nav: mesh build failed: nothing walkable is left (ground too small, steep or covered)");
        return {};
    }
    // Recast leaves the flags to its caller. A polygon with flag 0 would be in the mesh but
    // skipped by the default query filter.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // The structure only points into pmesh and dmesh, so both must outlive dtCreateNavMeshData.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units again, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets Detour find polygons near a point without scanning the whole tile.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        log::Error("nav: mesh build failed: could not pack {} polygons into mesh data", pmesh->npolys);
        return {};
    }
    // Detour allocated the buffer, so it goes back through dtFree once the bytes are copied out.
    MeshData out(data, data + dataSize);
    dtFree(data);
    return out;
}

NavMeshPtr MeshFromData(const MeshData& bytes) {
    // An empty buffer means a build that has already logged its failure, so nothing is logged
    // here.
    if (bytes.empty()) return nullptr;
    // Detour keeps (and frees) its own copy: the caller's buffer may be a cache file's.
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) {
        log::Error("nav: mesh build failed: out of memory for the mesh");
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), data);
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        // No mesh has taken over the buffer yet, so it is freed by hand.
        dtFree(data);
        log::Error("nav: mesh build failed: out of memory for the mesh");
        return nullptr;
    }
    // DT_TILE_FREE_DATA hands the buffer to the mesh only when init succeeds. After a failure it
    // still belongs to this function, which must free it.
    if (dtStatusFailed(mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        log::Error("nav: mesh build failed: mesh data was refused");
        return nullptr;
    }
    return mesh;
}

NavMeshPtr BuildNavMesh(const NavGeometry& geometry, const BuildSettings& settings) {
    MeshData data = BuildNavMeshData(geometry, settings);
    return data.empty() ? nullptr : MeshFromData(data);
}

}  // namespace gulch::nav::internal
