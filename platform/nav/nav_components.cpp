/*
 * Ties scene components to the navigation world. A surface turns colliders and ground markers into
 * build input and records on each obstacle the pose it was carved with; obstacles compare that
 * record with their present pose and ask the system for a rebuild. Agents hold a pointer to the
 * system and an id, set when they register in Awake, and forward their calls through them. Without
 * a system that pointer stays null and agent calls give neutral answers, such as false, zero or
 * infinity.
 */
#include "platform/nav/nav_components.h"

#include "platform/core/log.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/scene_object.h"

#include <type_traits>

namespace gulch::reflect {
template <>
struct EnumNames<nav::AvoidanceQuality> {
    // Names stand in the order of the enumerators, from None = 0 to High = 3.
    static constexpr std::array<const char*, 4> names{"None", "Low", "Medium", "High"};
};
template <>
struct EnumNames<NavCollectObjects> {
    static constexpr std::array<const char*, 2> names{"All", "Children"};
};
}  // namespace gulch::reflect

namespace gulch {
namespace {

// Null both without an engine and without a navigation system, so callers need a single test.
NavSystem* Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<NavSystem>() : nullptr;
}

// Turns a full size into half extents in world scale. The absolute value keeps a mirrored object
// valid: size 10 under scale -2 gives a half extent of 10, not -10.
nav::NavBox BoxOf(const Transform& t, const Vec3& center, const Vec3& size) {
    return {t.TransformPoint(center), glm::abs(size * t.LossyScale()) * 0.5f, t.Rotation()};
}

}  // namespace

GULCH_DEFINE(NavMeshSurface) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("collectObjects", &NavMeshSurface::collectObjects);
    t.Op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}
GULCH_DEFINE(NavMeshObstacle) {}
GULCH_DEFINE(NavMeshGround) {
    t.Field("size", &NavMeshGround::size);
    t.Field("center", &NavMeshGround::center);
}
GULCH_DEFINE(NavMeshAgent) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
    t.Field("autoBraking", &NavMeshAgent::autoBraking);
    t.Field("isStopped", &NavMeshAgent::isStopped);
    t.Op("SetDestination", &NavMeshAgent::SetDestination);
    t.Op("Warp", &NavMeshAgent::Warp);
    t.Op("ResetPath", &NavMeshAgent::ResetPath);
    t.Op("pathPending", &NavMeshAgent::pathPending);
    t.Op("remainingDistance", &NavMeshAgent::remainingDistance);
    t.Op("hasPath", &NavMeshAgent::hasPath);
    t.Op("velocity", &NavMeshAgent::velocity);
}

// ---------------------------------------------------------------- surface

bool NavMeshSurface::BuildNavMesh() {
    NavSystem* sys = Current();
    if (!sys) {
        log::Error("NavMeshSurface '{}': no navigation system installed", GetName());
        return false;
    }
    Engine& engine = Engine::Get();
    const int ground = LayerMask::NameToLayer("Ground");
    const int obstacle = LayerMask::NameToLayer("Obstacle");
    const Transform& root = GetTransform();
    // With Children, membership is judged by the surface's own transform; with All, the scene is
    // taken whole.
    auto collected = [&](const Component& c) {
        return collectObjects == NavCollectObjects::All || c.GetTransform().IsChildOf(root);
    };
    // One walk of the scene for the three kinds (a town walks ten thousand components): the
    // obstacles inactive ones included, the boxes and grounds only on active objects.
    std::vector<BoxCollider*> boxes;
    std::vector<NavMeshGround*> grounds;
    std::vector<NavMeshObstacle*> obstacles;
    // The three are final: their declared type names them exactly, for less than a cast costs.
    static_assert(std::is_final_v<BoxCollider> && std::is_final_v<NavMeshGround> && std::is_final_v<NavMeshObstacle>);
    const reflect::TypeInfo& boxType = BoxCollider::StaticType();
    const reflect::TypeInfo& groundType = NavMeshGround::StaticType();
    const reflect::TypeInfo& obstacleType = NavMeshObstacle::StaticType();
    engine.ForEachComponent(true, [&](Component* c) {
        const reflect::TypeInfo* type = &c->Type();
        // Tested before the activity check, because an inactive obstacle must also have its
        // inMesh_ mark cleared below.
        if (type == &obstacleType) obstacles.push_back(static_cast<NavMeshObstacle*>(c));
        else if (!c->GetSceneObject().ActiveInHierarchy()) return true;
        else if (type == &boxType) boxes.push_back(static_cast<BoxCollider*>(c));
        else if (type == &groundType) grounds.push_back(static_cast<NavMeshGround*>(c));
        return true;
    });
    nav::NavGeometry geometry;
    for (BoxCollider* box : boxes) {
        if (!box->IsActiveAndEnabled() || box->isTrigger || box->AttachedRigidbody() || !collected(*box)) continue;
        int layer = box->GetSceneObject().Layer();
        nav::NavBox b = BoxOf(box->GetTransform(), box->center, box->size);
        // Boxes on other layers are left out altogether: they neither give ground nor carve it.
        if (layer == ground) geometry.AddGroundBox(b);
        else if (layer == 0 || layer == obstacle) geometry.AddObstacle(b);
    }
    for (NavMeshGround* g : grounds)
        if (g->IsActiveAndEnabled() && collected(*g)) geometry.AddGroundBox(BoxOf(g->GetTransform(), g->center, g->size));

    // The obstacles are carved as they stand now, whether the build succeeds
    // or not (a failing one must not be retried every frame).
    sys->RebuildDone();
    for (NavMeshObstacle* o : obstacles) {
        // These two values are what Update and OnDisable later compare against, so they must be
        // written for obstacles left out of the build as well.
        o->inMesh_ = o->IsActiveAndEnabled() && collected(*o);
        o->built_ = o->Now();
    }
    // Fields not set here, such as cell height, climb and slope, keep the defaults of
    // BuildSettings.
    nav::BuildSettings settings;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.cellSize = cellSize;
    return sys->World().Build(geometry, settings);
}

// The scale is the lossy one, so scaling a parent counts as a change of pose too.
NavMeshObstacle::Pose NavMeshObstacle::Now() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

void NavMeshObstacle::Update() {
    // A building pops in with a scale tween: carve it once it has settled
    // (the same pose two frames running), not at every frame of the tween.
    const Pose now = Now();
    // The comparison is exact. A new obstacle at scale 1 differs from the default last_ (scale 0)
    // in its first frame and asks for nothing; in the second frame the pose repeats and the
    // request goes out. Once carved, it stays quiet while its pose equals built_.
    if (now == last_ && (!inMesh_ || !(now == built_)))
        if (NavSystem* s = Current()) s->RequestRebuild();
    last_ = now;
}

void NavMeshObstacle::OnDisable() {
    // An obstacle that was not carved leaves no hole to fill, so its going needs no rebuild.
    if (inMesh_)
        if (NavSystem* s = Current()) s->RequestRebuild();
}

// ---------------------------------------------------------------- agent

nav::AgentParams NavMeshAgent::Params() const {
    // isStopped is not part of these settings; NavSystem::Sync sends it on its own.
    nav::AgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.angularSpeed = angularSpeed;
    p.stoppingDistance = stoppingDistance;
    p.avoidance = obstacleAvoidanceType;
    p.autoBraking = autoBraking;
    return p;
}

void NavMeshAgent::Awake() {
    // Registration leaves the agent disabled in the world; OnEnable then switches it on.
    if (NavSystem* s = Current()) s->Register(*this);
}
void NavMeshAgent::OnEnable() {
    if (system_) system_->World().SetEnabled(id_, true);
}
void NavMeshAgent::OnDisable() {
    if (system_) system_->World().SetEnabled(id_, false);
}
void NavMeshAgent::OnDestroy() {
    // Gives the world's slot back and clears system_, so later calls on this agent take the branch
    // without a system.
    if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!system_) return false;
    // Fields changed earlier in the same frame must reach the crowd before the walk starts, not at
    // the next update.
    system_->Sync(*this);
    return system_->World().SetDestination(id_, target);
}
void NavMeshAgent::FaceWhenStill(const Vec3& direction) {
    // The limit is on the squared length, so directions shorter than 0.0001 are dropped: they have
    // no usable heading.
    if (!system_ || direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
    // The heading is measured from +z towards +x: (0,0,1) gives 0 degrees and (1,0,0) gives 90.
    system_->World().SetRestFacing(id_, std::atan2(direction.x, direction.z) * kRad2Deg);
}
bool NavMeshAgent::pathPending() const { return system_ && system_->World().PathPending(id_); }
float NavMeshAgent::remainingDistance() const {
    // Infinity rather than 0, so that a test for being close enough does not pass without a
    // system.
    return system_ ? system_->World().RemainingDistance(id_) : std::numeric_limits<float>::infinity();
}
bool NavMeshAgent::hasPath() const { return system_ && system_->World().HasPath(id_); }
Vec3 NavMeshAgent::velocity() const { return system_ ? system_->World().Velocity(id_) : Vec3(0.f); }
Vec3 NavMeshAgent::destination() const { return system_ ? system_->World().Destination(id_) : Vec3(0.f); }
bool NavMeshAgent::Warp(const Vec3& position) {
    if (!system_) return false;
    bool ok = system_->World().Warp(id_, position);
    // Reads the position back, since the world may have snapped it onto the mesh, and moves the
    // transform now instead of after the next update.
    if (ok) GetTransform().SetPosition(system_->World().Position(id_));
    return ok;
}
void NavMeshAgent::ResetPath() {
    if (system_) system_->World().ResetPath(id_);
}
// Before registration the transform is the one position known.
Vec3 NavMeshAgent::nextPosition() const { return system_ ? system_->World().Position(id_) : GetTransform().Position(); }
bool NavMeshAgent::isOnNavMesh() const { return system_ && system_->World().IsOnMesh(id_); }

}  // namespace gulch
