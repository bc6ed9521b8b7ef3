#pragma once
// What a player sees of the game at one moment: the counters on screen, the unlock pads with
// their price labels, the piles, shops, stations and resources standing in the town, goods lying
// on the ground, the characters of a battle, the buttons and panels shown. The bot decides from
// this and nothing else; it never writes what it reads.
#include "platform/core/math.h"
#include "platform/scene/engine.h"

#include <string>
#include <utility>
#include <vector>

namespace gulch {
class Button;
}

namespace gulch::app::autoplay {

// A goods kind as the counters number them (0 is money).
inline constexpr int kCoin = 0;

struct PadSight {
    std::string name;                         // the pad's object name (its label's subject)
    Vec3 at{0.f};                             // centre of its trigger
    float reach = 0.5f;                       // how near its centre is surely inside it
    bool visible = false;                     // shown in the town now
    bool available = false;                   // visible, not paid, not showing "Locked"
    bool paid = false;
    std::vector<std::pair<int, int>> price;   // kind, amount still asked (what its labels show)
};

struct PileSight {
    Vec3 at{0.f};
    float reach = 0.5f;
    int kind = 0;
    int items = 0;
    int capacity = 0;
    bool put = false;  // takes goods from the player instead of handing them out
};

struct StandSight {
    int kind = 0;
    int qty = 0, max = 0;
};

struct ShopSight {
    Vec3 at{0.f};
    float reach = 0.5f;
    std::vector<StandSight> stands;  // the open ones
};

struct StationSight {
    Vec3 at{0.f};
    float reach = 0.5f;
    int input = 0, output = 0;
    int need = 1;                   // input items per output item
    int trayItems = 0, trayCapacity = 0;
};

struct ResourceSight {
    Vec3 at{0.f};
    int kind = 0;  // the goods its strokes drop
};

struct Sight {
    double time = 0;  // game seconds
    Vec3 player{0.f};
    std::vector<int> counters;
    std::vector<PadSight> pads;
    std::vector<PileSight> piles;
    std::vector<ShopSight> shops;
    std::vector<StationSight> stations;
    std::vector<ResourceSight> resources;  // standing, not felled
    std::vector<std::pair<Vec3, int>> loose;  // goods on the ground, waiting to be walked over
    // The battle.
    bool inBattle = false;
    std::vector<Vec3> enemies;  // alive
    bool playerDead = false;
    float playerHealth = 1;    // share of full health (the health bar over the cowboy)
    std::vector<Vec3> allies;  // alive, fighting on the player's side
    int level = 0, totalLevels = 0;
    Vec3 battleEntrance{0.f};
    bool hasBattleEntrance = false;
    // A button a player could tap now: the battle button shown at its zone, the result panel's.
    Button* battleButton = nullptr;
    Button* fightButton = nullptr;  // shown at the arena's start zone: the fight begins when tapped
    Button* resultButton = nullptr;
    bool resultShown = false;
    bool victory = false;

    int Held(int kind) const { return kind >= 0 && kind < int(counters.size()) ? counters[kind] : 0; }
};

Sight Look(const Engine& engine);

}  // namespace gulch::app::autoplay
