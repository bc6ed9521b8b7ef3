#pragma once
// Navigation components: the surface that builds the mesh from the scene's
// colliders, a ground marker, and the agents that walk on it. The nav system
// (nav_system.h) must be installed before they wake.
#include "platform/core/math.h"
#include "platform/nav/nav_types.h"
#include "platform/scene/component.h"

#include <limits>

namespace gulch {

class NavSystem;

// Which objects a surface build collects.
enum class NavCollectObjects : std::uint8_t { All, Children };

// Builds the navigation mesh at Start and on BuildNavMesh(). It collects the
// active scene's enabled, solid BoxColliders that have no Rigidbody: on layer
// Ground they are walkable ground (their top face), on Default or Obstacle
// they carve obstacles. NavMeshGround markers add ground boxes of their own.
class NavMeshSurface final : public Behaviour {
    GULCH_OBJECT(NavMeshSurface, Behaviour)
public:
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float cellSize = 0.2f;
    NavCollectObjects collectObjects = NavCollectObjects::All;

    // Rebuilds the mesh from the scene as it is now; agents are carried over.
    // False (the old mesh kept, logged) when nothing walkable was found.
    bool BuildNavMesh();
    void Start() override { BuildNavMesh(); }
};

// Marks an object whose solid box colliders carve the mesh and may appear,
// move or vanish in play (a building opened by a purchase): once it stands
// still in a pose the current mesh was not built with, or when it goes away,
// every surface is rebuilt before the crowd's next update (once, however many
// change in a frame). Agents are carried over.
class NavMeshObstacle final : public Behaviour {
    GULCH_OBJECT(NavMeshObstacle, Behaviour)
public:
    void Update() override;
    void OnDisable() override;

private:
    friend class NavMeshSurface;
    struct Pose {
        Vec3 position{0.f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{0.f};
        bool operator==(const Pose&) const = default;
    };
    Pose Now() const;
    Pose last_;          // the pose of the last frame
    Pose built_;         // the pose the current mesh was built with
    bool inMesh_ = false;  // carved into the current mesh
};

// Walkable ground: a box of `size` around the object (its top face is walked on).
class NavMeshGround final : public Behaviour {
    GULCH_OBJECT(NavMeshGround, Behaviour)
public:
    Vec3 size{10.f, 0.1f, 10.f};
    Vec3 center{0.f};
};

// A character walking on the mesh. The nav system moves the crowd after the
// behaviours' Update and copies each agent's position and heading into its
// transform. An agent added before any mesh exists waits where it is and is
// placed when a surface builds. Disabling the component takes it out of the
// crowd (it holds still); moving the transform from code does not move the
// agent: use Warp.
class NavMeshAgent final : public Behaviour {
    GULCH_OBJECT(NavMeshAgent, Behaviour)
public:
    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 120.f;  // degrees per second
    float stoppingDistance = 0.f;
    float radius = 0.5f;
    float height = 2.f;
    nav::AvoidanceQuality obstacleAvoidanceType = nav::AvoidanceQuality::High;
    bool autoBraking = true;
    // A stopped agent holds still with zero velocity and keeps its path.
    bool isStopped = false;

    // Sends the agent to the mesh point nearest `target`; false when no mesh point is near.
    bool SetDestination(const Vec3& target);
    // True while the path is being computed (or the agent waits for a mesh).
    bool pathPending() const;
    // Distance left along the path; +infinity while not computed or without a path.
    float remainingDistance() const;
    bool hasPath() const;
    // Actual velocity; exactly zero at rest.
    Vec3 velocity() const;
    Vec3 destination() const;
    // Teleports onto the mesh near `position`; false when no mesh point is near.
    bool Warp(const Vec3& position);
    // Forgets the destination; the agent comes to rest.
    void ResetPath();
    // Once at rest, turns to face along `direction` (flat; a zero one is
    // ignored) at its angular speed; the next SetDestination forgets it.
    void FaceWhenStill(const Vec3& direction);
    // Where the crowd has the agent (the transform follows it after each update).
    Vec3 nextPosition() const;
    // True when placed on the current mesh.
    bool isOnNavMesh() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    nav::AgentParams Params() const;

private:
    friend class NavSystem;
    NavSystem* system_ = nullptr;
    nav::AgentId id_;
    nav::AgentParams synced_;
    bool syncedStopped_ = false;
    std::size_t slot_ = 0;
};

}  // namespace gulch
