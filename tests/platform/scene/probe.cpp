/*
 * Makes label settable from scene data and gives the probes their execution orders.
 */
#include "probe.h"

namespace gulch::test {

GULCH_DEFINE(Probe) { t.Field("label", &Probe::label); }
GULCH_DEFINE(EarlyProbe) { t.Order(-10); }
GULCH_DEFINE(ListenerProbe) { t.Order(-1); }
GULCH_DEFINE(Scripted) {}

}  // namespace gulch::test
