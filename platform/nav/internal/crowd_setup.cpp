/*
 * Prepares a DetourCrowd and its agents. ConfigureAvoidance fills three avoidance slots in the
 * crowd, and CrowdParams points each agent at one of them through SlotOf, whose numbers must match
 * the order of kSampling. CrowdParams checks nothing but the sign of the speed, so settings that
 * may be out of range have to pass through Sanitized first.
 */
#include "platform/nav/internal/crowd_setup.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace gulch::nav::internal {

namespace {

// Avoidance slots per quality: adaptive sampling divisions, rings and depth.
// More samples find better gaps between agents at a higher cost.
struct Sampling {
    unsigned char divs, rings, depth;
};
constexpr Sampling kSampling[] = {{5, 2, 1}, {5, 2, 2}, {7, 3, 3}};

unsigned char SlotOf(AvoidanceQuality q) {
    switch (q) {
        case AvoidanceQuality::Low: return 0;
        case AvoidanceQuality::Medium: return 1;
        case AvoidanceQuality::High: return 2;
        case AvoidanceQuality::None: break;
    }
    // None ends up on slot 0, which goes unused because CrowdParams then leaves out
    // DT_CROWD_OBSTACLE_AVOIDANCE.
    return 0;
}

}  // namespace

void ConfigureAvoidance(dtCrowd& crowd) {
    for (int i = 0; i < 3; ++i) {
        // Copying slot 0 keeps its values for the fields not set below.
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = 0.4f;
        p.weightDesVel = 2.f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 2.5f;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = kSampling[i].divs;
        p.adaptiveRings = kSampling[i].rings;
        p.adaptiveDepth = kSampling[i].depth;
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

AgentParams Sanitized(const AgentParams& in, float maxAgentRadius) {
    const AgentParams d;
    AgentParams s = in;
    auto fix = [](float& v, float def, float lo, float hi, const char* name) {
        // NaN passes both range comparisons, hence the separate finite test. A bad value becomes
        // the default, not the nearest bound.
        if (!std::isfinite(v) || v < lo || v > hi) {
            log::Warning("nav: agent {} = {} is out of range, using {}", name, v, def);
            v = def;
        }
    };
    fix(s.radius, d.radius, 0.01f, 100.f, "radius");
    // Runs after the range check so that a default radius is held to the crowd's limit as well.
    if (s.radius > maxAgentRadius) {
        log::Warning("nav: agent radius {} is above the crowd's limit, clamped to {}", s.radius, maxAgentRadius);
        s.radius = maxAgentRadius;
    }
    fix(s.height, d.height, 0.01f, 100.f, "height");
    fix(s.speed, d.speed, 0.f, 1000.f, "speed");
    fix(s.acceleration, d.acceleration, 0.f, 1e5f, "acceleration");
    fix(s.angularSpeed, d.angularSpeed, 0.f, 1e6f, "angularSpeed");
    fix(s.stoppingDistance, d.stoppingDistance, 0.f, 1e4f, "stoppingDistance");
    return s;
}

dtCrowdAgentParams CrowdParams(const AgentParams& a, float speedCap) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    // The speed comes from the caller alone; a.speed is not read here.
    p.maxSpeed = std::max(0.f, speedCap);
    // Both ranges grow with the agent: a radius of 0.5 gives 6 for neighbours and 15 for path
    // shortcuts.
    p.collisionQueryRange = a.radius * 12.f;
    p.pathOptimizationRange = a.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Without these flags the agent neither samples velocities around others nor steers apart from
    // them, and separationWeight has no effect.
    if (a.avoidance != AvoidanceQuality::None) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = SlotOf(a.avoidance);
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

}  // namespace gulch::nav::internal
