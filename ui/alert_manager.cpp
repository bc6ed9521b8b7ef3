/*
 * Shows pooled text messages on an overlay canvas that is set up by the first message, not at
 * start. Each request passes through InitIfNeeded, takes an Alert from the pool and hands it the
 * text and timings; the alert then runs its own tween sequence and at the end gives itself back
 * through the manager's singleton. The pool's release callback hides it, and the next DoAnimation
 * restores position, opacity and active state.
 */
#include "ui/alert_manager.h"

#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace gulch {

GULCH_DEFINE(Alert) {
    t.Field("_lifeTime", &Alert::_lifeTime);
    t.Field("_delay", &Alert::_delay);
}

GULCH_DEFINE(AlertManager) {
    t.Op("Notify", &AlertManager::Notify);
}

void Alert::Awake() {
    CachedBehaviour::Awake();
    _startPos = GetTransform().LocalPosition();
    _cg = GetSceneObject().GetComponentInChildren<CanvasGroup>(true);
    _alertText = GetSceneObject().GetComponentInChildren<Text>(true);
}

void Alert::DoAnimation(std::string message, float lifeTime, float delay) {
    _lifeTime = lifeTime;
    _delay = delay;
    if (Text* label = _alertText.Get()) label->SetText(std::move(message));
    Transform& t = GetTransform();
    // The reset must come before the tween is built, because the target height is taken from the
    // current position: an alert reused where it ended, 100 units up, would otherwise aim for 200.
    t.SetLocalPosition(_startPos);
    if (CanvasGroup* cg = _cg.Get()) cg->SetAlpha(1.f);
    GetSceneObject().SetActive(true);

    Ref<Alert> self(this);
    auto sequence = tween::Tween::Sequence();
    sequence.AppendInterval(_delay);
    sequence.Append(tween::Tween::MoveAxis(t, 1, t.Position().y + 100.f, _lifeTime));
    // Join runs the fade alongside the rise, so the callback below comes after both: with the
    // timings of Notify, at 0.5 + 1 = 1.5 seconds.
    if (CanvasGroup* cg = _cg.Get())
        sequence.Join(tween::Tween::Member<&CanvasGroup::Alpha, &CanvasGroup::SetAlpha>(*cg, 0.f, _lifeTime));
    sequence.AppendCallback([self] {
        if (Alert* a = self.Get())
            if (AlertManager* m = AlertManager::Instance()) m->Return(*a);
    });
    sequence.SetUpdate(true).SetTarget(this);
}

bool AlertManager::InitIfNeeded() {
    if (_alertTemplate) return true;
    if (missingReported_) return false;
    Engine& engine = Engine::Get();
    SceneObject* templ = engine.FindTemplate(kTemplatePath);
    // The second name is tried only when nothing is found under the first; a template found there
    // without an Alert counts as missing.
    if (!templ) templ = engine.FindTemplate("AlertPrefab");
    Alert* alert = templ ? templ->GetComponent<Alert>() : nullptr;
    if (!alert) {
        // Once: every later message is dropped without another search or line.
        missingReported_ = true;
        log::Error("AlertManager: no alert template at '{}' (a template carrying an Alert); messages are not shown",
                   kTemplatePath);
        return false;
    }
    _alertTemplate = alert;
    Ref<AlertManager> self(this);
    AlertPool = ObjectPool<Alert>(
        [self]() -> Alert* {
            // The pool keeps this function for later calls, so manager and template are looked up
            // anew each time and a null is handed out if either is gone.
            AlertManager* m = self.Get();
            Alert* t = m ? m->_alertTemplate.Get() : nullptr;
            if (!t) return nullptr;
            SceneObject* copy = Engine::Get().Instantiate(t->GetSceneObject(), &m->GetTransform());
            return copy->GetComponent<Alert>();
        },
        {}, [](Alert& a) { a.GetSceneObject().SetActive(false); }, false, 10, 10000);

    // An overlay canvas of its own, drawn over the game's UI.
    SceneObject& me = GetSceneObject();
    if (int ui = LayerMask::NameToLayer("UI"); ui >= 0) me.SetLayer(ui);
    Canvas* canvas = me.GetComponent<Canvas>();
    if (!canvas) canvas = me.AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    // Raises a low order to 100 but keeps a higher one: 20 becomes 100, 250 stays.
    if (canvas->sortingOrder < 100) canvas->sortingOrder = 100;
    CanvasScaler* scaler = me.GetComponent<CanvasScaler>();
    if (!scaler) scaler = me.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vec2(1080.f, 1920.f);
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    return true;
}

void AlertManager::Notification(std::string alertMessage, float duration, float delay) {
    if (!InitIfNeeded()) return;
    if (Alert* alert = AlertPool.Get()) alert->DoAnimation(std::move(alertMessage), duration, delay);
}

}  // namespace gulch
