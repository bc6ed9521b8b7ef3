/*
 * Leads the player through a list of steps with an arrow that turns towards the current
 * destination. destinationCount is the index of the current step and is stored in the preferences
 * with the completion and visibility flags. Awake restores it, Start may show the arrow and begin
 * a routine that waits for a collectible count, and ChangeDestination advances, called by that
 * routine or from outside. Steps finished early wait in doneAhead_ until their turn comes.
 */
#include "flow/tutorial.h"

#include "frame/constants.h"
#include "frame/manager.h"
#include "persistence/player_prefs.h"

#include <algorithm>
#include <cmath>

namespace gulch {

GULCH_DEFINE(TutorialDestination) {
    t.Field("destination", &TutorialDestination::destination);
    t.Field("count", &TutorialDestination::count);
    t.Field("_CollectibleType", &TutorialDestination::_CollectibleType);
}

GULCH_DEFINE(Tutorial) {
    t.Field("_TutorialDestinations", &Tutorial::_TutorialDestinations);
    t.Field("arrow", &Tutorial::arrow);
    t.Field("destinationCount", &Tutorial::destinationCount);
    t.Field("currentTutorialDestination", &Tutorial::currentTutorialDestination);
    t.Field("isTutorialComplete", &Tutorial::isTutorialComplete);
    t.Field("IsShowTutorial", &Tutorial::IsShowTutorial);
    t.Field("showOnStart", &Tutorial::showOnStart);
    t.Op("ChangeDestination", &Tutorial::ChangeDestination);
    t.Op("CompleteStep", &Tutorial::CompleteStep);
    t.Op("HideLine", &Tutorial::HideLine);
    t.Op("ShowLine", &Tutorial::ShowLine);
    t.Op("IsComplete", &Tutorial::IsComplete);
}

namespace {
// The player's count of a kind, from the counters (a later floor), by their
// declared operation; 0 without counters.
int PlayerCount(CollectibleType kind) {
    Behaviour* counters = Manager::Find(Manager::Main::UIManager);
    if (!counters) return 0;
    const reflect::OpInfo* op = counters->Type().FindOp("Count");
    if (!op) return 0;
    reflect::Arg arg;
    arg.kind = reflect::Arg::Kind::Int;
    arg.i = IndexOf(kind);
    const reflect::Json result = op->invoke(static_cast<Object*>(counters), arg);
    return result.is_number_integer() ? result.get<int>() : 0;
}
}  // namespace

void Tutorial::SetArrowActive(bool on) {
    if (Transform* a = arrow.Get()) a->GetSceneObject().SetActive(on);
}

void Tutorial::Awake() {
    CachedBehaviour::Awake();
    isTutorialComplete = PlayerPrefs::GetInt(PlayerPrefsKey::IsTutorialComplete, 0);
    IsShowTutorial = PlayerPrefs::GetInt(PlayerPrefsKey::IsShowTutorial, 0);
    if (isTutorialComplete != 1) {
        // A stored step outside the steps (an edited key, a tutorial that lost
        // steps) is clamped: below 0 starts over, past the end counts as done.
        destinationCount = std::clamp(PlayerPrefs::GetInt(PlayerPrefsKey::DestinationCount, 0), 0, StepCount());
        // A count equal to StepCount() means no step is left: with four steps a stored 6 is
        // clamped to 4, fails this test and goes on to hide the arrow.
        if (destinationCount < StepCount()) {
            currentTutorialDestination = _TutorialDestinations[std::size_t(destinationCount)];
            return;
        }
    }
    SetArrowActive(false);
}

void Tutorial::Start() {
    if (showOnStart && !IsComplete() && destinationCount < StepCount()) ShowLine(true);
}

void Tutorial::LateUpdate() {
    Transform* a = arrow.Get();
    Transform* target = currentTutorialDestination.destination.Get();
    if (!a || !target) return;
    Vec3 d = target->Position() - a->Position();
    // Height is ignored, so the arrow turns about the vertical axis only.
    d.y = 0.f;
    // Standing on the destination gives no direction: keep the last heading.
    if (glm::length(d) < 0.00001f) return;
    // With x as the first argument the angle is measured from +z: a target along +z gives 0
    // degrees, one along +x gives 90.
    const float heading = glm::degrees(std::atan2(d.x, d.z));
    a->SetRotation(QuatFromEuler({0.f, heading, 0.f}));
}

void Tutorial::ChangeDestination() {
    if (IsComplete()) return;
    destinationCount += 1;
    PlayerPrefs::SetInt(PlayerPrefsKey::DestinationCount, destinationCount);
    // The arrow is hidden at each change of step; a caller that wants the next step shown calls
    // ShowLine afterwards, as CompleteStep does.
    HideLine();
    if (destinationCount >= StepCount()) {
        isTutorialComplete = 1;
        PlayerPrefs::SetInt(PlayerPrefsKey::IsTutorialComplete, 1);
        // No step is left for a waiting check to advance.
        StopRoutine(check_);
        return;
    }
    currentTutorialDestination = _TutorialDestinations[std::size_t(destinationCount)];
    // Passes over steps already done. With 2 and 3 noted, finishing step 1 moves to 2, which is
    // erased, then by recursion to 3, also erased, and ends at 4. If that ends the tutorial,
    // ShowLine returns without showing the arrow.
    if (std::erase(doneAhead_, destinationCount) > 0) {
        ChangeDestination();
        ShowLine(false);
    }
}

void Tutorial::CompleteStep(int step) {
    if (IsComplete() || step < destinationCount || step >= StepCount()) return;
    // Step 3 finished while 2 is current is noted once and does not move the arrow;
    // ChangeDestination consumes the note when the count reaches 3.
    if (step > destinationCount) {
        if (std::find(doneAhead_.begin(), doneAhead_.end(), step) == doneAhead_.end()) doneAhead_.push_back(step);
        return;
    }
    ChangeDestination();
    ShowLine(false);
}

void Tutorial::HideLine() {
    IsShowTutorial = 0;
    PlayerPrefs::SetInt(PlayerPrefsKey::IsShowTutorial, 0);
    SetArrowActive(false);
}

void Tutorial::ShowLine(bool isCheck) {
    // Paid pads replay their callbacks at every start: a finished tutorial stays hidden.
    if (IsComplete()) return;
    // One check at a time: two would advance two steps at the same count.
    if (isCheck && !check_) check_ = StartRoutine(GatheringCheck());
    IsShowTutorial = 1;
    PlayerPrefs::SetInt(PlayerPrefsKey::IsShowTutorial, 1);
    SetArrowActive(true);
}

Routine Tutorial::GatheringCheck() {
    co_await WaitUntil{[this] {
        // The count must be exceeded, not just reached: with a count of 5, the sixth item ends the
        // wait.
        return PlayerCount(currentTutorialDestination._CollectibleType) > currentTutorialDestination.count;
    }};
    // Cleared before ChangeDestination, which stops check_ after the last step and would otherwise
    // stop the very routine that is running. An empty handle also lets ShowLine start another
    // check.
    check_ = RoutineHandle{};
    HideLine();
    ChangeDestination();
    // Shows the arrow after the move from step 0 to step 1; at other counts it stays as
    // ChangeDestination left it.
    if (destinationCount == 1) ShowLine(false);
}

}  // namespace gulch
