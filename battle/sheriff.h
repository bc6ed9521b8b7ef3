#pragma once
// Sheriff: the office that hires allied cowboys. Its spawn pass (on its first
// frame, and 1 s after each upgrade) shows the halt positions, makes one per
// ally slot, waits 1 s and lets allies out of the door 0.5 s apart until it
// keeps `count`; each walks to its own halt position and turns to face north.
// An ally counts the moment it is copied, so passes that overlap never hire
// more than `count`.
//
// Upgrades of the office and of the stable are scheduled under each
// building's own tween id: one building's upgrade never cancels the other's
// pass, nor an unlock pad's fill.
#include "frame/cached_behaviour.h"
#include "platform/tween/tween_id.h"

#include <vector>

namespace gulch {

class AllyCowboy;

class Sheriff : public CachedBehaviour {
    GULCH_OBJECT(Sheriff, CachedBehaviour)
public:
    static constexpr float kPassDelay = 1.f;     // upgrade -> pass, pass -> first ally
    static constexpr float kAllyInterval = 0.5f; // between two allies
    static constexpr float kTurnSeconds = 0.35f;

    std::vector<Ref<AllyCowboy>> _AllyCowboys;  // hired so far, in that order
    std::vector<Ref<Transform>> haltPositions;  // ally n waits at haltPositions[n]
    int count = 0;                              // allies the office keeps
    Ref<AllyCowboy> cowboysTemplate;
    Ref<Transform> positionLayout;              // parent of the halt positions
    Ref<Transform> positionTemplate;            // the halt-position marker
    Ref<Transform> spawnPosition;               // the door
    Ref<Transform> allyParent;                  // where the allies live (empty: the scene's root)

    // Keeps `upgradeCount` more allies; the pass runs 1 s later.
    void UpgradeSheriff(int upgradeCount);
    // Makes the halt positions and, 1 s later, lets the missing allies out.
    void SpawnPosition();

    void Start() override;

private:
    Routine Pass();
    Routine Spawner();
    void SpawnAlly(std::size_t n);
    tween::TweenId UpgradeId() const;
};

}  // namespace gulch
