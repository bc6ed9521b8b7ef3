#pragma once
// Tutorial: the guide arrow at the player's feet. It points at the current
// step's destination and moves on when the player holds more than the step's
// count of its goods (the gathering check) or when another part of the game
// reports the step done (ChangeDestination). Progress is stored at once in the
// preference keys "DestinationCount", "IsTutorialComplete" and
// "IsShowTutorial", so a restart resumes at the same step; once every step is
// done the arrow stays hidden at every start.
#include "frame/cached_behaviour.h"
#include "goods/collectible_type.h"

#include <vector>

namespace gulch {

struct TutorialDestination {
    GULCH_RECORD(TutorialDestination)
    Ref<Transform> destination;  // where the arrow points; may be empty
    int count = 0;               // a gathering step ends when the player holds more than this
    CollectibleType _CollectibleType = CollectibleType::Wood;
};

class Tutorial : public CachedBehaviour {
    GULCH_OBJECT(Tutorial, CachedBehaviour)
public:
    std::vector<TutorialDestination> _TutorialDestinations;
    Ref<Transform> arrow;
    int destinationCount = 0;
    TutorialDestination currentTutorialDestination;
    int isTutorialComplete = 0;
    int IsShowTutorial = 0;
    // Shows the arrow with the gathering check at the first frame of an
    // unfinished tutorial (the scene's binding of ShowLine(true)).
    bool showOnStart = false;

    // Finishes the current step and goes to the next (the last one completes the tutorial).
    void ChangeDestination();
    // Finishes `step` and shows the arrow for the next one. A step reported
    // before the guide gets there (a pad paid early) is passed over when the
    // guide reaches it; one already passed changes nothing.
    void CompleteStep(int step);
    void HideLine();
    // Shows the arrow and, with isCheck, starts the gathering check. Nothing
    // once the tutorial is complete.
    void ShowLine(bool isCheck);

    bool IsComplete() const { return isTutorialComplete == 1; }
    int StepCount() const { return int(_TutorialDestinations.size()); }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    Routine GatheringCheck();
    void SetArrowActive(bool on);
    RoutineHandle check_;
    std::vector<int> doneAhead_;  // steps reported done before the guide reached them
};

}  // namespace gulch
