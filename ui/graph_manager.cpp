/*
 * Keeps a running average of the frame length and a total of play time, and rewrites the label
 * from both on every update. The two values are static, so all instances share them and Awake
 * starts them afresh. SaveTime writes the total to its record; Update does not, so time since the
 * last save exists only in memory.
 */
#include "ui/graph_manager.h"

#include "frame/constants.h"
#include "persistence/record_store.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"

#include <fmt/format.h>

#include <cmath>

namespace gulch {

GULCH_DEFINE(GraphManager) {
    t.Field("uiText", &GraphManager::uiText);
    t.Op("SaveTime", &GraphManager::SaveTime);
    t.Op("GameTimer", &GraphManager::GameTimer);
    t.Op("FramesPerSecond", &GraphManager::FramesPerSecond);
}

namespace {
std::string TimerId() { return RecordStore::Identifier(SaveNames::GameTimer); }
}  // namespace

std::string GraphManager::FrameRateText(float dt) {
    // Never "inf": a frame of no measured length shows 0.
    float fps = dt > 0.f && std::isfinite(dt) ? 1.f / dt : 0.f;
    return fmt::format("{:.0f} fps", fps);
}

std::string GraphManager::TimerText(double seconds) {
    // The negated comparison also catches NaN, which fails every comparison. Neither NaN nor
    // infinity may reach the integer conversion below.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    auto whole = static_cast<long long>(seconds);
    // 3725 seconds are 62 whole minutes and 5 seconds, shown as "02 : 05".
    return fmt::format("{:02d} : {:02d}", (whole / 60) % 60, whole % 60);
}

void GraphManager::Awake() {
    _deltaTime = 0.f;
    _gameTimer = 0.0;
    double stored = RecordStore::Load(TimerId(), 0.0);
    _gameTimer = std::isfinite(stored) && stored >= 0 ? stored : 0.0;
}

void GraphManager::Update() {
    const Time& time = Engine::Get().GetTime();
    // Moves a tenth of the way to the newest frame: from 0, a 0.02 s frame gives 0.002, so the
    // rate reads high at first and then settles.
    _deltaTime += (time.unscaledDeltaTime - _deltaTime) * 0.1f;
    _gameTimer += time.deltaTime;
    if (Text* label = uiText.Get()) label->SetText(FrameRateText(_deltaTime) + "\n" + TimerText(_gameTimer));
}

void GraphManager::SaveTime() { RecordStore::Save(TimerId(), _gameTimer); }

}  // namespace gulch
