// Where customers stand: each shop's line runs out from its counter along the
// shop's own facing and on the walkable ground, the customers in it stand on
// their slots facing the counter, and a building opened in play is walked
// round, not through.
#include "commerce_fixture.h"
#include "platform/core/log.h"
#include "platform/nav/nav_system.h"

#include <cmath>

namespace gulch::test {
namespace {

constexpr const char* kBeer = "Town/Economy/Pads/Pad_BeerStall/BeerStall";

Vec3 Flat(Vec3 v) { return {v.x, 0.f, v.z}; }

nav::NavWorld& Nav(Engine& e) { return e.GetSystem<NavSystem>()->World(); }

// The fruit stand faces +z and the beer stall, across the street, faces -z:
// one line of each, so a line that ignores the shop's facing fails one of them.
TEST_F(Commerce, LinesRunOutFromTheCounterAndCustomersStandOnTheirSlotsFacingIt) {
    LogCapture log;
    StopBank();
    Pay("Pad_FruitStand");
    Pay("Pad_BeerStall");
    TheHotel()->UpgradeHouse(4);
    Seconds(40.f);  // called, walked over, lined up; the empty stands keep them waiting
    // The last one in may still be turning (crowd paths differ a little between machines):
    // give the lines up to 20 s more to settle before judging them.
    auto settled = [&] {
        for (const char* path : {kFruit, kBeer}) {
            ShopQueue* queue = QueueOf(path);
            if (!queue || queue->CustomerCount() != queue->maxCustomer) return false;
            const Vec3 facing = glm::normalize(Flat(engine().Find(path)->GetTransform().Forward()));
            for (int i = 0; i < queue->CustomerCount(); ++i) {
                Customer* c = queue->_Customers[std::size_t(i)].Get();
                if (!c || glm::dot(Flat(c->GetTransform().Forward()), facing) >= -0.95f) return false;
            }
        }
        return true;
    };
    for (int frame = 0; frame < 20 * 60 && !settled(); ++frame) Frames(1);

    for (const char* path : {kFruit, kBeer}) {
        SCOPED_TRACE(path);
        ShopQueue* queue = QueueOf(path);
        ASSERT_NE(queue, nullptr);
        const Vec3 facing = glm::normalize(Flat(engine().Find(path)->GetTransform().Forward()));
        for (int k = 0; k < queue->maxCustomer; ++k) {
            const Vec3 slot = queue->SlotPosition(k);
            std::optional<Vec3> onMesh = Nav(engine()).NearestPoint(slot);
            ASSERT_TRUE(onMesh.has_value());
            EXPECT_LT(glm::length(Flat(*onMesh - slot)), 0.05f) << "slot " << k << " is off the walkable ground";
            if (k > 0) {
                const Vec3 step = Flat(slot - queue->SlotPosition(k - 1));
                EXPECT_GT(glm::dot(glm::normalize(step), facing), 0.95f) << "slot " << k << " is not further out";
            }
        }
        ASSERT_EQ(queue->CustomerCount(), queue->maxCustomer);
        for (int i = 0; i < queue->CustomerCount(); ++i) {
            Customer* c = queue->_Customers[std::size_t(i)].Get();
            ASSERT_NE(c, nullptr);
            const float off = glm::length(Flat(c->GetTransform().Position() - queue->SlotPosition(i)));
            EXPECT_LE(off, c->StoppingDistance() + 0.05f) << "customer " << i << " stands " << off << " m off its slot";
            const Vec3 heading = Flat(c->GetTransform().Forward());
            EXPECT_LT(glm::dot(heading, facing), -0.95f) << "customer " << i << " does not face the counter";
        }
    }
    EXPECT_EQ(log.Count("m short"), 0);
    EXPECT_EQ(log.Count("cannot reach"), 0);
}

TEST_F(Commerce, ABuildingOpenedInPlayIsCutFromTheNavigationMesh) {
    StopBank();
    Vec3 inside = engine().FindIncludingInactive(std::string(kFruit) + "/Model")->GetTransform().Position();
    std::optional<Vec3> before = Nav(engine()).NearestPoint(inside);
    ASSERT_TRUE(before.has_value());
    ASSERT_LT(glm::length(Flat(*before - inside)), 0.05f) << "walkable before the shop opens";
    Pay("Pad_FruitStand");
    std::optional<Vec3> after = Nav(engine()).NearestPoint(inside);
    ASSERT_TRUE(after.has_value());
    EXPECT_GT(glm::length(Flat(*after - inside)), 1.f) << "customers would walk through the shop";
}

}  // namespace
}  // namespace gulch::test
