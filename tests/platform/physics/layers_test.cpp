/*
 * Checks the layer table, which maps the indices 0 to 31 to names and keeps a symmetric matrix of
 * which layers collide. Lookups that fail return -1, an empty string or an empty mask, and a
 * rejected write is logged. Both tests start from a fresh table, where the built-in names are set
 * and layer 7 collides with every layer.
 */
#include "platform/core/log.h"
#include "platform/physics/layers.h"

#include <gtest/gtest.h>

namespace gulch::physics {
namespace {

TEST(LayerTable, NamesRoundTripAndUnknownsGiveDefaults) {
    LayerTable t;
    EXPECT_EQ(t.NameToLayer("Default"), 0);
    EXPECT_EQ(t.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(t.NameToLayer("UI"), 5);
    t.SetName(8, "Enemy");
    t.SetName(31, "Obstacle");
    EXPECT_EQ(t.NameToLayer("Enemy"), 8);
    EXPECT_EQ(t.LayerToName(31), "Obstacle");
    // An unknown name adds no bit, so "Nope" leaves the other two intact.
    EXPECT_EQ(t.GetMask({"Enemy", "Obstacle", "Nope"}), (1u << 8) | (1u << 31));

    EXPECT_EQ(t.NameToLayer("enemy"), -1);  // names are case-sensitive
    EXPECT_EQ(t.NameToLayer(""), -1);       // unnamed layers are not found by ""
    EXPECT_EQ(t.LayerToName(3), "");
    EXPECT_EQ(t.LayerToName(32), "");
    EXPECT_EQ(t.LayerToName(-1), "");

    LogCapture log;
    t.SetName(32, "Beyond");
    EXPECT_EQ(t.NameToLayer("Beyond"), -1);
    EXPECT_EQ(log.Count("out of range"), 1);
}

TEST(LayerTable, MatrixIsSymmetricAndMasksFollowIt) {
    LayerTable t;
    EXPECT_EQ(t.CollisionMask(7), kAllLayers);
    t.SetCollision(8, 31, false);
    EXPECT_FALSE(t.Collides(8, 31));
    EXPECT_FALSE(t.Collides(31, 8));
    EXPECT_EQ(t.CollisionMask(8), ~(1u << 31));
    EXPECT_EQ(t.CollisionMask(31), ~(1u << 8));
    // A layer can be switched off against itself without affecting other diagonal entries.
    t.SetCollision(31, 31, false);
    EXPECT_FALSE(t.Collides(31, 31));
    EXPECT_TRUE(t.Collides(8, 8));
    t.SetCollision(31, 8, true);
    EXPECT_TRUE(t.Collides(8, 31));
    EXPECT_FALSE(t.Collides(-1, 0));
    EXPECT_EQ(t.CollisionMask(40), 0u);
}

}  // namespace
}  // namespace gulch::physics
