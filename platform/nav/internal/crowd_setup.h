#pragma once
// Translation of engine agent settings into DetourCrowd parameters. Private to
// the navigation module.
#include "platform/nav/nav_types.h"

#include <DetourCrowd.h>

namespace gulch::nav::internal {

// Installs the avoidance parameter slots used by AvoidanceQuality.
void ConfigureAvoidance(dtCrowd& crowd);

// Settings with out-of-range values replaced by defaults (logged).
AgentParams Sanitized(const AgentParams& params, float maxAgentRadius);

// Crowd parameters for an agent moving at up to `speedCap` (0 holds it still).
dtCrowdAgentParams CrowdParams(const AgentParams& params, float speedCap);

}  // namespace gulch::nav::internal
