// The course of a battle: waves joining and clearing, loot piles, the win and the enemy shop.
#include "battle_fixture.h"

#include "battle/enemy_shop.h"
#include "battle/loot_money.h"
#include "battle/wave.h"
#include "commerce/customer.h"
#include "goods/collectible.h"
#include "goods/ui_manager.h"
#include "platform/ui/graphic.h"

namespace gulch::test {
namespace {

// Adds the player, the coin counter with its two money labels, and a log of the all-clear channel.
// Tests loot by calling a pile's trigger methods with the player's body, so the player never has
// to walk to a wave.
class BattleFlow : public Battlefield {
protected:
    void BuildScene(Engine& e) override {
        SceneObject* o = e.CreateObject("Player");
        o->SetTag("Player");
        o->SetLayer(LayerMask::NameToLayer("Player"));
        // Far from the waves, which stand at z 50 from x 50 onwards, so the player is on no pile
        // until a test calls Enter.
        o->GetTransform().SetPosition({0, 0, -20});
        o->AddComponent<PlayerController>();
        playerBody = o->AddComponent<CapsuleCollider>();
        o->AddComponent<Animator>();
        player = o->AddComponent<PlayerCowboy>();
        player->_collider = playerBody;
        player->_FieldOfView = o->AddComponent<FieldOfView>();
        // Finding Game works because the base scene creates it before it calls BuildScene.
        SceneObject* u = e.CreateObject("UI", &e.Find("Game")->GetTransform());
        ui = u->AddComponent<UIManager>();
        // One entry, for coins, at the index 0 that the tests read with ui->Count(0).
        ui->_UICollectibleManagers.resize(1);
        ui->_UICollectibleManagers[0].name = "Coin";
        ui->winMoneyText = e.CreateObject("WinMoney")->AddComponent<Text>();
        ui->lossMoneyText = e.CreateObject("LossMoney")->AddComponent<Text>();
        clear = e.Assets().Create<VoidEvent>("AllBattleClear");
        battle->AllBattleClear = clear;
        clear->RegisterListener(&clears);
    }

    struct ClearLog : IGameEventListener<Void> {
        int raised = 0;
        void OnEventRaised(Void) override { ++raised; }
    };

    // A wave of `enemies` outlaws far from anyone's sight, guarding a pile of `items` coins worth `worth` each.
    Wave* MakeWave(const std::string& name, float interval, int enemies, int items = 3, int worth = 1) {
        engine.BeginBatch();
        SceneObject* root = engine.CreateObject(name);
        // The counter moves each new wave 50 further along x: the first at 50, the second at 100.
        root->GetTransform().SetPosition({50.f * float(waves_++ + 1), 0, 50});
        Wave* w = root->AddComponent<Wave>();
        w->interval = interval;
        SceneObject* pile = engine.CreateObject("Loot", &root->GetTransform());
        auto* trigger = pile->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        // The disabled trigger is the pile's lock; tests check that it becomes enabled once the
        // wave's last enemy is dead.
        trigger->SetEnabled(false);
        auto* loot = pile->AddComponent<LootMoney>();
        // A full pile pays items times worth, so 3 coins worth 5 each add 15.
        for (int i = 0; i < items; ++i)
            engine.CreateObject("Coin" + std::to_string(i), &pile->GetTransform())->AddComponent<Money>()->count = worth;
        engine.EndBatch();
        // Spawn opens a batch of its own, so the outlaws are made after this one has been closed.
        for (int i = 0; i < enemies; ++i) {
            // Outlaws stand 30 apart and see only 1 around them, so they never find each other or
            // the next wave.
            auto* c = Spawn<EnemyCowboy>(name + "_Outlaw" + std::to_string(i), Team::Enemy,
                                         root->GetTransform().Position() + Vec3(float(i) * 30, 0, 0), Gun::None, 1.f);
            c->GetTransform().SetParent(&root->GetTransform());
            // Each outlaw adds a listener to the wave. With two outlaws a single death therefore
            // calls the wave's callback twice, and the repeat must not remove a second enemy.
            auto* listener = engine.CreateObject("OnDeath", &root->GetTransform())->AddComponent<TransformEventListener>();
            listener->gameEvent = death;
            listener->response.entries.push_back(CallbackEntry{Ref<Object>(w), "CowboyDeathCallback", {}, false});
            // Registers the listener again now that gameEvent is set, as in CountDeaths.
            listener->OnDisable();
            listener->OnEnable();
        }
        // Both Setup calls wait until the coins and outlaws are children of the pile and the wave,
        // since the hierarchy is what ties them together here.
        loot->Setup();
        w->Setup();
        return w;
    }
    static LootMoney* LootOf(Wave* w) { return w->GetSceneObject().GetComponentInChildren<LootMoney>(true); }
    void KillAll(Wave* w) {
        // Walks a copy, because each death takes an entry out of w->enemies while the loop is
        // still running.
        for (Ref<Transform> t : std::vector<Ref<Transform>>(w->enemies)) t->GetSceneObject().GetComponent<Cowboy>()->TakeDamage(1000);
    }
    // Plain pointers let a test compare both the members and their order with a literal vector.
    std::vector<Wave*> Listed() const {
        std::vector<Wave*> out;
        for (const auto& w : battle->_Waves) out.push_back(w.Get());
        return out;
    }
    // Calls the handler directly, so neither the player's position nor the trigger's lock is
    // consulted. A test that wants an unlocked pile has to clear the wave first.
    void Enter(LootMoney* l) { l->OnTriggerEnter(*playerBody); }
    void Leave(LootMoney* l) { l->OnTriggerExit(*playerBody); }
    // Stays on the pile until it is empty (at most `limit` seconds).
    void LootAll(LootMoney* l, float limit = 5.f) {
        Enter(l);
        // The cap of 300 steps at the default limit makes a pile that never empties fail a check
        // instead of hanging the run. The player is still on the pile afterwards.
        for (int i = 0; i < int(limit * 60) && l->ItemCount() > 0; ++i) engine.Step(1.f / 60);
    }

    CapsuleCollider* playerBody = nullptr;
    PlayerCowboy* player = nullptr;
    UIManager* ui = nullptr;
    VoidEvent* clear = nullptr;
    ClearLog clears;
    int waves_ = 0;
};

TEST_F(BattleFlow, WavesJoinByIntervalAndLeaveWhenTheirLastEnemyDies) {
    // Created first but due second, so the order of the list cannot come from the order of
    // creation.
    Wave* late = MakeWave("Late", 1.f, 2);
    Wave* early = MakeWave("Early", 0.5f, 1);
    Seconds(0.6f);
    EXPECT_EQ(Listed(), std::vector<Wave*>{early});
    Seconds(0.5f);
    EXPECT_EQ(Listed(), (std::vector<Wave*>{early, late})) << "joining order is interval order";

    // A death of a cowboy in no wave changes nothing.
    Spawn<EnemyCowboy>("Stranger", Team::Ally, {-40, 0, -40}, Gun::None)->TakeDamage(1000);
    EXPECT_EQ(battle->_Waves.size(), 2u);

    late->enemies[0]->GetSceneObject().GetComponent<Cowboy>()->TakeDamage(1000);
    EXPECT_EQ(late->enemies.size(), 1u);
    EXPECT_FALSE(LootOf(late)->GetSceneObject().GetComponent<Collider>()->IsEnabled()) << "locked while one is left";
    // No step runs between the killing and the checks, so unlocking the pile and leaving the list
    // must happen within the damage call itself.
    KillAll(late);
    EXPECT_TRUE(LootOf(late)->GetSceneObject().GetComponent<Collider>()->IsEnabled());
    EXPECT_EQ(Listed(), std::vector<Wave*>{early});
    EXPECT_EQ(clears.raised, 0);
    KillAll(early);
    EXPECT_TRUE(battle->_Waves.empty());
    EXPECT_EQ(clears.raised, 1);
}

TEST_F(BattleFlow, AWaveClearedBeforeItJoinsUnlocksAtOnceNeverJoinsAndHoldsTheAllClearOnlyWhileFoesRemain) {
    Wave* first = MakeWave("First", 0.f, 1);
    Wave* later = MakeWave("Later", 2.f, 1);
    Wave* last = MakeWave("Last", 3.f, 1);
    Seconds(0.1f);
    // Later is emptied at 0.1 s, well before it is due at 2 s.
    KillAll(later);
    EXPECT_TRUE(LootOf(later)->GetSceneObject().GetComponent<Collider>()->IsEnabled());
    EXPECT_EQ(Listed(), std::vector<Wave*>{first});
    KillAll(first);
    EXPECT_EQ(clears.raised, 0) << "the last wave has yet to come";
    // The clock now stands at 2.6 s: past Later's 2 s but short of Last's 3 s, so an empty list
    // shows that Later was skipped.
    Seconds(2.5f);
    EXPECT_TRUE(battle->_Waves.empty()) << "an emptied wave is not listed when its time comes";
    EXPECT_TRUE(later->HasJoined());
    Seconds(0.5f);
    EXPECT_EQ(Listed(), std::vector<Wave*>{last});
    KillAll(last);
    EXPECT_EQ(clears.raised, 1);
}

TEST_F(BattleFlow, TwoPilesWinHalfASecondAfterTheSecondWhateverTheOrderAndTheLabelsShowTheMoney) {
    Wave* a = MakeWave("A", 0.f, 1, 3, 5);   // 15
    Wave* b = MakeWave("B", 0.f, 1, 4, 10);  // 40
    Seconds(0.1f);
    KillAll(a);
    KillAll(b);
    // The second wave's pile is looted first, so the count cannot depend on the order in which
    // waves were made.
    LootAll(LootOf(b));
    Leave(LootOf(b));
    EXPECT_TRUE(LootOf(b)->isLooted);
    EXPECT_EQ(ui->winMoneyText->GetText(), "+40");
    // Twice the half-second delay, so a win started too early by the first pile would have shown
    // up by now.
    Seconds(1.f);
    EXPECT_EQ(results.wins, 0) << "one pile is left";
    LootAll(LootOf(a));
    // 40 from the first pile looted plus 3 coins at 5 from the other.
    EXPECT_EQ(ui->Count(0), 55);
    EXPECT_EQ(ui->winMoneyText->GetText(), "+55");
    EXPECT_EQ(ui->lossMoneyText->GetText(), "+55");
    // The battle counts as won as soon as the last pile is empty; only the report on the channel
    // is delayed.
    EXPECT_TRUE(battle->IsWon());
    // The two waits, 0.45 s and then 0.1 s, bracket the half second: no win just before it, one
    // just after.
    Seconds(0.45f);
    EXPECT_EQ(results.wins, 0);
    Seconds(0.1f);
    EXPECT_EQ(results.wins, 1);
    EXPECT_EQ(battle->currentLoot, 2);
}

TEST_F(BattleFlow, APileCountsWithItsLastItemEvenWhenThePlayerStepsOffAtOnce) {
    Wave* w = MakeWave("W", 0.f, 1, 2);
    Seconds(0.1f);
    KillAll(w);
    LootMoney* pile = LootOf(w);
    Enter(pile);
    while (pile->ItemCount() > 0) engine.Step(1.f / 60);
    // Leaves in the same step that took the last coin, so the pile must be marked as looted
    // together with that coin and not on a later step.
    Leave(pile);
    EXPECT_TRUE(pile->isLooted);
    Seconds(0.6f);
    EXPECT_EQ(results.wins, 1);
    Enter(pile);
    Seconds(1.f);
    EXPECT_EQ(battle->currentLoot, 1) << "counted once";
}

TEST_F(BattleFlow, LeavingAPileHalfWayAndComingBackResumesSlowAgain) {
    Wave* w = MakeWave("W", 0.f, 1, 40);
    Seconds(0.1f);
    KillAll(w);
    LootMoney* pile = LootOf(w);
    Enter(pile);
    // Long enough for the looting to gain speed, too short to finish 40 coins; the two asserts
    // below guard both ends.
    Seconds(0.8f);
    Leave(pile);
    const int left = pile->ItemCount();
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 40);
    EXPECT_LT(pile->enumeratorTime, 0.8f * LootMoney::kSlowest) << "it had sped up";
    Seconds(1.f);
    EXPECT_EQ(pile->ItemCount(), left) << "nothing moves while the player is away";
    // Each coin is worth 1 here, so the money equals the number of coins taken.
    EXPECT_EQ(ui->Count(0), 40 - left);
    Enter(pile);
    EXPECT_FLOAT_EQ(pile->enumeratorTime, LootMoney::kSlowest);
    // No step has run since Enter, so this coin was taken inside the call.
    EXPECT_EQ(pile->ItemCount(), left - 1) << "the next item comes at once";
    Seconds(3.f);
    EXPECT_EQ(pile->ItemCount(), 0);
    EXPECT_EQ(ui->Count(0), 40);
    EXPECT_EQ(ui->winMoneyText->GetText(), "+40");
}

TEST_F(BattleFlow, APlayerDeathInTheHalfSecondAfterTheLastLootLeavesTheWin) {
    Wave* w = MakeWave("W", 0.f, 1, 2);
    Seconds(0.1f);
    KillAll(w);
    LootAll(LootOf(w));
    // Puts the death 0.2 s into the half-second delay, when the win is decided but not yet
    // reported.
    Seconds(0.2f);
    player->TakeDamage(1000);
    Seconds(2.f);
    EXPECT_EQ(results.wins, 1);
    EXPECT_EQ(results.losses, 0);
}

TEST_F(BattleFlow, ADeathBeforeTheLastLootLosesOnceAndTheLootingAfterwardsWinsNothing) {
    Wave* w = MakeWave("W", 0.f, 1, 2);
    Seconds(0.1f);
    KillAll(w);
    player->TakeDamage(1000);
    // Looting still works after the death because Enter bypasses the physics; the result must stay
    // a loss all the same.
    LootAll(LootOf(w));
    Seconds(2.f);
    EXPECT_EQ(results.wins, 0);
    EXPECT_EQ(results.losses, 1);
}

TEST_F(BattleFlow, EnemyShopDressesItsCustomersAndScaresThemOnce) {
    engine.BeginBatch();
    SceneObject* shop = engine.CreateObject("EnemyShop");
    auto* trigger = shop->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    auto* area = engine.CreateObject("FleeArea")->AddComponent<BoxCollider>();
    area->isTrigger = true;
    area->size = {6, 1, 6};
    EnemyShop* s = shop->AddComponent<EnemyShop>();
    for (int i = 0; i < 2; ++i) {
        SceneObject* c = engine.CreateObject("Customer" + std::to_string(i), &shop->GetTransform());
        c->AddComponent<Customer>();
        // One renderer per customer, which is why both lists are expected to hold two entries.
        engine.CreateObject("Body", &c->GetTransform())->AddComponent<MeshRenderer>();
    }
    // Follows the creation of the customers, which are linked to the shop only as its children.
    // The flee area and the texture can come after it, as long as they are set before the batch
    // closes.
    s->Setup();
    s->destinationCollider = area;
    s->customerTexture = engine.Assets().Create<Texture>("Skin");
    engine.EndBatch();
    engine.Step(1.f / 60);
    ASSERT_EQ(s->_customers.size(), 2u);
    ASSERT_EQ(s->_customersRenderers.size(), 2u);
    for (const auto& r : s->_customersRenderers) EXPECT_EQ(r->GetMaterial()->GetTextureAsset(), s->customerTexture.Get());
    s->OnTriggerEnter(*trigger);  // not the player
    EXPECT_FALSE(s->isTriggered);
    s->OnTriggerEnter(*playerBody);
    EXPECT_TRUE(s->isTriggered);
    for (const auto& c : s->_customers) EXPECT_TRUE(c->IsFleeing());
}

}  // namespace
}  // namespace gulch::test
