// Colliders switched off and on, and resized, again and again (pooled bullets,
// goods items in flight) take nothing more from the heap once warm.
#include "physics_fixture.h"
#include "platform/physics/bullet_memory.h"

namespace gulch::physics::test {
namespace {

TEST(BulletMemory, ChurnOnceWarmTakesNothingFromTheHeap) {
    World w;
    std::vector<ColliderId> zones;
    for (int i = 0; i < 50; ++i) zones.push_back(StaticBox(w, Vec3(float(i), 0.f, 0.f), Vec3(0.5f), true));
    const Mover walker = KinematicSphere(w, Vec3(0.f), 0.4f);
    auto churn = [&](int round) {
        for (int i = 0; i < 50; ++i) {
            w.SetEnabled(zones[i], (i + round) % 3 != 0);
            w.SetPose(zones[i], {Vec3(float(i), 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f), Vec3(1.f + 0.1f * float(round % 4))});
        }
        MoveTo(w, walker, Vec3(float(round % 50), 0.f, 0.f));
        w.Step(0.02f);
    };
    for (int round = 0; round < 60; ++round) churn(round);
    const BulletBlockStats warm = BulletBlockCounters();
    std::size_t enters = 0;
    for (int round = 60; round < 200; ++round) {
        churn(round);
        for (const TriggerEvent& e : w.Events()) enters += e.kind == TriggerEventKind::Enter;
    }
    EXPECT_GT(enters, 0u);  // the churn really made and broke pairs
    EXPECT_EQ(BulletBlockCounters().heapCalls, warm.heapCalls);
    EXPECT_GT(BulletBlockCounters().pooledBlocks, warm.pooledBlocks);  // proxies came and went
}

}  // namespace
}  // namespace gulch::physics::test
