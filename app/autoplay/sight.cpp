/*
 * Turns the live scene into one flat snapshot that the bot decides from. Look queries the engine
 * for the player, pads, piles, shops, stations, resources, loose goods, fighters and result
 * panels, and small helpers supply each zone's centre, its reach and a usable button. Positions
 * have their height zeroed, so distances are measured on the ground. Nothing is kept between
 * calls: what is absent from the scene leaves its field at the default. The button fields are
 * pointers into the live scene, not copies.
 */
#include "app/autoplay/sight.h"

#include "battle/cowboy.h"
#include "battle/player_cowboy.h"
#include "commerce/shop.h"
#include "flow/game_controller.h"
#include "flow/level_controller.h"
#include "flow/switch_battle_zone.h"
#include "frame/pooled_object.h"
#include "goods/collectible.h"
#include "goods/collectible_layout.h"
#include "goods/resource.h"
#include "goods/resource_maker.h"
#include "goods/ui_manager.h"
#include "goods/unlockable.h"
#include "platform/physics/collider_components.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "player/player_controller.h"

#include <algorithm>

namespace gulch::app::autoplay {

namespace {

bool Shown(const Component& c) { return c.GetSceneObject().ActiveInHierarchy(); }
// An unset reference counts as not shown, so a pad without a lock canvas is not held to be locked.
bool Shown(const Ref<Transform>& t) { return t.Get() && t.Get()->GetSceneObject().ActiveInHierarchy(); }

// Where a building's zone is: the centre of the trigger on its object, else the object itself.
Vec3 ZoneCentre(const Component& c) {
    // The first trigger wins, as in Reach below; both must pick the same collider, or the reach
    // would belong to another centre.
    for (Collider* col : c.GetSceneObject().GetComponents<Collider>())
        if (col->isTrigger) return col->Bounds().center;
    return c.GetSceneObject().GetTransform().Position();
}

// How near the zone's centre the cowboy is surely inside it: its smaller half width, less a margin.
float Reach(const Component& c) {
    for (Collider* col : c.GetSceneObject().GetComponents<Collider>())
        if (col->isTrigger) {
            const Vec3 e = col->Bounds().extents;
            // Half widths of 1.5 and 1.0 give a reach of 0.6; a half width of 0.5 would give 0.1
            // and is raised to 0.4, so the bot need not stop on an exact point.
            return std::max(0.4f, std::min(e.x, e.z) - 0.4f);
        }
    return 0.5f;
}

Vec3 Feet(Vec3 p) {
    p.y = 0;
    return p;
}

// The pooled template tells best what falls out; the resource type is the fallback when there is
// no template or it is not a Collectible. The result is -1 when neither gives a kind, and Look
// then leaves the resource out.
int DroppedKind(const Resource& r) {
    if (const PooledObjectSO* so = r.collectibleSO.Get())
        if (const auto* c = dynamic_cast<const Collectible*>(so->template_.Get()))
            return static_cast<int>(c->_collectibleType);
    switch (r._ResourceType) {
        case ResourceType::Tree: return static_cast<int>(CollectibleType::Wood);
        case ResourceType::Berry: return static_cast<int>(CollectibleType::DragonFruit);
        case ResourceType::HayFarm: return static_cast<int>(CollectibleType::Hay);
    }
    return -1;
}

// A usable button with the preferred name wins wherever it stands; otherwise the first usable one
// in search order is taken. Hidden or disabled buttons are passed over even when the name fits, so
// the result may be null.
Button* FirstButton(SceneObject& root, std::string_view preferred) {
    Button* first = nullptr;
    for (Button* b : root.GetComponentsInChildren<Button>()) {
        if (!b->GetSceneObject().ActiveInHierarchy() || !b->IsInteractable()) continue;
        if (b->GetSceneObject().GetName() == preferred) return b;
        if (!first) first = b;
    }
    return first;
}

}  // namespace

Sight Look(const Engine& engine) {
    Sight s;
    s.time = engine.GetTime().time;
    PlayerController* player = engine.FindObjectOfType<PlayerController>();
    if (player) s.player = Feet(player->GetSceneObject().GetTransform().Position());
    if (UIManager* ui = engine.FindObjectOfType<UIManager>()) {
        // The position in the list is the kind's number, as the bot reads counters[kCoin]. It also
        // compares the whole list between looks to tell whether a task makes progress.
        for (int i = 0; i < ui->CounterCount(); ++i) s.counters.push_back(ui->Count(i));
        if (SceneObject* start = ui->startBattle.Get(); start && start->ActiveInHierarchy())
            s.fightButton = FirstButton(*start, "");
    }

    // Hidden pads are listed too, with visible false: the bot takes the town as done when every
    // listed pad is paid, so leaving them out could end the run early.
    for (Unlockable* pad : engine.FindObjectsOfType<Unlockable>(true)) {
        PadSight p;
        p.name = pad->GetSceneObject().GetName();
        p.at = Feet(ZoneCentre(*pad));
        p.reach = Reach(*pad);
        p.visible = Shown(*pad);
        p.paid = pad->isUnlock;
        // Open for payment means shown, unpaid, without a visible lock, and with its price canvas
        // showing if it has one.
        p.available = p.visible && !p.paid && !Shown(pad->lockCanvas) &&
                      (!pad->unlockableCanvas.Get() || Shown(pad->unlockableCanvas));
        for (const RequiredCollectible& r : pad->_UnlockRequirement.RequiredCollectibles)
            if (r.Qty > 0) p.price.emplace_back(static_cast<int>(r.CollectibleType), r.Qty);
        s.pads.push_back(std::move(p));
    }
    for (CollectibleLayout* pile : engine.FindObjectsOfType<CollectibleLayout>()) {
        // A station's tray is fed through its station, a shop's money pile is seen as a pile.
        if (pile->GetSceneObject().GetComponent<ResourceMaker>()) continue;
        bool hasTrigger = false;
        for (Collider* col : pile->GetSceneObject().GetComponents<Collider>())
            hasTrigger = hasTrigger || (col->isTrigger && col->IsEnabled());
        // A pile whose trigger is missing or switched off is left out, so the bot is not sent to
        // stand at it.
        if (!hasTrigger) continue;
        s.piles.push_back({Feet(ZoneCentre(*pile)), Reach(*pile), static_cast<int>(pile->_CollectibleType),
                           pile->ItemCount(), pile->maxCollectibles, pile->isPutCollectible});
    }
    for (Shop* shop : engine.FindObjectsOfType<Shop>()) {
        ShopSight sh;
        sh.at = Feet(ZoneCentre(*shop));
        sh.reach = Reach(*shop);
        for (const ShopItem& item : shop->_ShopItems)
            if (item.isUnlock)
                sh.stands.push_back({static_cast<int>(item._ShopItemData.collectibleType), item._ShopItemData.qty,
                                     item._ShopItemData.maxQty});
        // Locked stands were skipped above, so a shop with none open is dropped whole.
        if (!sh.stands.empty()) s.shops.push_back(std::move(sh));
    }
    for (ResourceMaker* m : engine.FindObjectsOfType<ResourceMaker>()) {
        StationSight st;
        st.at = Feet(ZoneCentre(*m));
        st.reach = Reach(*m);
        st.input = static_cast<int>(m->_CollectibleType);
        st.output = static_cast<int>(m->_ProcessCollectibleType);
        // At least 1, because Decide feeds a station when the spare goods are not below need: with
        // a need of 0, holding nothing would pass that test.
        st.need = std::max(1, m->requireCollectible);
        if (const CollectibleLayout* tray = m->_CollectibleLayout.Get()) {
            st.trayItems = tray->ItemCount();
            st.trayCapacity = tray->maxCollectibles;
        }
        s.stations.push_back(st);
    }
    for (Resource* r : engine.FindObjectsOfType<Resource>()) {
        const Collider* c = r->_collider.Get();
        // A cut resource vanishes from the list, which is how TaskDone learns that the cutting is
        // over. One without a collider still counts as standing.
        if (r->isCutted || (c && !c->IsEnabled())) continue;
        if (const int kind = DroppedKind(*r); kind >= 0) s.resources.push_back({Feet(r->GetSceneObject().GetTransform().Position()), kind});
    }
    for (Collectible* item : engine.FindObjectsOfType<Collectible>()) {
        const Collider* c = item->_collider.Get();
        // Here a missing collider rules the item out, and so does a parent: only goods lying free
        // in the scene count as loose.
        if (item->isTriggered || !c || !c->IsEnabled() || item->GetSceneObject().GetTransform().Parent()) continue;
        s.loose.emplace_back(Feet(item->GetSceneObject().GetTransform().Position()),
                             static_cast<int>(item->_collectibleType));
    }

    // The battle: the arena shown, the cowboys on the other side, the result panels.
    LevelController* levels = engine.FindObjectOfType<LevelController>(true);
    if (levels) {
        s.level = LevelController::LevelIndex;
        s.totalLevels = LevelController::TotalLevels;
        s.inBattle = levels->battle.Get() && levels->battle.Get()->ActiveInHierarchy();
    }
    for (Cowboy* c : engine.FindObjectsOfType<Cowboy>()) {
        // The player's cowboy is kept out of the allies, since DecideBattle falls back or holds
        // off only when there are others to fight in his place.
        if (dynamic_cast<PlayerCowboy*>(c)) {
            s.playerDead = c->isDead;
            // Without a maximum there is nothing to divide by; full health keeps the bot from
            // falling back.
            s.playerHealth = c->maxHealth > 0 ? c->currentHealth / c->maxHealth : 1.f;
            continue;
        }
        // Allies must also be in the battle, or the bot would wait for some who are not taking
        // part; enemies need only be alive.
        if (c->_Team == Team::Ally && !c->isDead && c->isBattle)
            s.allies.push_back(Feet(c->GetSceneObject().GetTransform().Position()));
        if (c->_Team == Team::Enemy && !c->isDead)
            s.enemies.push_back(Feet(c->GetSceneObject().GetTransform().Position()));
    }
    for (SwitchBattleZone* zone : engine.FindObjectsOfType<SwitchBattleZone>()) {
        s.battleEntrance = Feet(ZoneCentre(*zone));
        s.hasBattleEntrance = true;
        if (SceneObject* b = zone->button.Get(); b && b->ActiveInHierarchy()) s.battleButton = FirstButton(*b, "");
    }
    if (GameController* gc = engine.FindObjectOfType<GameController>(true)) {
        // The game-over panel comes second, so if both are shown its values stand and the battle
        // counts as lost.
        for (Canvas* panel : {gc->victoryPanel.Get(), gc->gameOverPanel.Get()}) {
            if (!panel || !Shown(*panel)) continue;
            s.resultShown = true;
            s.victory = panel == gc->victoryPanel.Get();
            s.resultButton = FirstButton(panel->GetSceneObject(), "Restart");
        }
    }
    return s;
}

}  // namespace gulch::app::autoplay
