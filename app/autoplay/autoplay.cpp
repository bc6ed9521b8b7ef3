#include "app/autoplay/autoplay.h"

#include "frame/manager.h"
#include "goods/collectible_type.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace gulch::app::autoplay {

namespace {

constexpr int kLookEvery = 6;            // frames between two looks (0.1 s at 60 frames a second)
constexpr double kSampleEvery = 10;      // game seconds between two balance samples
constexpr double kWalkTimeout = 40;      // seconds to reach a target before giving it up
constexpr double kBlockedFor = 60;       // seconds an unreachable target is left alone
constexpr double kIdleBeforeBattle = 120; // seconds without an unlock before a battle
constexpr double kRetryBattle = 180;     // seconds after a lost battle before the next
constexpr double kBattleDeadEnd = 60;    // seconds of a battle with nothing to fight or pick up
constexpr double kSettle = 1;           // seconds the scene takes to restore its save
constexpr float kCutDistance = 1.3f;     // metres from a resource's centre to stand and cut
constexpr float kGatherRadius = 7.f;     // metres around the player in which drops are picked up
constexpr float kFightRange = 5.f;       // metres: close enough to an enemy to stand and shoot
constexpr float kEnemySight = 6.f;       // metres an outlaw sees (docs/battle.md)
constexpr float kRetreatHealth = 0.35f;  // share of health below which the cowboy falls back

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

int Remaining(const PadSight& p, int kind) {
    for (auto [k, q] : p.price)
        if (k == kind) return q;
    return 0;
}

// What a pad asks, in coins' worth: goods count thrice, since they cost a trip to cut and carry.
int Cost(const PadSight& p) {
    int c = 0;
    for (auto [k, q] : p.price) c += k == kCoin ? q : 3 * q;
    return c;
}

std::string KindName(int kind) {
    const auto& names = reflect::EnumNames<CollectibleType>::names;
    return kind >= 0 && kind < int(names.size()) ? names[kind] : "kind " + std::to_string(kind);
}

const char* JobName(int j) {
    static const char* names[] = {"none", "pay", "collect", "sell", "feed", "cut", "gather", "idle", "enter battle", "fight", "tap"};
    return names[j];
}

}  // namespace

Bot::Bot(Engine& engine, Options options, std::ostream& out) : engine_(engine), options_(std::move(options)), out_(out) {
    if (!options_.logFile.empty()) {
        log_ = std::fopen(options_.logFile.c_str(), "w");
        if (!log_)
            out_ << "autoplay: the balance log " << options_.logFile << " cannot be written; playing without it\n";
        else
            Log("event,time,a,b,c");
    }
    startTime_ = engine_.GetTime().time;
}

Bot::~Bot() {
    if (log_) std::fclose(log_);
}

void Bot::Log(const std::string& line) {
    if (!log_) return;
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
}

std::string Bot::Clock(double t) const {
    const long s = std::lround(t - startTime_);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

bool Bot::BeforeFrame() {
    if (stopped_) return false;
    const double now = engine_.GetTime().time;
    if (frame_++ % kLookEvery == 0) {
        sight_ = Look(engine_);
        Observe(sight_);
        if (stopped_) {
            Input::Joystick().SetScripted(0, 0);
            return false;
        }
        if (now - startTime_ >= options_.minutes * 60) {
            Stop(false, "its time limit of " + std::to_string(std::lround(options_.minutes)) + " game minutes ran out");
            Input::Joystick().SetScripted(0, 0);
            return false;
        }
        if (task_.job == Job::None || TaskDone(sight_)) Decide(sight_);
    }
    Vec3 player = sight_.player;
    if (PlayerController* p = Manager::PlayerController()) {
        player = p->GetSceneObject().GetTransform().Position();
        player.y = 0;
    }
    const Vec2 stick = walker_.Steer(engine_, player, now);
    if (walker_.Arrived() && task_.arrived < 0 && task_.job != Job::None) task_.arrived = task_.lastProgress = now;
    Input::Joystick().SetScripted(stick.x, stick.y);
    return true;
}

void Bot::Stop(bool finished, std::string reason) {
    if (stopped_) return;
    stopped_ = true;
    finished_ = finished;
    reason_ = std::move(reason);
    Log("finish," + std::to_string(sight_.time - startTime_) + "," + (finished ? "1" : "0") + "," + std::to_string(unlocks_) + ",");
}

void Bot::Observe(const Sight& s) {
    // Coins earned: every rise of the counter (payments only ever lower it).
    if (!s.counters.empty()) {
        if (!firstLook_ && s.counters[kCoin] > lastCoins_) earned_ += s.counters[kCoin] - lastCoins_;
        lastCoins_ = s.counters[kCoin];
    }
    int total = 0, paid = 0;
    for (const PadSight& p : s.pads) total += 1, paid += p.paid;
    for (const PadSight& p : s.pads) {
        auto [it, added] = paid_.try_emplace(p.name, p.paid);
        // Pads restore what a save says in their first frames: that is where the bot starts.
        if (s.time - startTime_ < kSettle) it->second = p.paid;
        if (!added && p.paid && !it->second) {
            it->second = true;
            ++unlocks_;
            lastUnlockAt_ = s.time;
            out_ << "autoplay: " << Clock(s.time) << " unlocked " << p.name << " (unlock " << unlocks_ << "; " << paid
                 << " of " << total << " pads paid), coins " << s.Held(kCoin) << "\n"
                 << std::flush;
            Log("unlock," + std::to_string(s.time - startTime_) + "," + p.name + "," + std::to_string(unlocks_) + ",");
        }
    }
    firstLook_ = false;
    if (s.time >= nextSample_) {
        nextSample_ = s.time + kSampleEvery;
        Log("sample," + std::to_string(s.time - startTime_) + "," + std::to_string(s.Held(kCoin)) + "," +
            std::to_string(earned_) + "," + std::to_string(unlocks_));
    }

    // Battles: the first look at a result panel counts it once.
    if (s.resultShown && !resultSeen_) {
        resultSeen_ = true;
        const double took = battleStarted_ >= 0 ? s.time - battleStarted_ : 0;
        // A win advances the level index, except on the last level: count from the level fought.
        const int fought = (battleLevel_ >= 0 ? battleLevel_ : s.level) + 1;
        if (s.victory && fought >= s.totalLevels) lastLevelWon_ = true;
        out_ << "autoplay: " << Clock(s.time) << (s.victory ? " won" : " lost") << " battle level " << fought
             << " in " << std::lround(took) << " s\n"
             << std::flush;
        Log("battle," + std::to_string(s.time - startTime_) + "," + std::to_string(fought) + "," +
            std::to_string(took) + "," + (s.victory ? "won" : "lost"));
        if (!s.victory) nextBattleTry_ = s.time + kRetryBattle;
    }
    if (!s.resultShown) resultSeen_ = false;
    if (s.inBattle && battleStarted_ < 0) battleStarted_ = s.time, battleLevel_ = s.level;
    if (!s.inBattle && !s.resultShown) battleStarted_ = -1, battleLevel_ = -1, nothingInBattleSince_ = -1;

    const bool allPaid = total > 0 && paid == total;
    const bool battlesDone = s.totalLevels == 0 || !s.hasBattleEntrance || s.level >= s.totalLevels || lastLevelWon_;
    if (options_.playOn) return;
    if (options_.unlocks > 0 && (unlocks_ >= options_.unlocks || allPaid) && !s.inBattle) {
        Stop(true, unlocks_ >= options_.unlocks ? "its goal of " + std::to_string(options_.unlocks) + " unlocks reached"
                                                : "every pad paid before its goal of " + std::to_string(options_.unlocks) + " unlocks");
        return;
    }
    if (allPaid && battlesDone && !s.inBattle) {
        Stop(true, "every pad paid and every battle level won");
        return;
    }
    if (s.inBattle && !s.resultShown && s.enemies.empty()) {
        bool loot = false;
        for (const PileSight& p : s.piles) loot = loot || (!p.put && p.items > 0);
        for (const auto& l : s.loose) loot = loot || (Flat(l.first, s.player) < kGatherRadius && !Blocked(l.first, s.time));
        if (loot) nothingInBattleSince_ = -1;
        else if (nothingInBattleSince_ < 0) nothingInBattleSince_ = s.time;
        else if (s.time - nothingInBattleSince_ > kBattleDeadEnd)
            Stop(false, "battle level " + std::to_string(s.level + 1) + " showed nothing to fight or pick up for " +
                            std::to_string(std::lround(kBattleDeadEnd)) + " s: a dead end");
    }
}

const PadSight* Bot::TargetPad(const Sight& s) const {
    const PadSight* best = nullptr;
    for (const PadSight& p : s.pads) {
        if (!p.available || Blocked(p.at, s.time)) continue;
        if (!best || Cost(p) < Cost(*best) || (Cost(p) == Cost(*best) && Flat(p.at, s.player) < Flat(best->at, s.player)))
            best = &p;
    }
    return best;
}

// Goods kept back from the shops: what the next pad asks, and the input of what a station must
// make for it.
int Bot::Reserve(const Sight& s, int kind) const {
    if (kind == kCoin) return 0;
    const PadSight* p = TargetPad(s);
    if (!p) return 0;
    int keep = Remaining(*p, kind);
    for (const StationSight& st : s.stations)
        if (st.input == kind) keep += st.need * std::max(0, Remaining(*p, st.output) - s.Held(st.output));
    return keep;
}

bool Bot::Cuttable(const Sight& s, int kind) const {
    for (const ResourceSight& r : s.resources)
        if (r.kind == kind) return true;
    return false;
}

bool Bot::Blocked(Vec3 at, double now) const {
    for (const auto& [where, until] : blocked_)
        if (until > now && Flat(where, at) < 0.5f) return true;
    return false;
}

// Cuts the nearest standing resource that drops `kind`, or what a station turns into it.
bool Bot::CutFor(const Sight& s, int kind) {
    int want = kind;
    if (!Cuttable(s, want))
        for (const StationSight& st : s.stations)
            if (st.output == kind && Cuttable(s, st.input)) want = st.input;
    const ResourceSight* best = nullptr;
    for (const ResourceSight& r : s.resources)
        if (r.kind == want && !Blocked(r.at, s.time) && (!best || Flat(r.at, s.player) < Flat(best->at, s.player))) best = &r;
    if (!best) return false;
    Vec3 side = s.player - best->at;
    side.y = 0;
    const float len = glm::length(side);
    side = len > 1e-3f ? side / len : Vec3(0, 0, -1);
    Start(s, Job::Cut, best->at + side * kCutDistance, 0.35f, want);
    task_.object = best->at;
    return true;
}

void Bot::Start(const Sight& s, Job job, Vec3 at, float reach, int kind, std::string what) {
    task_ = {};
    task_.job = job;
    task_.at = task_.object = at;
    task_.reach = reach;
    task_.kind = kind;
    task_.what = std::move(what);
    task_.started = task_.lastProgress = s.time;
    walker_.WalkTo(engine_, s.player, at, reach);
    if (walker_.Arrived()) task_.arrived = s.time;
    // GULCH_AUTOPLAY_TRACE=1 lists every decision on stderr, for working on the bot;
    // GULCH_AUTOPLAY_TRACE=2 adds the fights' decisions, ten a second.
    static const char* traceLevel = std::getenv("GULCH_AUTOPLAY_TRACE");
    static const bool trace = traceLevel != nullptr, traceFights = trace && std::string(traceLevel) == "2";
    if (trace && (traceFights || (job != Job::Fight && job != Job::TapResult))) {
        std::fprintf(stderr, "autoplay trace %s: %s %s at (%.1f, %.1f) from (%.1f, %.1f)", Clock(s.time).c_str(),
                     JobName(static_cast<int>(job)), task_.what.c_str(), at.x, at.z, s.player.x, s.player.z);
        // A fight's line also tells how it goes: the cowboy's health and who is left standing.
        if (job == Job::Fight)
            std::fprintf(stderr, ", health %.0f%%, %zu outlaws, %zu allies", s.playerHealth * 100.f, s.enemies.size(),
                         s.allies.size());
        std::fputc('\n', stderr);
    }
}

bool Bot::TaskDone(const Sight& s) {
    Task& t = task_;
    const double now = s.time;
    // Progress is any counter moving: coins in, goods out, goods picked up.
    if (lastCounters_ != s.counters) {
        lastCounters_ = s.counters;
        t.lastProgress = now;
    }
    if (t.arrived < 0) {
        if (now - t.started > kWalkTimeout) {
            blocked_.emplace_back(t.object, now + kBlockedFor);
            return true;
        }
        // A target that went away on the way (a pile emptied by someone else) is dropped at once.
    }
    const double still = now - std::max(t.arrived, t.lastProgress);
    // Standing there long enough without anything moving: done. When nothing moved at all since
    // arriving the target does not take what the bot brings; it is left alone for a while.
    auto idleOut = [&](double seconds) {
        if (t.arrived < 0 || still <= seconds) return false;
        if (t.lastProgress <= t.arrived) blocked_.emplace_back(t.object, now + kBlockedFor / 2);
        return true;
    };
    switch (t.job) {
        case Job::None: return true;
        case Job::Pay: {
            for (const PadSight& p : s.pads)
                if (p.name == t.what) {
                    if (!p.available) return true;
                    bool canPay = false;
                    for (auto [k, q] : p.price) canPay = canPay || s.Held(k) > 0;
                    if (!canPay) return true;
                }
            return idleOut(3.5);
        }
        case Job::Collect: {
            for (const PileSight& p : s.piles)
                if (Flat(p.at, t.at) < 0.3f && p.items == 0) return t.arrived < 0 || still > 0.5;
            return idleOut(2.5);
        }
        case Job::Sell: {
            bool more = false;
            for (const ShopSight& sh : s.shops)
                if (Flat(sh.at, t.at) < 0.3f)
                    for (const StandSight& st : sh.stands) more = more || (st.qty < st.max && s.Held(st.kind) > Reserve(s, st.kind));
            return !more || idleOut(3);
        }
        case Job::Feed: {
            for (const StationSight& st : s.stations)
                if (Flat(st.at, t.at) < 0.3f && (st.trayItems >= st.trayCapacity || s.Held(st.input) <= Reserve(s, st.input)))
                    return true;
            return idleOut(3);
        }
        case Job::Cut: {
            bool standing = false;
            for (const ResourceSight& r : s.resources) standing = standing || (r.kind == t.kind && Flat(r.at, t.object) < 0.1f);
            if (!standing) return true;  // felled (or gone): pick up what it dropped next
            if (t.arrived >= 0 && now - t.arrived > 25) {
                blocked_.emplace_back(t.object, now + kBlockedFor);
                return true;
            }
            return false;
        }
        case Job::Gather:
            if (walker_.Arrived()) return true;
            if (now - t.started > 8) {
                blocked_.emplace_back(t.object, now + kBlockedFor);
                return true;
            }
            return false;
        case Job::Idle: return t.arrived >= 0 && now - t.arrived > 4;
        case Job::EnterBattle: return s.inBattle || s.battleButton || (t.arrived >= 0 && now - t.arrived > 5);
        case Job::Fight: return true;
        case Job::TapResult: return true;
    }
    return true;
}

void Bot::DecideBattle(const Sight& s) {
    if (s.fightButton && options_.tap && s.time >= nextFightTap_) {
        options_.tap(*s.fightButton);
        nextFightTap_ = s.time + 2;
    }
    if (s.playerDead) {
        walker_.WalkTo(engine_, s.player, s.player, 1.f);
        task_.job = Job::Fight;
        return;
    }
    const Vec3* enemy = nullptr;
    for (const Vec3& e : s.enemies)
        if (!enemy || Flat(e, s.player) < Flat(*enemy, s.player)) enemy = &e;
    if (enemy) {
        // Hurt: fall back behind the allies, out of the outlaws' sight, and come back later. Health
        // does not come back, so without allies to take over falling back only loses time.
        const Vec3 away = s.player - *enemy;
        if (s.playerHealth < kRetreatHealth && !s.allies.empty() && Flat(*enemy, s.player) < kEnemySight + 1) {
            const float len = std::max(0.1f, Flat(*enemy, s.player));
            Start(s, Job::Fight, s.player + away / len * (kEnemySight + 2 - len), 0.5f);
            return;
        }
        // Let the allies go first: the cowboy joins once one of them is near the enemy.
        bool alliesEngaged = s.allies.empty();
        for (const Vec3& a : s.allies) alliesEngaged = alliesEngaged || Flat(a, *enemy) < kEnemySight;
        if (!alliesEngaged && s.time - battleStarted_ < 12) {
            Start(s, Job::Fight, s.player, 10.f);
            return;
        }
        // Stand within shooting range of the nearest outlaw, on the side where the fewest others
        // can see him: the cowboy shoots while he stands.
        Vec3 best = *enemy;
        int fewest = std::numeric_limits<int>::max();
        for (int k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) * 6.2831853f / 12.f;
            const Vec3 spot = *enemy + Vec3(std::sin(a), 0, std::cos(a)) * (kFightRange - 0.7f);
            int seen = 0;
            for (const Vec3& e : s.enemies) seen += &e != enemy && Flat(e, spot) < kEnemySight;
            // Ties go to the spot nearest the cowboy, so he does not run round the outlaw.
            if (seen < fewest || (seen == fewest && Flat(spot, s.player) < Flat(best, s.player))) fewest = seen, best = spot;
        }
        if (Flat(*enemy, s.player) <= kFightRange && Flat(best, s.player) < 1.5f) Start(s, Job::Fight, s.player, 10.f);
        else Start(s, Job::Fight, best, 0.5f);
        return;
    }
    const PileSight* loot = nullptr;
    for (const PileSight& p : s.piles)
        if (!p.put && p.items > 0 && (!loot || Flat(p.at, s.player) < Flat(loot->at, s.player))) loot = &p;
    if (loot) {
        Start(s, Job::Collect, loot->at, loot->reach, loot->kind);
        return;
    }
    for (const auto& l : s.loose)
        if (Flat(l.first, s.player) < kGatherRadius && !Blocked(l.first, s.time)) {
            Start(s, Job::Gather, l.first, 0.3f);
            return;
        }
    Start(s, Job::Fight, s.player, 10.f);
}

void Bot::Decide(const Sight& s) {
    task_ = {};
    std::erase_if(blocked_, [&](const std::pair<Vec3, double>& b) { return b.second <= s.time; });
    if (s.resultShown) {
        // Give the panel a moment, as a player reads it, then tap its button (once: the fade and
        // the reload take a moment more).
        if (resultShownAt_ < 0) resultShownAt_ = s.time;
        if (s.resultButton && options_.tap && s.time - resultShownAt_ > 1.5 && s.time >= nextResultTap_) {
            options_.tap(*s.resultButton);
            nextResultTap_ = s.time + 3;
        }
        Start(s, Job::TapResult, s.player, 10.f);
        return;
    }
    resultShownAt_ = -1;
    if (s.inBattle) {
        DecideBattle(s);
        return;
    }
    const PadSight* pad = TargetPad(s);

    // 1. Pay the next pad as soon as everything it asks is held.
    if (pad) {
        bool affordable = true;
        for (auto [k, q] : pad->price) affordable = affordable && s.Held(k) >= q;
        if (affordable) {
            idleSince_ = -1;
            Start(s, Job::Pay, pad->at, pad->reach, -1, pad->name);
            return;
        }
    }
    const int coinsNeeded = pad ? std::max(0, Remaining(*pad, kCoin) - s.Held(kCoin)) : 0;

    // The battle, once the town leaves the bot waiting (or has no pad left to pay).
    auto battle = [&]() {
        const bool battlesLeft = s.hasBattleEntrance && s.totalLevels > 0 && s.level < s.totalLevels && !lastLevelWon_;
        if (!battlesLeft || !options_.battles || options_.unlocks > 0 || s.time < nextBattleTry_) return false;
        // With a pad still open, only once it has kept the bot waiting a while: a won level may
        // open what the town lacks.
        if (pad && s.time - std::max(lastUnlockAt_, startTime_) <= kIdleBeforeBattle) return false;
        if (s.battleButton && options_.tap) {
            options_.tap(*s.battleButton);
            nextBattleTry_ = s.time + 5;  // the fade takes a moment; do not tap twice
            Start(s, Job::EnterBattle, s.player, 10.f);
            return true;
        }
        Start(s, Job::EnterBattle, s.battleEntrance, 0.5f);
        return true;
    };
    if (battle()) return;

    // 2. Goods picked up where something was cut.
    const std::pair<Vec3, int>* drop = nullptr;
    for (const auto& l : s.loose)
        if (Flat(l.first, s.player) < kGatherRadius && !Blocked(l.first, s.time) && (!drop || Flat(l.first, s.player) < Flat(drop->first, s.player))) drop = &l;
    if (drop) {
        Start(s, Job::Gather, drop->first, 0.3f, drop->second);
        return;
    }

    // 3. Money waiting on a pile: worth the walk once it is a handful, full, or what the pad lacks.
    const PileSight* money = nullptr;
    float bestScore = 0;
    for (const PileSight& p : s.piles) {
        if (p.put || p.items <= 0 || Blocked(p.at, s.time)) continue;
        // Once the coins for the pad are held, only a full pile is worth the walk (it holds up the
        // shop's sales); the goods the pad still asks for come first.
        const bool worth = p.kind != kCoin || p.items >= p.capacity ||
                           (coinsNeeded > 0 && (p.items >= 5 || p.items >= coinsNeeded));
        if (!worth) continue;
        const float score = static_cast<float>(p.items) / (4.f + Flat(p.at, s.player));
        if (score > bestScore) bestScore = score, money = &p;
    }
    if (money) {
        idleSince_ = -1;
        Start(s, Job::Collect, money->at, money->reach, money->kind);
        return;
    }

    // 4. Goods held beyond what the pad asks go onto a shop's stand with room.
    const ShopSight* shop = nullptr;
    for (const ShopSight& sh : s.shops) {
        if (Blocked(sh.at, s.time)) continue;
        for (const StandSight& st : sh.stands)
            if (st.qty < st.max && s.Held(st.kind) > Reserve(s, st.kind) &&
                (!shop || Flat(sh.at, s.player) < Flat(shop->at, s.player)))
                shop = &sh;
    }
    if (shop) {
        idleSince_ = -1;
        Start(s, Job::Sell, shop->at, shop->reach);
        return;
    }

    // 5. Goods a station turns into something a stand sells or the pad asks for.
    for (const StationSight& st : s.stations) {
        if (Blocked(st.at, s.time) || st.trayItems + st.need > st.trayCapacity) continue;
        if (s.Held(st.input) - Reserve(s, st.input) < st.need) continue;
        bool wanted = pad && Remaining(*pad, st.output) > s.Held(st.output);
        for (const ShopSight& sh : s.shops)
            for (const StandSight& sd : sh.stands) wanted = wanted || sd.kind == st.output;
        if (!wanted) continue;
        idleSince_ = -1;
        Start(s, Job::Feed, st.at, st.reach, st.input);
        return;
    }

    // 6. Cut what the pad asks for.
    if (pad)
        for (auto [k, q] : pad->price)
            if (k != kCoin && s.Held(k) < q && CutFor(s, k)) {
                idleSince_ = -1;
                return;
            }

    // 7. Cut for the stand with the most room, so customers have something to buy.
    const StandSight* emptiest = nullptr;
    for (const ShopSight& sh : s.shops)
        for (const StandSight& st : sh.stands) {
            const int room = st.max - st.qty - std::max(0, s.Held(st.kind) - Reserve(s, st.kind));
            if (room >= 3 && (!emptiest || room > emptiest->max - emptiest->qty)) emptiest = &st;
        }
    if (emptiest && CutFor(s, emptiest->kind)) {
        idleSince_ = -1;
        return;
    }

    if (idleSince_ < 0) idleSince_ = s.time;
    if (battle()) return;

    // 8. Wait on the money pile that fills fastest (the largest), collecting as it comes.
    const PileSight* bank = nullptr;
    for (const PileSight& p : s.piles)
        if (!p.put && p.kind == kCoin && !Blocked(p.at, s.time) && (!bank || p.capacity > bank->capacity)) bank = &p;
    if (bank) {
        Start(s, Job::Idle, bank->at, bank->reach);
        return;
    }
    Start(s, Job::Idle, s.player, 10.f);
}

std::string Bot::Summary() const {
    int total = 0, paid = 0;
    for (const PadSight& p : sight_.pads) total += 1, paid += p.paid;
    std::string line = std::string("autoplay: ") + (finished_ ? "finished" : "not finished") + " after " + Clock(sight_.time) +
                       " of game time: " + (reason_.empty() ? std::string("still playing") : reason_) + "; " + std::to_string(paid) + " of " + std::to_string(total) +
                       " pads paid, " + std::to_string(unlocks_) + " unlocks, " + std::to_string(earned_) + " coins earned";
    if (sight_.totalLevels > 0 && lastLevelWon_) line += ", every battle level won";
    else if (sight_.totalLevels > 0)
        line += ", battle level " + std::to_string(sight_.level) + " of " + std::to_string(sight_.totalLevels) + " reached";
    if (!finished_)
        if (const PadSight* pad = TargetPad(sight_)) {
            line += "; next pad " + pad->name + " asks";
            for (auto [k, q] : pad->price) line += " " + std::to_string(q) + " " + KindName(k);
            line += " (doing: " + std::string(JobName(static_cast<int>(task_.job))) + ")";
        }
    return line;
}

}  // namespace gulch::app::autoplay
