/*
 * Walks agents over a navigation mesh with Detour's crowd. Every agent has a slot that outlasts
 * mesh and crowd; its crowdIndex links it to a crowd agent while it is placed. Destinations are
 * snapped to the mesh and handed to the crowd, or wait in the slot until placement. An update cuts
 * the frame into short steps that place waiting agents, move the crowd, then handle braking,
 * arrival and facing. Building swaps the mesh by taking all agents out and placing them again. A
 * stamp raised on each change tells whether a cached remaining distance still holds.
 */
#include "platform/nav/nav_world.h"

#include "platform/core/log.h"
#include "platform/core/slot_pool.h"
#include "platform/nav/internal/crowd_setup.h"
#include "platform/nav/internal/mesh_build.h"
#include "platform/nav/internal/mesh_cache.h"
#include "platform/nav/internal/path_length.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gulch::nav {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Below this, a remaining distance reads as zero: the crowd drops corners
// closer than 1 cm, so an agent never gets nearer than that by itself.
constexpr float kArrivedEpsilon = 0.01f;
constexpr float kMaxStep = 1.f / 20.f;
// Ten steps of 1/20 s cover half a second; time beyond that in one frame is dropped.
constexpr int kMaxSubsteps = 10;
// Braking never slows an agent below this before it is within its stopping
// distance, so that it gets there in finite time.
constexpr float kMinApproachSpeed = 0.3f;
// Extra distance beyond the braking distance where the exact remaining path is measured.
constexpr float kBrakeMargin = 0.5f;
// First, cheap search box for points that are already on or near the mesh.
constexpr float kNearHalfExtents[3] = {0.5f, 1.f, 0.5f};

// Detour creates these objects through its own allocator, so they must go back through its free
// functions and not through delete.
struct MeshQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Hands Detour the address of x, which relies on x, y and z lying next to each other.
const float* F(const Vec3& v) { return &v.x; }
Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// Brings an angle into [0, 360). fmod keeps the sign, so -90 stays -90 and becomes 270; a tiny
// negative value plus 360 can round to 360 itself, which the last line turns into 0.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    return d >= 360.f ? 0.f : d;
}

// Clears the actual, the adjusted and the desired velocity together, since one left over could
// move the agent in the next crowd step.
void HoldStill(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
}

// A re-plan also passes through these states; `targetReplan` itself is not
// cleared once the new path is in, so it cannot tell pending on its own.
bool IsPending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Lets an agent with a stopping distance of 0 arrive at all.
float ReadAsZero(float d) { return d < kArrivedEpsilon ? 0.f : d; }

}  // namespace

struct NavWorld::Impl {
    // Goal of an agent. Requested: a destination waits until the agent is
    // placed in the crowd; Moving: the crowd walks it there; Arrived: it stopped
    // within its stopping distance and the crowd holds it still.
    enum class Goal : std::uint8_t { None, Requested, Moving, Arrived };

    // Everything about an agent that must survive leaving the crowd. The generation starts at 1,
    // so the default id with generation 0 does not match a new slot, and crowdIndex is -1 while
    // the agent is unplaced.
    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        bool enabled = true;
        bool stopped = false;
        bool arrivedPartial = false;
        // Placement is retried at every step; this keeps the log to one warning for each spell of
        // waiting.
        bool warnedUnplaced = false;
        Goal goal = Goal::None;
        int crowdIndex = -1;
        AgentParams params;
        // Top speed currently meant for the crowd: lowered while braking and set back to
        // params.speed for a new walk.
        float speedCap = 0.f;
        Vec3 position{0};
        Vec3 velocity{0};
        float facing = 0.f;
        // Heading to turn to once at rest (SetRestFacing); a new destination forgets it.
        bool hasRestFacing = false;
        float restFacing = 0.f;
        Vec3 destination{0};
        // Remaining distance measured at update `remainingStamp` (0 = none).
        mutable float remaining = kInf;
        // Mutable, because const getters fill the cache.
        mutable std::uint64_t remainingStamp = 0;
    };

    CrowdSettings settings;
    // Declared in dependency order: the crowd and query go before the mesh.
    internal::NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, MeshQueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    // Mutable, because const path queries write into its scratch buffers.
    mutable internal::PathMeasure measure;

    SlotPool<Slot> slots;
    // Starts at 1, since a slot's stamp of 0 stands for not measured.
    std::uint64_t stamp = 1;

    explicit Impl(const CrowdSettings& s) : settings(s) {
        if (settings.maxAgents < 1) {
            log::Warning("nav: crowd capacity {} is invalid, using 256", settings.maxAgents);
            settings.maxAgents = 256;
        }
        if (!std::isfinite(settings.maxAgentRadius) || settings.maxAgentRadius <= 0.f) {
            log::Warning("nav: crowd agent radius limit {} is invalid, using 1", settings.maxAgentRadius);
            settings.maxAgentRadius = 1.f;
        }
        const Vec3& e = settings.snapHalfExtents;
        // Written as a negated test so that NaN, which fails every comparison, is rejected too.
        if (!(e.x > 0.f && e.y > 0.f && e.z > 0.f) || !std::isfinite(e.x + e.y + e.z)) {
            log::Warning("nav: snap half extents are invalid, using 10 m");
            settings.snapHalfExtents = Vec3(10.f);
        }
        slots.Reserve(static_cast<std::size_t>(settings.maxAgents));
    }

    Slot* Find(AgentId id) { return slots.Find(id.index, id.generation); }
    const Slot* Find(AgentId id) const { return const_cast<Impl*>(this)->Find(id); }

    // Null for an unplaced slot, which callers use as their test. Slots must be unplaced before
    // the crowd goes, or their index would refer to a crowd that no longer exists.
    dtCrowdAgent* Agent(const Slot& s) const {
        return s.crowdIndex >= 0 ? crowd->getEditableAgent(s.crowdIndex) : nullptr;
    }

    // Nearest polygon to p: a small box first (cheap, the common case), then the generous one.
    bool Snap(const Vec3& p, dtPolyRef& ref, Vec3& out) const {
        // Detour can succeed without finding a polygon, leaving ref at 0, so both the status and
        // the ref are tested.
        ref = 0;
        if (!query) return false;
        float nearest[3];
        if (dtStatusSucceed(query->findNearestPoly(F(p), kNearHalfExtents, &filter, &ref, nearest)) && ref) {
            out = V(nearest);
            return true;
        }
        // Reached when the small box held nothing. This one spans 10 m each way by default and
        // costs more to search.
        ref = 0;
        if (dtStatusSucceed(query->findNearestPoly(F(p), F(settings.snapHalfExtents), &filter, &ref, nearest)) &&
            ref) {
            out = V(nearest);
            return true;
        }
        ref = 0;
        return false;
    }

    // Does nothing for an unplaced slot, as Place sends the settings itself. A stopped agent gets
    // speed 0 while speedCap keeps its value for when it resumes.
    void ApplyParams(Slot& s) {
        if (dtCrowdAgent* ag = Agent(s)) {
            dtCrowdAgentParams p = internal::CrowdParams(s.params, s.stopped ? 0.f : s.speedCap);
            crowd->updateAgentParameters(s.crowdIndex, &p);
            if (s.stopped) HoldStill(*ag);
        }
    }

    // Hands the slot's destination to the crowd (the agent is placed).
    void RequestTarget(Slot& s) {
        dtPolyRef ref = 0;
        Vec3 snapped;
        if (!Snap(s.destination, ref, snapped)) {
            log::Warning("nav: destination ({:.2f}, {:.2f}, {:.2f}) is too far from the mesh; path cleared",
                         s.destination.x, s.destination.y, s.destination.z);
            s.goal = Goal::None;
            return;
        }
        // The mesh point replaces the requested one, so remaining distances lead to a place that
        // can be stood on.
        s.destination = snapped;
        // Braking on the last walk may have left the cap low.
        s.speedCap = s.params.speed;
        ApplyParams(s);
        crowd->requestMoveTarget(s.crowdIndex, ref, F(snapped));
        s.goal = Goal::Moving;
        s.remainingStamp = 0;
    }

    // Puts an enabled slot into the crowd at its position, snapped onto the mesh.
    void Place(std::uint32_t slotIndex) {
        Slot& s = slots[slotIndex];
        // Calling this for a slot already placed, disabled or without a crowd changes nothing, so
        // callers need not check.
        if (!crowd || !s.enabled || s.crowdIndex >= 0) return;
        dtPolyRef ref = 0;
        Vec3 snapped;
        if (!Snap(s.position, ref, snapped)) {
            if (!s.warnedUnplaced)
                log::Warning("nav: agent at ({:.2f}, {:.2f}, {:.2f}) is too far from the mesh; it waits there",
                             s.position.x, s.position.y, s.position.z);
            s.warnedUnplaced = true;
            return;
        }
        s.speedCap = s.params.speed;
        dtCrowdAgentParams p = internal::CrowdParams(s.params, s.stopped ? 0.f : s.speedCap);
        int idx = crowd->addAgent(F(snapped), &p);
        // The crowd gives a negative index when it has no free agent. The slot stays live, and a
        // later step tries again.
        if (idx < 0) {
            if (!s.warnedUnplaced) log::Warning("nav: crowd is full ({} agents); agent waits", settings.maxAgents);
            s.warnedUnplaced = true;
            return;
        }
        s.warnedUnplaced = false;
        s.crowdIndex = idx;
        dtCrowdAgent* ag = crowd->getEditableAgent(idx);
        // Read back because the crowd fits the point to the mesh itself.
        s.position = V(ag->npos);
        s.velocity = Vec3(0);
        s.remainingStamp = 0;
        // Takes up a destination that was set before placement or interrupted by leaving the
        // crowd.
        if (s.goal == Goal::Requested) RequestTarget(s);
    }

    // Takes a slot out of the crowd; a walk in progress resumes once placed again.
    void Unplace(Slot& s) {
        if (s.crowdIndex < 0) return;
        if (crowd) {
            // The position must be saved before removal; it is where the agent is placed again.
            s.position = V(crowd->getAgent(s.crowdIndex)->npos);
            crowd->removeAgent(s.crowdIndex);
        }
        s.crowdIndex = -1;
        s.velocity = Vec3(0);
        s.remainingStamp = 0;
        // Arrived stays as it is, so an agent that had stopped does not set off again after a
        // rebuild.
        if (s.goal == Goal::Moving) s.goal = Goal::Requested;
    }

    void UnplaceAll() {
        for (std::uint32_t i = 0; i < slots.Size(); ++i)
            if (slots[i].live) Unplace(slots[i]);
    }

    void PlaceAll() {
        for (std::uint32_t i = 0; i < slots.Size(); ++i)
            if (slots[i].live) Place(i);
    }

    // Distance still to walk, by goal. Infinity stands for a distance that is not known or a path
    // that does not exist.
    float MeasureRemaining(const Slot& s) const {
        if (!query) return kInf;
        switch (s.goal) {
            case Goal::None:
            case Goal::Requested: return kInf;
            case Goal::Moving: {
                const dtCrowdAgent* ag = Agent(s);
                // While a path is being computed the corridor may still be the old one, so its
                // length is not given out.
                if (!ag || IsPending(*ag) || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kInf;
                const dtPathCorridor& c = ag->corridor;
                if (c.getPathCount() == 0) return kInf;
                float along = measure.AlongCorridor(*query, c.getPos(), c.getTarget(), c.getPath(), c.getPathCount());
                // A partial path ends short of the destination, and the gap counts as a straight
                // line: 6 m of corridor ending 2 m short gives 8. For a full path the gap is about
                // 0.
                return along + dtVdist(c.getTarget(), F(s.destination));
            }
            // Arriving reset the crowd's target, so no corridor leads to the destination any more
            // and a path is searched afresh from the snapped ends.
            case Goal::Arrived: {
                dtPolyRef a = 0, b = 0;
                Vec3 from, to;
                if (!Snap(s.position, a, from) || !Snap(s.destination, b, to)) return kInf;
                float gap = 0.f;
                return measure.Between(*query, filter, a, F(from), b, F(to), nullptr, &gap, nullptr) + gap;
            }
        }
        return kInf;
    }

    // Measures at most once per stamp, so steering and several getters between two steps share one
    // result. Code that changes the goal sets remainingStamp to 0 to force a new measure.
    float Remaining(const Slot& s) const {
        if (s.remainingStamp != stamp) {
            s.remaining = MeasureRemaining(s);
            s.remainingStamp = stamp;
        }
        return ReadAsZero(s.remaining);
    }

    void Arrive(Slot& s, dtCrowdAgent& ag) {
        // Kept in the slot because PathPartial answers from here once the goal is Arrived.
        s.arrivedPartial = ag.partial;
        crowd->resetMoveTarget(s.crowdIndex);
        HoldStill(ag);
        s.goal = Goal::Arrived;
        // The cap was low from braking; restoring it readies the agent for its next walk.
        s.speedCap = s.params.speed;
        ApplyParams(s);
    }

    // Braking and arrival of a walking agent after a crowd step.
    void Steer(Slot& s, dtCrowdAgent& ag) {
        // A failed request is made again from the start. If the destination no longer snaps to the
        // mesh, RequestTarget clears the goal, which ends the retries.
        if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            RequestTarget(s);
            return;
        }
        // Without autoBraking the goal stays Moving at the path's end, as Arrive is reached from
        // below this line alone.
        if (IsPending(ag) || ag.targetState != DT_CROWDAGENT_TARGET_VALID || !s.params.autoBraking) return;
        const AgentParams& p = s.params;
        // Braking distance v * v / (2 * a): at 3.5 m/s and 8 m/s^2 it is 12.25 / 16, about 0.77 m.
        // With no stopping distance and the margin of 0.5, exact measuring starts about 1.27 m
        // from the goal.
        const float brakeDistance = p.acceleration > 0.f ? p.speed * p.speed / (2.f * p.acceleration) : 0.f;
        // The straight line never exceeds the path, so a far agent needs no exact measure.
        const float lowerBound = dtVdist(ag.npos, ag.corridor.getTarget()) +
                                 dtVdist(ag.corridor.getTarget(), F(s.destination));
        float cap = p.speed;
        if (lowerBound <= p.stoppingDistance + brakeDistance + kBrakeMargin) {
            const float r = Remaining(s);
            if (r <= p.stoppingDistance) {
                Arrive(s, ag);
                return;
            }
            // The speed from which the agent can just stop in the distance left: at 8 m/s^2 with
            // 0.25 m to go, sqrt(4) = 2 m/s. The lower limit is itself held to p.speed, since
            // clamp needs its lower bound no higher than its upper one.
            if (p.acceleration > 0.f)
                cap = std::clamp(std::sqrt(2.f * p.acceleration * (r - p.stoppingDistance)),
                                 std::min(kMinApproachSpeed, p.speed), p.speed);
        }
        // Settings go to the crowd when the cap has changed, not at every step.
        if (cap != s.speedCap) {
            s.speedCap = cap;
            ApplyParams(s);
        }
    }

    void Turn(Slot& s, float dt) {
        // Below a walking pace (5 cm/s) an agent is standing: the crowd's separation can leave a
        // standing agent a drift of a few millimetres a second, whose direction is noise (and
        // differs between machines), so it turns to its rest heading, or keeps its facing.
        constexpr float kStandingSpeedSq = 0.05f * 0.05f;
        // Height is left out, so movement straight up or down does not turn the agent.
        const float planar = s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z;
        const bool standing = planar < kStandingSpeedSq;
        if (standing && !s.hasRestFacing) return;
        // The heading of the velocity, measured from +z towards +x: moving along +x gives 90
        // degrees.
        const float target = standing ? s.restFacing : std::atan2(s.velocity.x, s.velocity.z) * kRad2Deg;
        const float delta = DeltaAngle(s.facing, target);
        // At 120 degrees per second and a step of 0.05 s the facing turns by at most 6 degrees.
        const float maxTurn = s.params.angularSpeed * dt;
        s.facing = WrapDegrees(s.facing + std::clamp(delta, -maxTurn, maxTurn));
    }

    void Step(float dt) {
        // Raised before and again after the crowd moves, so a distance measured at the old
        // positions is not reused for the new ones.
        ++stamp;
        // Tries again for agents that found no mesh nearby or no room in the crowd.
        for (std::uint32_t i = 0; i < slots.Size(); ++i)
            if (slots[i].live && slots[i].enabled && slots[i].crowdIndex < 0) Place(i);

        crowd->update(dt, nullptr);
        ++stamp;

        for (std::uint32_t i = 0; i < slots.Size(); ++i) {
            Slot& s = slots[i];
            if (!s.live || s.crowdIndex < 0) continue;
            dtCrowdAgent* ag = crowd->getEditableAgent(s.crowdIndex);
            // Leaving and re-entering turns a walk into a waiting request and back, so the
            // destination survives. Slot i is finished for this step either way.
            if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
                // Lost the mesh: start again from the nearest polygon.
                Unplace(s);
                Place(i);
                continue;
            }
            s.position = V(ag->npos);
            if (s.goal == Goal::Moving && !s.stopped) Steer(s, *ag);
            // Comes after Steer, which may just have ended the walk, and before the velocity is
            // copied, so a resting agent reports exactly zero.
            if (s.stopped || s.goal != Goal::Moving) HoldStill(*ag);
            s.velocity = V(ag->vel);
            Turn(s, dt);
        }
    }
};

NavWorld::NavWorld(const CrowdSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
NavWorld::~NavWorld() = default;

namespace {
std::string& CacheFolder() {
    // One folder for the whole process, shared by every world. While it is empty the cache is not
    // used.
    static std::string folder;
    return folder;
}

internal::NavMeshPtr CachedOrBuiltMesh(const NavGeometry& geometry, const BuildSettings& settings) {
    const std::string& folder = CacheFolder();
    if (folder.empty() || geometry.Empty()) return internal::BuildNavMesh(geometry, settings);
    const std::uint64_t key = internal::MeshKey(geometry, settings);
    // Cached data that gives no mesh falls through to a normal build.
    if (internal::MeshData cached = internal::LoadCachedMesh(folder, key); !cached.empty())
        if (internal::NavMeshPtr mesh = internal::MeshFromData(cached)) return mesh;
    internal::MeshData data = internal::BuildNavMeshData(geometry, settings);
    internal::NavMeshPtr mesh = internal::MeshFromData(data);
    // Stored after the data has proved to make a mesh, so a failed build leaves no cache entry.
    if (mesh) internal::StoreCachedMesh(folder, key, data);
    return mesh;
}
}  // namespace

void NavWorld::SetMeshCacheFolder(std::string folder) { CacheFolder() = std::move(folder); }
const std::string& NavWorld::MeshCacheFolder() { return CacheFolder(); }

bool NavWorld::Build(const NavGeometry& geometry, const BuildSettings& settings) {
    // The new mesh, query and crowd are made in locals first. A failure up to this point returns
    // with the old mesh still in use and its agents walking.
    internal::NavMeshPtr mesh = CachedOrBuiltMesh(geometry, settings);
    if (!mesh) return false;
    std::unique_ptr<dtNavMeshQuery, MeshQueryDeleter> query(dtAllocNavMeshQuery());
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd ||
        !crowd->init(impl_->settings.maxAgents, impl_->settings.maxAgentRadius, mesh.get())) {
        log::Error("nav: mesh build failed: could not set up queries and the crowd");
        return false;
    }
    internal::ConfigureAvoidance(*crowd);

    Impl& w = *impl_;
    // Agents leave while the old crowd still exists, because their positions are read from it. The
    // crowd and query then go before the mesh they point into, and agents are placed once all
    // three new objects are in.
    w.UnplaceAll();
    w.crowd.reset();
    w.query.reset();
    w.mesh = std::move(mesh);
    w.query = std::move(query);
    w.crowd = std::move(crowd);
    ++w.stamp;
    w.PlaceAll();
    return true;
}

// Agents stay alive in their slots, and walks in progress turn into waiting requests, so a later
// Build takes them up again.
void NavWorld::ClearMesh() {
    Impl& w = *impl_;
    w.UnplaceAll();
    w.crowd.reset();
    w.query.reset();
    w.mesh.reset();
    ++w.stamp;
}

bool NavWorld::HasMesh() const { return impl_->mesh != nullptr; }

MeshStats NavWorld::Stats() const {
    MeshStats st;
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) return st;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // A tile slot without a header holds no data.
        if (!tile || !tile->header) continue;
        st.polygons += tile->header->polyCount;
        st.vertices += tile->header->vertCount;
        st.dataBytes += tile->dataSize;
        Bounds b;
        // Tiles store their lowest and highest corners, while Bounds wants a centre and half
        // sizes: 0 to 10 becomes 5 and 5.
        b.center = (V(tile->header->bmin) + V(tile->header->bmax)) * 0.5f;
        b.extents = (V(tile->header->bmax) - V(tile->header->bmin)) * 0.5f;
        if (i == 0) st.bounds = b; else st.bounds.Encapsulate(b);
    }
    return st;
}

std::optional<Vec3> NavWorld::NearestPoint(const Vec3& point) const {
    dtPolyRef ref = 0;
    Vec3 out;
    // False also when there is no mesh, so an empty result covers both cases.
    if (!impl_->Snap(point, ref, out)) return std::nullopt;
    return out;
}

PathInfo NavWorld::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>* corners) const {
    PathInfo info;
    if (corners) corners->clear();
    dtPolyRef a = 0, b = 0;
    Vec3 pa, pb;
    // The untouched result already says not found, with infinite length.
    if (!impl_->Snap(from, a, pa) || !impl_->Snap(to, b, pb)) return info;
    bool partial = false;
    float length =
        impl_->measure.Between(*impl_->query, impl_->filter, a, F(pa), b, F(pb), &partial, nullptr, corners);
    info.found = std::isfinite(length);
    // Between can mark a path partial and still return infinity, so the flag counts only for a
    // path that was found.
    info.partial = info.found && partial;
    info.length = length;
    return info;
}

void NavWorld::DebugTriangles(std::vector<Vec3>& out) const {
    out.clear();
    const dtNavMesh* mesh = impl_->mesh.get();
    if (!mesh) return;
    for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = mesh->getTile(ti);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            // These polygons are links between two points and have no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // A detail triangle takes four bytes, three corner indices and one of flags, hence
                // the step of 4.
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below the polygon's corner count name its own corners; higher ones
                    // name extra detail vertices. In a polygon with 5 corners, index 6 is detail
                    // vertex vertBase + 1.
                    const float* v = t[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[t[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    out.push_back(V(v));
                }
            }
        }
    }
}

AgentId NavWorld::AddAgent(const Vec3& position, const AgentParams& params) {
    Impl& w = *impl_;
    const std::uint32_t index = w.slots.Acquire();
    Impl::Slot& s = w.slots[index];
    // Carried over the reset below, as the slot's generation is what separates this agent from
    // earlier holders of the same index.
    const std::uint32_t generation = s.generation;
    s = Impl::Slot{};
    s.generation = generation;
    s.live = true;
    s.params = internal::Sanitized(params, w.settings.maxAgentRadius);
    s.speedCap = s.params.speed;
    s.position = position;
    // A new slot is enabled, so it enters the crowd at once if there is a mesh; otherwise it waits
    // for Build.
    w.Place(index);
    return AgentId{index, generation};
}

void NavWorld::RemoveAgent(AgentId id) {
    Impl& w = *impl_;
    Impl::Slot* s = w.Find(id);
    if (!s) return;
    // Must come before the release, or the crowd would go on moving an agent that no slot refers
    // to.
    w.Unplace(*s);
    w.slots.Release(id.index);
}

bool NavWorld::IsValid(AgentId id) const { return impl_->Find(id) != nullptr; }

int NavWorld::AgentCount() const { return static_cast<int>(impl_->slots.LiveCount()); }
int NavWorld::Capacity() const { return impl_->settings.maxAgents; }

AgentParams NavWorld::Params(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s ? s->params : AgentParams{};
}

void NavWorld::SetParams(AgentId id, const AgentParams& params) {
    Impl::Slot* s = impl_->Find(id);
    if (!s) return;
    // Stored as sanitized, so Params may return other values than were passed in.
    s->params = internal::Sanitized(params, impl_->settings.maxAgentRadius);
    // Lifts any braking cap; the next step works it out again from the new settings.
    s->speedCap = s->params.speed;
    impl_->ApplyParams(*s);
}

void NavWorld::SetStoppingDistance(AgentId id, float distance) {
    Impl::Slot* s = impl_->Find(id);
    if (!s) return;
    AgentParams p = s->params;
    p.stoppingDistance = distance;
    // Goes through SetParams so the distance is sanitized and reaches the crowd like any other
    // setting.
    SetParams(id, p);
}

void NavWorld::SetEnabled(AgentId id, bool enabled) {
    Impl::Slot* s = impl_->Find(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    // A disabled agent keeps its position and destination in the slot, and enabling it resumes the
    // walk.
    if (enabled) impl_->Place(id.index);
    else impl_->Unplace(*s);
}

bool NavWorld::IsEnabled(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s && s->enabled;
}

bool NavWorld::SetDestination(AgentId id, const Vec3& destination) {
    Impl& w = *impl_;
    Impl::Slot* s = w.Find(id);
    if (!s) return false;
    s->remainingStamp = 0;
    // A heading meant for the last stop must not turn the agent at the end of this walk.
    s->hasRestFacing = false;
    if (!w.query) {
        // No mesh yet: remember the point and snap it once there is one.
        s->destination = destination;
        s->goal = Impl::Goal::Requested;
        return true;
    }
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!w.Snap(destination, ref, snapped)) {
        log::Warning("nav: destination ({:.2f}, {:.2f}, {:.2f}) is too far from the mesh; path cleared",
                     destination.x, destination.y, destination.z);
        // The former walk is given up too: the agent stops instead of heading for a place no
        // longer wanted.
        ResetPath(id);
        return false;
    }
    s->destination = snapped;
    // Disabled or still waiting for placement: Place hands the destination over later.
    if (s->crowdIndex < 0) {
        s->goal = Impl::Goal::Requested;
        return true;
    }
    s->speedCap = s->params.speed;
    // A stopped agent still gets its path here, but with speed 0, so it sets off once SetStopped
    // releases it.
    w.ApplyParams(*s);
    w.crowd->requestMoveTarget(s->crowdIndex, ref, F(snapped));
    s->goal = Impl::Goal::Moving;
    return true;
}

void NavWorld::ResetPath(AgentId id) {
    Impl& w = *impl_;
    Impl::Slot* s = w.Find(id);
    if (!s) return;
    if (dtCrowdAgent* ag = w.Agent(*s)) {
        w.crowd->resetMoveTarget(s->crowdIndex);
        HoldStill(*ag);
    }
    // Cleared at once, so getters report rest before the next step has run.
    s->velocity = Vec3(0);
    s->goal = Impl::Goal::None;
    s->remainingStamp = 0;
    s->speedCap = s->params.speed;
    w.ApplyParams(*s);
}

Vec3 NavWorld::Destination(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s && s->goal != Impl::Goal::None ? s->destination : Vec3(0);
}

bool NavWorld::PathPending(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    if (!s) return false;
    // Also covers an agent without a mesh and one that is disabled with a destination waiting.
    if (s->goal == Impl::Goal::Requested) return true;
    if (s->goal != Impl::Goal::Moving) return false;
    const dtCrowdAgent* ag = impl_->Agent(*s);
    return ag && IsPending(*ag);
}

bool NavWorld::HasPath(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    if (!s) return false;
    // The crowd has no target left after arrival, yet the path counts as held until it is reset or
    // replaced.
    if (s->goal == Impl::Goal::Arrived) return true;
    if (s->goal != Impl::Goal::Moving) return false;
    const dtCrowdAgent* ag = impl_->Agent(*s);
    return ag && !IsPending(*ag) && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
           ag->corridor.getPathCount() > 0;
}

bool NavWorld::PathPartial(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    if (!s) return false;
    if (s->goal == Impl::Goal::Arrived) return s->arrivedPartial;
    // HasPath comes first, because it is true for a moving slot only when its crowd agent exists,
    // which the access after it needs.
    return HasPath(id) && impl_->Agent(*s)->partial;
}

float NavWorld::RemainingDistance(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s ? impl_->Remaining(*s) : kInf;
}

void NavWorld::SetStopped(AgentId id, bool stopped) {
    Impl::Slot* s = impl_->Find(id);
    if (!s || s->stopped == stopped) return;
    s->stopped = stopped;
    // The goal is left alone, so the path is kept. ApplyParams clears the crowd's own velocities
    // and sets speed 0, or restores speedCap when the agent is released.
    if (stopped) s->velocity = Vec3(0);
    impl_->ApplyParams(*s);
}

bool NavWorld::IsStopped(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s && s->stopped;
}

bool NavWorld::Warp(AgentId id, const Vec3& position) {
    Impl& w = *impl_;
    Impl::Slot* s = w.Find(id);
    if (!s) return false;
    // Turns a walk into a waiting request, so Place below finds a new path from the new position
    // to the same destination.
    w.Unplace(*s);
    // Having arrived says nothing about the new place, so that goal is dropped.
    if (s->goal == Impl::Goal::Arrived) s->goal = Impl::Goal::None;
    s->position = position;
    s->velocity = Vec3(0);
    s->warnedUnplaced = false;
    // Without a mesh the point is taken as given and snapped when a build places the agent.
    if (!w.query) return true;
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!w.Snap(position, ref, snapped)) {
        log::Warning("nav: warp to ({:.2f}, {:.2f}, {:.2f}) is too far from the mesh; agent waits there",
                     position.x, position.y, position.z);
        // The warning above has been given, so retries in later steps stay silent.
        s->warnedUnplaced = true;
        return false;
    }
    s->position = snapped;
    w.Place(id.index);
    return true;
}

Vec3 NavWorld::Position(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s ? s->position : Vec3(0);
}

Vec3 NavWorld::Velocity(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s ? s->velocity : Vec3(0);
}

float NavWorld::Facing(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    return s ? s->facing : 0.f;
}

void NavWorld::SetFacing(AgentId id, float degrees) {
    Impl::Slot* s = impl_->Find(id);
    // A NaN or infinite angle is ignored, because turning adds to the facing and would keep it
    // that way.
    if (s && std::isfinite(degrees)) s->facing = WrapDegrees(degrees);
}

void NavWorld::SetRestFacing(AgentId id, float degrees) {
    Impl::Slot* s = impl_->Find(id);
    if (!s || !std::isfinite(degrees)) return;
    s->hasRestFacing = true;
    s->restFacing = WrapDegrees(degrees);
}

bool NavWorld::IsOnMesh(AgentId id) const {
    const Impl::Slot* s = impl_->Find(id);
    if (!s) return false;
    const dtCrowdAgent* ag = impl_->Agent(*s);
    // Being placed is not enough: an agent that lost its polygon is in the invalid state until the
    // next step replaces it.
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavWorld::Update(float dt) {
    // Written as a negated test so that NaN returns here too, along with zero and negative times.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    Impl& w = *impl_;
    if (!w.crowd) return;
    // A frame of 0.12 s gives ceil(2.4) = 3 steps of 0.04 s.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxStep)), 1, kMaxSubsteps);
    // The cap matters when the step count was limited: 1 s over 10 steps would be 0.1 s each and
    // is held to 0.05, so the crowd advances half a second.
    const float h = std::min(dt / static_cast<float>(steps), kMaxStep);
    for (int i = 0; i < steps; ++i) w.Step(h);
}

}  // namespace gulch::nav
