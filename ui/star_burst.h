#pragma once
// StarBurst: a celebration effect for the UI. When its object is shown, each child (a star
// image) grows out of the object's centre, flies to the place it was laid out at, turns and
// fades out. With `repeat` the burst starts again after `pause` seconds, a steady shower of
// sparkles behind a reward; `spin` turns the object itself (degrees per second), for rays.
// Runs in real time, so a paused game still celebrates.
#include "platform/scene/scene_object.h"

#include <vector>

namespace gulch {

class StarBurst : public Behaviour {
    GULCH_OBJECT(StarBurst, Behaviour)
public:
    float seconds = 0.8f;  // one burst, from the centre to gone
    bool repeat = false;
    float pause = 0.4f;    // between bursts, with repeat
    float spin = 0.f;      // turning of the whole object, degrees per second

    // Starts a burst now (showing the object does it too).
    void Burst();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<Vec3> targets_;  // each child's laid-out local position
};

}  // namespace gulch
