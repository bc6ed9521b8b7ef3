// Debug builds: a reference holding the id of an object of another type stops the program
// with both types named, rather than handing out a pointer of the wrong type.
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace refcheck {
class Door : public gulch::Behaviour {
    GULCH_OBJECT(Door, gulch::Behaviour)
};
GULCH_DEFINE(Door) {}
class Hinge : public gulch::Behaviour {
    GULCH_OBJECT(Hinge, gulch::Behaviour)
};
GULCH_DEFINE(Hinge) {}
}  // namespace refcheck

namespace {

TEST(RefTypeCheck, AnIdOfAnotherTypeStopsTheProgram) {
    // The threadsafe style re-executes the test binary, which qemu-user cannot start without a
    // binfmt registration; forking is safe here since the engine has started no threads yet.
    GTEST_FLAG_SET(death_test_style, std::getenv("GULCH_EMULATED") ? "fast" : "threadsafe");
    gulch::Engine engine;
    auto* door = engine.CreateObject("Barn")->AddComponent<refcheck::Door>();
    gulch::Ref<gulch::Behaviour> base;
    base.AssignId(door->Id());
    EXPECT_EQ(base.Get(), door) << "a base type is fine";
    gulch::Ref<refcheck::Hinge> wrong;
    wrong.AssignId(door->Id());
    EXPECT_DEATH(wrong.Get(), "Ref<refcheck::Hinge> names \"Barn\", which is a refcheck::Door");
}

}  // namespace
