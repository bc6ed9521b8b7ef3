#pragma once
// Plain value types of the navigation module: agent handles, agent and build
// settings, input shapes. No navigation-library types appear here.
#include "platform/core/math.h"

#include <cstdint>
#include <limits>

namespace gulch::nav {

// Generational handle of a crowd agent. A removed agent's id never becomes
// valid again, even when its slot is reused. The default id is never valid.
struct AgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const AgentId&, const AgentId&) = default;
};

// How hard an agent steers around other agents. None turns off steering
// around others and separation; overlapping agents are still pushed apart.
enum class AvoidanceQuality : std::uint8_t { None, Low, Medium, High };

// Per-agent movement settings.
struct AgentParams {
    float radius = 0.4f;            // metres; used for avoidance between agents
    float height = 1.8f;            // metres
    float speed = 3.5f;             // top speed, m/s
    float acceleration = 8.f;       // m/s^2, also the braking rate
    float angularSpeed = 360.f;     // degrees/s the facing turns towards the velocity
    float stoppingDistance = 0.f;   // metres short of the destination where the agent stops
    AvoidanceQuality avoidance = AvoidanceQuality::High;
    // On: slows down so that it stops at the stopping distance, then holds still
    // with zero velocity. Off: keeps full speed past the stopping distance and
    // only slows in the last two radii of the path, coming to rest at its end.
    bool autoBraking = true;
};

// Voxelisation settings of a mesh build. Defaults suit human-sized characters
// on a town of about 100 x 100 m.
struct BuildSettings {
    float cellSize = 0.2f;          // horizontal voxel size, metres
    float cellHeight = 0.1f;        // vertical voxel size, metres
    float agentRadius = 0.4f;       // walkable area keeps this far from walls and obstacles
    float agentHeight = 1.8f;       // minimum clearance under overhangs
    float agentClimb = 0.4f;        // highest step that can be walked up
    float agentSlope = 45.f;        // steepest walkable slope, degrees
    float maxEdgeLength = 12.f;     // metres; longer polygon edges are split
    float maxSimplificationError = 1.3f;  // cells of contour deviation
    float minRegionSize = 2.f;      // metres; smaller isolated islands are dropped
    float mergeRegionSize = 6.f;    // metres; smaller regions merge into neighbours
};

// Settings of the crowd a world runs.
struct CrowdSettings {
    int maxAgents = 256;            // agents simulated at once (enabled and placed)
    float maxAgentRadius = 1.f;     // larger agent radii are clamped to this
    // Half extents of the box searched for the nearest polygon when an agent or
    // a destination is off the mesh.
    Vec3 snapHalfExtents{10.f, 10.f, 10.f};
};

// Oriented box by centre, half extents and rotation.
struct NavBox {
    Vec3 center{0};
    Vec3 halfExtents{0.5f};
    Quat rotation{1, 0, 0, 0};
};

// Upright cylinder standing on `base` (the centre of its bottom face).
struct NavCylinder {
    Vec3 base{0};
    float radius = 0.5f;
    float height = 2.f;
};

// Summary of a built mesh.
struct MeshStats {
    int polygons = 0;
    int vertices = 0;
    int dataBytes = 0;
    Bounds bounds;
};

// Result of a path query between two points.
struct PathInfo {
    bool found = false;     // both ends snapped onto the mesh and a path exists
    bool partial = false;   // the path ends short of the destination (unreachable)
    float length = std::numeric_limits<float>::infinity();  // along the corners
};

}  // namespace gulch::nav
