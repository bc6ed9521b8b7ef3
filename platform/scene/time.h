#pragma once
// Frame time. Inside a physics step DeltaTime() is the fixed step.
#include <cstdint>

namespace gulch {

struct Time {
    double time = 0;           // scaled seconds since start
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;       // this frame, scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int maxStepsPerFrame = 8;  // physics steps beyond this are dropped, so a stall can't snowball
    int targetFrameRate = -1;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;

    float DeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace gulch
