#pragma once
// A navigation mesh and the crowd of agents walking on it.
//
// Build() turns ground and obstacles into a mesh; building again replaces the
// mesh and carries every agent over, snapped onto the new mesh, with its
// destination. Agents are addressed by AgentId; calls with a stale or null id
// do nothing and read as defaults. Update(dt) moves the crowd and is
// deterministic for the same sequence of calls. Everything runs on the caller's
// thread.
//
// Arrival: a braking agent whose remaining distance falls to its stopping
// distance stops dead (velocity exactly zero) and stays "arrived" until the
// next SetDestination, ResetPath or Warp: not pending, HasPath true, the
// remaining distance finite. Others may still push it aside; it doesn't walk back.
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gulch::nav {

class NavWorld {
public:
    explicit NavWorld(const CrowdSettings& settings = {});
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // ---- Mesh ----

    // Builds the mesh from `geometry`. On failure (no ground, nothing walkable
    // left) logs one error, keeps the previous mesh and returns false.
    bool Build(const NavGeometry& geometry, const BuildSettings& settings = {});
    // Where every world keeps the meshes it builds, keyed by a hash of the geometry and the
    // settings, so building the same mesh again (the next start of the same town) loads it
    // instead. Empty, the default, keeps nothing.
    static void SetMeshCacheFolder(std::string folder);
    static const std::string& MeshCacheFolder();
    // Drops the mesh; agents stay where they are and wait for the next Build.
    void ClearMesh();
    bool HasMesh() const;
    MeshStats Stats() const;
    // The point on the mesh nearest to `point` within the world's snap box, if any.
    std::optional<Vec3> NearestPoint(const Vec3& point) const;
    // Path between two points (both snapped), as corner points from start to end.
    PathInfo FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>* corners = nullptr) const;
    // The mesh's polygons as triangles (three points each), for debug drawing.
    void DebugTriangles(std::vector<Vec3>& out) const;

    // ---- Agents ----

    // Adds an agent at `position`, snapped onto the mesh. Without a mesh (or
    // with the crowd full) the agent waits where it is until it can be placed.
    AgentId AddAgent(const Vec3& position, const AgentParams& params = {});
    void RemoveAgent(AgentId id);
    bool IsValid(AgentId id) const;
    int AgentCount() const;
    // How many agents the crowd can hold (CrowdSettings::maxAgents).
    int Capacity() const;

    AgentParams Params(AgentId id) const;
    void SetParams(AgentId id, const AgentParams& params);
    void SetStoppingDistance(AgentId id, float distance);

    // A disabled agent leaves the crowd (others walk through its place) and
    // keeps its position and destination until enabled again.
    void SetEnabled(AgentId id, bool enabled);
    bool IsEnabled(AgentId id) const;

    // Sends the agent to `destination`, snapped to the nearest polygon. Returns
    // false (and clears the path) when no polygon is near enough.
    bool SetDestination(AgentId id, const Vec3& destination);
    // Forgets the destination; the agent comes to rest.
    void ResetPath(AgentId id);
    // The snapped destination of the last successful SetDestination.
    Vec3 Destination(AgentId id) const;

    // True from SetDestination until the path is computed (also while the agent
    // waits for a mesh or re-plans).
    bool PathPending(AgentId id) const;
    // True while the agent follows a computed path, and after arriving.
    bool HasPath(AgentId id) const;
    // True when the path ends short of the destination.
    bool PathPartial(AgentId id) const;
    // Distance along the path to the destination; for a partial path, plus the
    // straight gap from its end to the destination. +infinity while pending or
    // without a path. Values under 1 cm read as 0.
    float RemainingDistance(AgentId id) const;

    // A stopped agent holds still with zero velocity and keeps its path.
    void SetStopped(AgentId id, bool stopped);
    bool IsStopped(AgentId id) const;

    // Teleports the agent (snapped onto the mesh) with zero velocity; a walking
    // agent re-plans to its destination from there, an arrived one forgets its
    // destination. Returns false if no polygon is near enough (the agent waits,
    // unplaced, where it was asked to be).
    bool Warp(AgentId id, const Vec3& position);

    Vec3 Position(AgentId id) const;
    // Actual velocity of the last update; exactly zero when at rest.
    Vec3 Velocity(AgentId id) const;
    // Heading in degrees about +y (0 = +z, 90 = +x), in [0, 360).
    float Facing(AgentId id) const;
    void SetFacing(AgentId id, float degrees);
    // Once at rest, the agent turns to this heading at its angular speed (a
    // customer in line faces the counter); the next SetDestination forgets it.
    // A non-finite heading is ignored.
    void SetRestFacing(AgentId id, float degrees);
    // True when the agent stands on a polygon of the current mesh.
    bool IsOnMesh(AgentId id) const;

    // Advances the crowd by dt seconds in steps of at most 1/20 s; time beyond
    // 0.5 s in one call is dropped (a hitch must not fling agents through
    // walls). dt <= 0 does nothing.
    void Update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gulch::nav
