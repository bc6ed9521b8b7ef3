/*
 * Checks how the amount of each collectible kind changes, shows and persists in the running town,
 * along with how loose items are collected and land. Tests change counts through pick-ups, the UI
 * manager or the coin manager, then read back the numbers, panels and pop-up texts. The helpers
 * reach the fixture's UI and pools through the Economy reference. Game time advances only through
 * Seconds and Frames, at 60 steps a second, so the order of waits and checks decides what each
 * test sees.
 */
#include "economy_fixture.h"
#include "goods/coin_manager.h"
#include "goods/collectible_ui.h"
#include "goods/records.h"
#include "platform/ui/graphic.h"

namespace gulch::test {
namespace {

// The counter's panel when it is shown, else nullptr.
SceneObject* Panel(Economy& t, CollectibleType k) {
    // The count text sits directly under its panel, so the text's parent is the object that gets
    // shown or hidden.
    SceneObject& panel = t.ui->_UICollectibleManagers[std::size_t(IndexOf(k))].countText->GetTransform().Parent()->GetSceneObject();
    return panel.ActiveSelf() ? &panel : nullptr;
}

// Visible pop-ups and their texts.
std::vector<std::string> PopupTexts(Economy& t) {
    // Inactive children are skipped, so an empty list means that no pop-up is showing.
    std::vector<std::string> texts;
    for (Transform* c : t.ui->collectibleUIParent->Children())
        if (c->GetSceneObject().ActiveSelf())
            if (auto* p = c->GetSceneObject().GetComponent<CollectibleUI>()) texts.push_back(p->qtyText->GetText());
    return texts;
}

// Takes an item worth one from the pool of its kind, in no pile yet; a test may raise the count
// before using it.
Collectible* LooseItem(Economy& t, CollectibleType k) {
    auto* item = dynamic_cast<Collectible*>(t.pools->GetFromPool(t.pools->collectibleSO[std::size_t(IndexOf(k))]));
    item->count = 1;
    return item;
}

TEST_F(Economy, FirstStartShowsTheSceneAmountsAndOnlyTheCoinPanel) {
    EXPECT_EQ(Count(CollectibleType::Coin), 0);
    EXPECT_EQ(Count(CollectibleType::Wood), 12);
    EXPECT_NE(Panel(*this, CollectibleType::Coin), nullptr);
    // Wood is among these: an amount of 12 alone does not open its panel.
    for (int k = 1; k < kCollectibleTypeCount; ++k) EXPECT_EQ(Panel(*this, CollectibleType(k)), nullptr) << k;
}

TEST_F(Economy, ARunOfPickUpsShowsOnePopUpWithTheSumHalfASecondAfterTheLast) {
    for (int i = 0; i < 3; ++i) {
        LooseItem(*this, CollectibleType::Apple)->Collect();
        EXPECT_EQ(Count(CollectibleType::Apple), i + 1) << "the counter rises at each pick-up";
        // No wait follows the third pick-up, so the times below run from it: nothing at 0.45 s,
        // the pop-up at 0.55 s.
        if (i < 2) Seconds(0.2f);
    }
    Seconds(0.45f);
    EXPECT_TRUE(PopupTexts(*this).empty());
    Seconds(0.1f);
    EXPECT_EQ(PopupTexts(*this), (std::vector<std::string>{"+3"}));
    // The sum starts again from zero once shown, so the next run does not include these three.
    EXPECT_EQ(ui->spawnCollectibleText[std::size_t(IndexOf(CollectibleType::Apple))], 0);
    Seconds(2);
    EXPECT_TRUE(PopupTexts(*this).empty()) << "the pop-up went back to its pool";
}

TEST_F(Economy, HeavyKindsHideTenSecondsAfterTheirLastChangeLightKindsStay) {
    ui->SetCollectibleText(IndexOf(CollectibleType::Stone), 1);
    ui->SetCollectibleText(IndexOf(CollectibleType::Wood), 1);
    Seconds(6);
    ui->SetCollectibleText(IndexOf(CollectibleType::Stone), 1);  // restarts the 10 s
    // Now 15.5 s after the first change but 9.5 s after the second, so the panel still shows only
    // if the second restarted the wait.
    Seconds(9.5f);
    EXPECT_NE(Panel(*this, CollectibleType::Stone), nullptr);
    Seconds(1);
    EXPECT_EQ(Panel(*this, CollectibleType::Stone), nullptr);
    EXPECT_NE(Panel(*this, CollectibleType::Wood), nullptr);
    // No lower bound: the counters are numbers, not stock.
    ui->SetCollectibleText(IndexOf(CollectibleType::Hay), -1);
    EXPECT_EQ(Count(CollectibleType::Hay), -1);
    EXPECT_EQ(ui->_UICollectibleManagers[8].countText->GetText(), "-1");
}

TEST_F(Economy, CountsSurviveARestartAndAShortStoredListKeepsTheRest) {
    // A different amount for each kind, so values stored in the wrong order would be noticed.
    for (int k = 0; k < kCollectibleTypeCount; ++k) SetCount(CollectibleType(k), 100 + k);
    SetCount(CollectibleType::Coin, 123456);
    Save();
    Start();
    EXPECT_EQ(Count(CollectibleType::Coin), 123456);
    // Only the label is shortened, to whole thousands; the count keeps all of 123456.
    EXPECT_EQ(ui->_UICollectibleManagers[0].countText->GetText(), "123K");
    for (int k = 1; k < kCollectibleTypeCount; ++k) EXPECT_EQ(Count(CollectibleType(k)), 100 + k);

    // A list written before the later counters existed.
    ASSERT_TRUE(goods::SaveRecord(UIManager::kFileName, std::vector<int>{7, 8}));
    // The two stored entries fill indexes 0 and 1; later kinds keep what the scene gives them.
    Start();
    EXPECT_EQ(Count(CollectibleType::Coin), 7);
    EXPECT_EQ(Count(CollectibleType::Wood), 8);
    EXPECT_EQ(Count(CollectibleType::DragonFruit), 0) << "the scene's amount";
}

TEST_F(Economy, ALooseItemIsPickedUpOnceAndFliesIntoThePlayer) {
    Collectible* item = LooseItem(*this, CollectibleType::Wood);
    // Worth four, so a second pick-up would be plain to see as 8 instead of 4.
    item->count = 4;
    Vec3 p = player->GetTransform().Position();
    item->SpawnFromResource(p + Vec3(0, 0, 3));
    Frames(5);
    EXPECT_FALSE(item->_collider->IsEnabled()) << "no pick-up while the drop jump runs";
    Seconds(1);
    EXPECT_TRUE(item->_collider->IsEnabled());
    const int before = Count(CollectibleType::Wood);
    Collider* playerCollider = player->GetSceneObject().GetComponent<Collider>();
    // Called by hand, twice with no frame between, so the item must refuse the second contact
    // before any later update runs.
    item->OnTriggerEnter(*playerCollider);
    item->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(Count(CollectibleType::Wood), before + 4) << "two contacts, one pick-up";
    Seconds(1);
    EXPECT_FALSE(item->GetSceneObject().ActiveSelf()) << "back in its pool";
}

}  // namespace
}  // namespace gulch::test


namespace gulch::test {
namespace {

// Worked through: 40 + 100 = 140, the victory adds 500 for 640, and AddMoney adds 5000 for 5640.
// Each total is read with no frame in between, so it cannot depend on the counting text.
TEST_F(Economy, CoinLabelCountsUpAndAddsAtOnce) {
    CoinManager* coins = CoinManager::Instance();
    ASSERT_NE(coins, nullptr);
    coins->coins = 40;
    coins->AddCoinsWithCounter(100);
    EXPECT_EQ(coins->coins, 140);
    Seconds(0.6f);
    coins->AddCoinsOnVictory();
    EXPECT_EQ(coins->coins, 640) << "the total is added at once, the texts count up";
    coins->AddMoney();
    EXPECT_EQ(coins->coins, 5640);
}

TEST_F(Economy, LandingsEndTurnedByKind) {
    for (int k = 0; k < kCollectibleTypeCount; ++k) {
        SCOPED_TRACE(k);
        Collectible* item = LooseItem(*this, CollectibleType(k));
        // The item joins the pile before it drops, since the landing is measured in local terms.
        Pile("StableWoodPile")->AddItem(item);
        item->DropToLayout(player->GetTransform().Position(), false);
        Seconds(0.5f);
        // Kinds 6 and 7 come to rest turned by 90 degrees about y and z; the rest end with the
        // identity, written w first.
        Quat expected = (k == 6 || k == 7) ? QuatFromEuler({0, 90, 90}) : Quat(1, 0, 0, 0);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(item->Visual()->LocalRotation(), expected)), 1.f, 1e-4f);
        EXPECT_NEAR(glm::length(item->Visual()->LocalPosition()), 0.f, 1e-4f);
        EXPECT_FALSE(item->_collider->IsEnabled());
    }
}

}  // namespace
}  // namespace gulch::test
