#pragma once
// The finished town at its busiest, built the way a player's save gets there:
//   - a save with every unlock pad paid (each pad's price record at nothing,
//     its celebration still to run, as a save taken the moment the last coin
//     landed leaves it) and the train due; the town is loaded from that save,
//     so every building, worker, hand, deputy and horse comes out through the
//     game's own unlock paths;
//   - the hotel upgraded to 60 customers, who line up, buy and roam;
//   - the player standing at the wood wagon with more wood than its order, so
//     the train is loading every frame;
//   - 3,000 goods items: most lying in the town's own piles (each pile's
//     capacity raised to hold its share), the rest hopping through the air
//     for ever.
// Everything lives in a fresh data folder of its own, removed afterwards.
#include "app/game.h"

#include <memory>
#include <string>

namespace gulch::bench {

struct BusiestCounts {
    int customers = 60;
    int goods = 3000;   // lying plus flying
    int flying = 300;
    int warmupSeconds = 40;  // trips under way, queues full, sales made
};

// What the fixture reached, to put next to the figures: a busiest town that
// is not busy measures nothing.
struct BusiestCensus {
    int pads = 0, padsPaid = 0;
    int customers = 0, workers = 0, helpers = 0, allies = 0;
    int itemsLying = 0, itemsFlying = 0;
    int piles = 0;
    bool trainLoading = false;
};

class BusiestTown {
public:
    explicit BusiestTown(BusiestCounts counts = {});
    ~BusiestTown();
    BusiestTown(const BusiestTown&) = delete;
    BusiestTown& operator=(const BusiestTown&) = delete;

    // The game's settings for this town's data folder.
    app::GameConfig Config() const;
    // Writes the every-pad-paid save into the data folder (once; a game of its own is made for
    // it and gone again, so call it before making the game to build in). False with a
    // message when the town cannot be read.
    bool PrepareSave(std::string& error);
    // Loads the town from the prepared save into `game` (made with Config() after
    // PrepareSave) and brings it
    // to its busiest. False with a message when a part of it is missing.
    bool Build(app::Game& game, std::string& error);
    // Counts what is there now.
    BusiestCensus Census(app::Game& game) const;
    const std::string& DataFolder() const { return folder_; }

private:
    BusiestCounts counts_;
    std::string folder_;
    bool prepared_ = false;
};

}  // namespace gulch::bench
