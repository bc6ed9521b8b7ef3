/*
 * Sends a walker off and runs a callback when it arrives, noticed either by the agent's own
 * callback or by a distance check once a frame. Both share one Trip, whose done flag lets only the
 * first through. The watch ends silently if the walker is gone or has been sent elsewhere.
 */
#include "battle/walk_to.h"

#include "platform/scene/transform.h"

#include <memory>

namespace gulch::walk {

namespace {

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

struct Trip {
    Ref<NavAgent> walker;
    Vec3 to{0.f};
    std::function<void()> arrived;
    Vec3 sent{0.f};  // the agent's destination as sent: another one ends the trip
    bool done = false;
    void Finish() {
        if (done) return;
        // Set before the callback runs, so a second report from inside it does nothing.
        done = true;
        if (arrived) arrived();
    }
};

Routine Watch(std::shared_ptr<Trip> trip) {
    while (!trip->done) {
        NavAgent* w = trip->walker.Get();
        if (!w) co_return;
        const NavMeshAgent* agent = w->Agent.Get();
        if (!agent || Flat(agent->destination(), trip->sent) > 0.01f) co_return;
        if (Flat(w->GetTransform().Position(), trip->to) <= w->StoppingDistance()) {
            w->SetDestination(w->GetTransform().Position());
            trip->Finish();
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace

void To(Behaviour& owner, NavAgent& walker, Vec3 to, std::function<void()> arrived) {
    auto trip = std::make_shared<Trip>();
    trip->walker = &walker;
    trip->to = to;
    trip->arrived = std::move(arrived);
    walker.SetDestination(to, [trip] { trip->Finish(); });
    if (trip->done) return;
    // Read back from the agent, which may hold a slightly different point than `to`; Watch
    // compares against this one.
    if (const NavMeshAgent* agent = walker.Agent.Get()) trip->sent = agent->destination();
    owner.StartRoutine(Watch(trip));
}

}  // namespace gulch::walk
