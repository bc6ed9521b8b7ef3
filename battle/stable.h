#pragma once
// Stable: raises horse allies, one at a time. A new horse walks from the door
// to the eating place, waits there until the hay pile beside the stable holds
// hay, eats one bundle while the slider fills (eatDuration), walks behind the
// stable and on to its halt position; 0.5 s after it left the eating place the
// next horse is let out, until the stable keeps `count`.
//
// A horse counts the moment it is let out, and only one is out at the eating
// place at a time, so passes that overlap (the first frame's and upgrades')
// never raise more than `count`. Fed horses take the halt positions in the
// order they reach the point behind the stable, counted per stable and per
// load, so they always stand on a marker however often the town reloads; the
// process-wide tally GameController::horsePosition still counts every fed horse.
#include "frame/cached_behaviour.h"
#include "platform/tween/tween_id.h"

#include <vector>

namespace gulch {

class CollectibleLayout;
class HorseAlly;
class Slider;

class Stable : public Behaviour {
    GULCH_OBJECT(Stable, Behaviour)
public:
    static constexpr float kPassDelay = 1.f;
    static constexpr float kNextHorseDelay = 0.5f;  // from leaving the eating place to the next horse
    static constexpr float kHayJumpSeconds = 0.5f;
    static constexpr float kTurnSeconds = 0.35f;

    std::vector<Ref<HorseAlly>> _horseAllies;   // fed, in that order
    std::vector<Ref<Transform>> haltPositions;  // markers the passes made (children of positionLayout)
    int count = 0;                              // horses the stable keeps
    Ref<HorseAlly> cowboysTemplate;             // horse with rider
    Ref<Transform> positionLayout;              // parent of the halt positions
    Ref<Transform> positionTemplate;            // the halt-position marker
    Ref<Transform> spawnPosition;               // the stable door
    Ref<CollectibleLayout> _collectibleLayout;  // the hay pile
    Ref<Transform> eatingPosition;              // where a new horse eats (its parent meanwhile)
    Ref<Transform> hayPosition;                 // where the bundle of hay lands
    Ref<Transform> behindPoint;                 // waypoint of a fed horse
    Ref<Slider> eatingSlider;                   // eating progress, shown while a horse eats
    float eatDuration = 2.f;                    // seconds per bundle
    Ref<Transform> allyParent;                  // where fed horses live (empty: the scene's root)

    void UpgradeSheriff(int upgradeCount);
    void SpawnPosition();

    // Horses let out since the scene loaded, fed or not.
    int SpawnedCount() const { return static_cast<int>(spawned_.size()); }
    // A horse is on its way to the eating place or eating.
    bool IsHorseOut() const { return horseOut_; }

    void Start() override;

private:
    Routine Pass();
    void LetHorseOut();
    Routine Eat(Ref<HorseAlly> horse);
    void GoToHaltPosition(Ref<HorseAlly> horse);
    tween::TweenId UpgradeId() const;
    std::vector<Ref<HorseAlly>> spawned_;
    bool horseOut_ = false;
    int nextHalt_ = 0;  // halt position of the next horse to reach behindPoint
};

}  // namespace gulch
