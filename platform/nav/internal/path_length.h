#pragma once
// Lengths of straight (string-pulled) paths over the mesh, with scratch buffers
// sized once so that measuring allocates nothing. Private to the module.
#include "platform/core/math.h"

#include <DetourNavMeshQuery.h>

#include <vector>

namespace gulch::nav::internal {

class PathMeasure {
public:
    static constexpr int kMaxPolys = 256;

    PathMeasure();

    // Length of the straight path from `start` to `end` through the corridor
    // `polys` (start lies in polys[0], end in the last one).
    float AlongCorridor(const dtNavMeshQuery& query, const float* start, const float* end,
                        const dtPolyRef* polys, int count);

    // Searches a path between two points already on the mesh. Returns its
    // length, or +infinity when no path starts. When the path ends short of
    // `to`, `partial` is set and `gap` receives the straight distance from its
    // end to `to` (not counted in the length). `corners` (if given) receives
    // the straight path's points.
    float Between(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef fromRef, const float* from,
                  dtPolyRef toRef, const float* to, bool* partial, float* gap, std::vector<Vec3>* corners);

private:
    float Sum(int count, const float* end, bool truncated) const;

    std::vector<float> points_;
    std::vector<unsigned char> flags_;
    std::vector<dtPolyRef> refs_;
    std::vector<dtPolyRef> polys_;
};

}  // namespace gulch::nav::internal
