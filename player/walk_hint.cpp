/*
 * Measures how far the player has moved on the ground plane and switches off its own object at
 * walkDistance.
 */
#include "player/walk_hint.h"

#include "platform/scene/transform.h"

namespace gulch {

GULCH_DEFINE(WalkHint) {
    t.Field("player", &WalkHint::player);
    t.Field("walkDistance", &WalkHint::walkDistance);
    t.Field("_startPosition", &WalkHint::_startPosition);
    t.Field("_hasStart", &WalkHint::_hasStart);
}

void WalkHint::Start() {
    if (Transform* p = player.Get()) {
        _startPosition = p->Position();
        _hasStart = true;
    }
}

void WalkHint::Update() {
    Transform* p = player.Get();
    if (!p) return;
    // Without a player at Start, the walk is measured from the first frame that has one.
    if (!_hasStart) Start();
    Vec3 walked = p->Position() - _startPosition;
    walked.y = 0;
    if (glm::length(walked) >= walkDistance) GetSceneObject().SetActive(false);
}

}  // namespace gulch
