/*
 * Measures walking distance over the mesh by pulling a corridor of polygons straight and adding up
 * the segments between its corners. One route takes a corridor the caller already holds; the other
 * searches for one first and, when the search stops short, moves the end to the closest point of
 * the last polygon reached. Both write into the same member buffers, so one object can serve a
 * single measurement at a time.
 */
#include "platform/nav/internal/path_length.h"

#include <DetourCommon.h>

#include <limits>

namespace gulch::nav::internal {

// Three floats a corner: 256 corners take 768 floats. The same limit bounds the polygons of a
// search and the corners of a straight path.
PathMeasure::PathMeasure()
    : points_(kMaxPolys * 3), flags_(kMaxPolys), refs_(kMaxPolys), polys_(kMaxPolys) {}

// Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7. With one corner or none the loop does not
// run.
float PathMeasure::Sum(int count, const float* end, bool truncated) const {
    float length = 0.f;
    for (int i = 1; i < count; ++i) length += dtVdist(&points_[(i - 1) * 3], &points_[i * 3]);
    // A corridor longer than the buffer: the rest is at least the straight gap.
    if (truncated && count > 0) length += dtVdist(&points_[(count - 1) * 3], end);
    return length;
}

float PathMeasure::AlongCorridor(const dtNavMeshQuery& query, const float* start, const float* end,
                                 const dtPolyRef* polys, int count) {
    // Infinity, because 0 would read as having arrived.
    if (count <= 0) return std::numeric_limits<float>::infinity();
    int n = 0;
    dtStatus st = query.findStraightPath(start, end, polys, count, points_.data(), flags_.data(), refs_.data(), &n,
                                         kMaxPolys, 0);
    // The corridor is known to exist here, so a failed string pull falls back on the straight
    // line, which is at most the true length.
    if (dtStatusFailed(st) || n == 0) return dtVdist(start, end);
    return Sum(n, end, dtStatusDetail(st, DT_BUFFER_TOO_SMALL));
}

float PathMeasure::Between(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef fromRef,
                           const float* from, dtPolyRef toRef, const float* to, bool* partial, float* gap,
                           std::vector<Vec3>* corners) {
    if (partial) *partial = false;
    if (gap) *gap = 0.f;
    if (corners) corners->clear();
    int npolys = 0;
    dtStatus st = query.findPath(fromRef, toRef, from, to, &filter, polys_.data(), &npolys, kMaxPolys);
    // An unreachable target still succeeds with the polygons leading nearest to it, so only a
    // failure or an empty corridor means no path.
    if (dtStatusFailed(st) || npolys == 0) return std::numeric_limits<float>::infinity();

    float end[3];
    dtVcopy(end, to);
    if (polys_[npolys - 1] != toRef) {
        if (partial) *partial = true;
        // The search stopped short: end where the last polygon comes closest.
        if (dtStatusFailed(query.closestPointOnPoly(polys_[npolys - 1], to, end, nullptr)))
            return std::numeric_limits<float>::infinity();
        if (gap) *gap = dtVdist(end, to);
    }
    int n = 0;
    st = query.findStraightPath(from, end, polys_.data(), npolys, points_.data(), flags_.data(), refs_.data(), &n,
                                kMaxPolys, 0);
    if (dtStatusFailed(st) || n == 0) return std::numeric_limits<float>::infinity();
    // At most kMaxPolys corners are copied; a longer path is cut here, while the length still
    // counts the gap to the end.
    if (corners)
        for (int i = 0; i < n; ++i) corners->emplace_back(points_[i * 3], points_[i * 3 + 1], points_[i * 3 + 2]);
    return Sum(n, end, dtStatusDetail(st, DT_BUFFER_TOO_SMALL));
}

}  // namespace gulch::nav::internal
