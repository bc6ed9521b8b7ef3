#pragma once
// Alerts: short messages that stand still a moment, then float up while fading out.
// AlertManager is the scene's one alert canvas; any code shows a message with
// AlertManager::Instance()->Notification(message, duration, delay). Alerts run in real time,
// so a paused game still shows them.
#include "frame/cached_behaviour.h"
#include "frame/object_pool.h"
#include "frame/singleton.h"

#include <string>

namespace gulch {

class CanvasGroup;
class Text;

// One message on screen, pooled by the manager.
class Alert : public CachedBehaviour {
    GULCH_OBJECT(Alert, CachedBehaviour)
public:
    Ref<CanvasGroup> _cg;    // the alert's opacity (found on creation)
    Ref<Text> _alertText;    // first text label among its children (found on creation)
    float _lifeTime = 1.f;   // seconds of the float-up and fade
    float _delay = 0.5f;     // seconds it stands still first
    Vec3 _startPos{0.f};     // local position on creation; every showing starts there

    // Shows the message: `delay` seconds still, then up 100 units and out over `lifeTime`;
    // then it goes back to the manager's pool.
    void DoAnimation(std::string message, float lifeTime, float delay);

    void Awake() override;
};

class AlertManager : public Singleton<AlertManager> {
    GULCH_OBJECT(AlertManager, Singleton<AlertManager>)
public:
    // Where the alert template is looked for.
    static constexpr const char* kTemplatePath = "UI/AlertPrefab";

    Ref<Alert> _alertTemplate;   // loaded on first use
    ObjectPool<Alert> AlertPool; // made on first use

    // Shows a message; it stands still `delay` seconds, then floats and fades over `duration`.
    // Without an alert template the message is dropped (logged once).
    void Notification(std::string alertMessage, float duration, float delay);
    // The same with the usual timings (1 s, after 0.5 s), for scene bindings.
    void Notify(std::string alertMessage) { Notification(std::move(alertMessage), 1.f, 0.5f); }

    // Takes a finished alert back (hides it).
    void Return(Alert& alert) { AlertPool.Release(&alert); }

private:
    bool InitIfNeeded();
    bool missingReported_ = false;
};

}  // namespace gulch
