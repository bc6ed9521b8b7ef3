// Must fail to compile: Stool derives from Chair but declares Behaviour as its base, which
// would leave Chair's fields out of Stool's description.
#include "platform/scene/component.h"

namespace probe {

class Chair : public gulch::Behaviour {
    GULCH_OBJECT(Chair, gulch::Behaviour)
public:
    float height = 1;
};
GULCH_DEFINE(Chair) { t.Field("height", &Chair::height); }

class Stool : public Chair {
    GULCH_OBJECT(Stool, gulch::Behaviour)
};
GULCH_DEFINE(Stool) {}

}  // namespace probe
