#pragma once
// The autoplay bot: plays the game as a player would, through the joystick and taps on the
// buttons shown, deciding from what is on screen (app/autoplay/sight.h). It walks to the money
// piles, cuts what the shops and pads ask for, sells it at the shops, feeds the stations, pays
// the cheapest open pad as soon as it can, enters the battles once the town leaves it waiting
// and fights them by walking at the enemies and over the loot.
//
// It prints one progress line per unlock and per battle, and ends when every pad is paid and
// every battle level won (or, with a goal of N unlocks, after N of them or every pad), or when
// its game-time limit runs out. A balance log (CSV) records coins, unlocks and battles over time.
#include "app/autoplay/sight.h"
#include "app/autoplay/walker.h"

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

namespace gulch::app::autoplay {

struct Options {
    double minutes = 240;      // game minutes before it gives up [> 0]
    int unlocks = 0;           // 0: play to the end; N: done after N unlocks (or every pad)
    std::string logFile;       // balance log, CSV; empty: none
    bool battles = true;       // false: stays in the town
    bool playOn = false;       // true: keeps playing once finished, until the time limit (a soak)
    // Taps a button as a finger does (the game records taps through it); false when it refused.
    std::function<bool(Button&)> tap;
};

class Bot {
public:
    Bot(Engine& engine, Options options, std::ostream& out);
    ~Bot();

    // Looks, decides and sets the joystick for the frame about to step. False once the bot is
    // done (finished or out of time); the caller stops stepping then.
    bool BeforeFrame();
    bool Finished() const { return finished_; }
    // One line: how far it got and why it stopped.
    std::string Summary() const;
    int Unlocks() const { return unlocks_; }

private:
    enum class Job { None, Pay, Collect, Sell, Feed, Cut, Gather, Idle, EnterBattle, Fight, TapResult };
    struct Task {
        Job job = Job::None;
        Vec3 at{0.f};          // where to stand
        Vec3 object{0.f};      // what it is there for (a resource stands beside the spot)
        std::string what;      // pad name, for messages
        int kind = -1;
        float reach = 0.6f;
        double started = 0, arrived = -1, lastProgress = 0;
    };

    void Observe(const Sight& s);
    void Decide(const Sight& s);
    bool TaskDone(const Sight& s);
    void Start(const Sight& s, Job job, Vec3 at, float reach, int kind = -1, std::string what = {});
    void DecideBattle(const Sight& s);
    void Stop(bool finished, std::string reason);
    void Log(const std::string& line);
    std::string Clock(double t) const;

    const PadSight* TargetPad(const Sight& s) const;
    int Reserve(const Sight& s, int kind) const;
    bool Cuttable(const Sight& s, int kind) const;
    bool CutFor(const Sight& s, int kind);
    bool Blocked(Vec3 at, double now) const;

    Engine& engine_;
    Options options_;
    std::ostream& out_;
    std::FILE* log_ = nullptr;
    Walker walker_;
    Task task_;
    Sight sight_;
    long frame_ = 0;
    double startTime_ = 0;
    std::map<std::string, bool> paid_;  // pads by name, and whether the bot saw them paid
    bool firstLook_ = true;
    int unlocks_ = 0;
    int lastCoins_ = 0;
    long earned_ = 0;
    double nextSample_ = 0;
    double idleSince_ = -1;      // waiting with nothing to do since
    double lastUnlockAt_ = 0;
    double nextBattleTry_ = 0;
    double battleStarted_ = -1;
    int battleLevel_ = -1;        // the level index fought in the current battle
    bool lastLevelWon_ = false;   // the level index stays on the last level once it is won
    double nothingInBattleSince_ = -1;
    bool resultSeen_ = false;
    double resultShownAt_ = -1, nextResultTap_ = 0, nextFightTap_ = 0;
    std::vector<int> lastCounters_;
    std::vector<std::pair<Vec3, double>> blocked_;  // targets it could not reach, until when
    bool finished_ = false, stopped_ = false;
    std::string reason_;
};

}  // namespace gulch::app::autoplay
