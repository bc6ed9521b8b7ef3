#pragma once
// Walking a spawned ally to a place and doing something once it is there.
// The crowd can leave an agent circling slowly just outside its stopping
// distance when it comes in at an angle; NavAgent's own arrival waits for a
// dead stop, so it would never call back. This also counts the ally as
// arrived once it is within its stopping distance (flat), and then holds it
// still on the spot.
#include "player/nav_agent.h"

#include <functional>

namespace gulch::walk {

// Sends `walker` to `to`; `arrived` runs once, the first time either rule says
// it is there. `owner` runs the watch (it stops with the owner).
void To(Behaviour& owner, NavAgent& walker, Vec3 to, std::function<void()> arrived);

}  // namespace gulch::walk
