#pragma once
// GraphManager: the diagnostics label, a smoothed frame rate over the total play time
// ("12 : 05", minutes and seconds; hours are not shown). The play time counts scaled time,
// survives restarts through its record "GameTimer" and is kept in double precision (a float
// stops advancing after about six days of play).
#include "platform/scene/scene_object.h"

#include <string>

namespace gulch {

class Text;

class GraphManager : public Behaviour {
    GULCH_OBJECT(GraphManager, Behaviour)
public:
    static inline float _deltaTime = 0.f;   // smoothed frame duration, seconds
    static inline double _gameTimer = 0.0;  // total play time, seconds
    Ref<Text> uiText;                       // the label

    // Writes the play time to its record.
    void SaveTime();

    // "60 fps"; "0 fps" before any frame has been measured.
    static std::string FrameRateText(float smoothedDeltaTime);
    // "{0:00} : {1:00}": whole minutes and seconds of the time, each modulo 60.
    static std::string TimerText(double seconds);

    double GameTimer() const { return _gameTimer; }
    float FramesPerSecond() const { return _deltaTime > 0.f ? 1.f / _deltaTime : 0.f; }

    void Awake() override;
    void Update() override;
};

}  // namespace gulch
