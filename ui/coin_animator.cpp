/*
 * Plays an effect in which copies of one image fly to a destination. OnAwake settles the canvas,
 * the spawn area and the object to copy, and records in configError_ whether AnimateCoins may
 * start. AnimateCoins then starts one of three routines built on the same two steps: SpawnCoin
 * makes a copy and adds it to inFlight_, and Fly launches it and takes it off the count, on
 * arrival or at once when there is no destination. Effects may overlap: each routine has its own
 * loop state, and inFlight_ sums them.
 */
#include "ui/coin_animator.h"

#include "frame/helper.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/hash_tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <vector>

namespace gulch {

GULCH_DEFINE(CoinAnimator) {
    t.Field("_coinSimulationType", &CoinAnimator::_coinSimulationType);
    t.Field("_destination", &CoinAnimator::_destination);
    t.Field("_origin", &CoinAnimator::_origin);
    t.Field("_useTemplate", &CoinAnimator::_useTemplate);
    t.Field("_coinImageTemplate", &CoinAnimator::_coinImageTemplate);
    t.Field("_coinSprite", &CoinAnimator::_coinSprite);
    t.Field("_useCustomArea", &CoinAnimator::_useCustomArea);
    t.Field("_canvas", &CoinAnimator::_canvas);
    t.Field("_customArea", &CoinAnimator::_customArea);
    t.Field("_useDefaultSize", &CoinAnimator::_useDefaultSize);
    t.Field("_shouldBeInsideTheArea", &CoinAnimator::_shouldBeInsideTheArea);
    t.Field("_size", &CoinAnimator::_size);
    t.Field("_shakeAmount", &CoinAnimator::_shakeAmount);
    t.Field("_amount", &CoinAnimator::_amount);
    t.Field("_delay", &CoinAnimator::_delay);
    t.Field("_timeToReachDestination", &CoinAnimator::_timeToReachDestination);
    t.Field("_ignoreTimeScale", &CoinAnimator::_ignoreTimeScale);
    t.Field("Width", &CoinAnimator::Width);
    t.Field("Height", &CoinAnimator::Height);
    t.Field("_coinImage", &CoinAnimator::_coinImage);
    t.Op("AnimateCoins", &CoinAnimator::AnimateCoins);
    t.Op("SpawnTimeDelay", &CoinAnimator::SpawnTimeDelay);
    t.Op("Delay", &CoinAnimator::Delay);
    t.Op("CoinsInFlight", &CoinAnimator::CoinsInFlight);
    t.Op("HasConfigurationError", &CoinAnimator::HasConfigurationError);
}

void CoinAnimator::OnAwake() {
    configError_ = false;
    if (!_useTemplate) {
        // An empty sprite is only logged; unlike the cases below it does not set configError_, so
        // the effect still runs.
        if (_coinSprite.empty()) log::Error("Coin Sprite is empty.");
    } else if (!_coinImageTemplate) {
        log::Error("Coin Image Prefab is null.");
        configError_ = true;
        SetEnabled(false);
    }
    if (_useCustomArea && !_customArea) {
        log::Error("You want to use custom area but the area field is empty.");
        configError_ = true;
        SetEnabled(false);
    } else if (!FindCanvasArea()) {
        configError_ = true;
    }
    // Built after the canvas is known: the image lives under it.
    if (!_useTemplate && _canvas) {
        SceneObject* image = Engine::Get().CreateObject("CoinImage", _canvas.Get());
        image->SetActive(false);
        auto* rect = image->AddComponent<RectTransform>();
        auto* img = image->AddComponent<Image>();
        img->sprite = _coinSprite;
        img->preserveAspect = true;
        img->raycastTarget = false;
        // The native size comes from the sprite, so the sprite has to be assigned before this.
        if (_useDefaultSize) img->SetNativeSize();
        else rect->SetSizeDelta(_size);
        rect->SetAnchoredPosition(Vec2(0.f));
        _coinImage = image;
        // FindCanvasArea makes this adjustment for template coins only. A built coin has to wait
        // until here, because with _useDefaultSize CoinSize reads the rect of the image just made.
        if (_shouldBeInsideTheArea) {
            Vec2 coin = CoinSize();
            Width -= coin.x / 2;
            Height -= coin.y / 2;
        }
    }
}

Vec2 CoinAnimator::CoinSize() const {
    if (_useDefaultSize)
        if (SceneObject* image = _coinImage.Get())
            if (auto* rect = image->GetComponent<RectTransform>()) return rect->Size();
    return _size;
}

// Sets Width and Height and, when _canvas is empty, fills it from a CanvasScaler on this object or
// else one in the scene. Fails only if neither exists. The custom area takes precedence over the
// reference resolution; a given canvas without a scaler and without a custom area leaves both
// values as they were set.
bool CoinAnimator::FindCanvasArea() {
    CanvasScaler* scaler = nullptr;
    if (!_canvas) {
        scaler = GetComponent<CanvasScaler>();
        if (!scaler) scaler = Engine::Get().FindObjectOfType<CanvasScaler>();
        if (!scaler) {
            log::Error("Please drag the main canvas of the scene to _canvas.");
            return false;
        }
        _canvas = &scaler->GetTransform();
    } else {
        scaler = _canvas->GetSceneObject().GetComponent<CanvasScaler>();
    }
    if (_useCustomArea && _customArea) {
        Vec2 size = _customArea->Size();
        Width = size.x;
        Height = size.y;
    } else if (scaler) {
        Width = scaler->referenceResolution.x;
        Height = scaler->referenceResolution.y;
    }
    if (_shouldBeInsideTheArea && _useTemplate) {
        Vec2 coin = CoinSize();
        Width -= coin.x / 2;
        Height -= coin.y / 2;
    }
    return true;
}

SceneObject* CoinAnimator::Template() const { return _useTemplate ? _coinImageTemplate.Get() : _coinImage.Get(); }

Transform* CoinAnimator::Parent() const {
    if (_useCustomArea && _customArea) return &_customArea->GetTransform();
    return _canvas.Get();
}

Vec2 CoinAnimator::RandomSpawnPoint() const {
    // Points lie around the parent's centre: an area of 1080 by 1920 gives x from -540 to 540 and
    // y from -960 to 960.
    return {random::Range(-Width / 2, Width / 2), random::Range(-Height / 2, Height / 2)};
}

void CoinAnimator::AnimateCoins() {
    // A missing template, area or canvas gives nothing to copy or nowhere to put it.
    if (configError_ || !Template() || !Parent()) return;
    switch (_coinSimulationType) {
        case CoinSimulationType::Linear: StartRoutine(Queue()); break;
        case CoinSimulationType::Crowd: StartRoutine(Crowd()); break;
        case CoinSimulationType::Both: StartRoutine(Mix()); break;
    }
}

SceneObject* CoinAnimator::SpawnCoin(Transform* parent) {
    SceneObject* original = Template();
    if (!original || !parent) return nullptr;
    SceneObject* coin = Engine::Get().Instantiate(*original, parent);
    coin->SetName("Coin");
    // The built image is kept inactive, so its copy has to be switched on.
    coin->SetActive(true);
    ++inFlight_;
    return coin;
}

void CoinAnimator::Fly(SceneObject* coin, float delay) {
    Transform* to = _destination.Get();
    if (!coin) return;
    // SpawnCoin has already counted this coin, so giving up must undo the count as well as destroy
    // the copy.
    if (!to) {
        --inFlight_;
        Engine::Get().Destroy(coin);
        return;
    }
    tween::hash::MoveArgs args;
    // The target is read once, at this call: a destination that moves afterwards is not followed.
    args.position = to->Position();
    args.time = _timeToReachDestination;
    args.delay = delay;
    args.easetype = Ease::Linear;
    args.ignoretimescale = _ignoreTimeScale;
    Ref<Transform> destination = _destination;
    args.oncomplete = [this, coin, destination] {
        --inFlight_;
        Engine::Get().Destroy(coin);
        // The destination is looked up again on arrival, as it may have gone during the flight.
        // With the defaults the shake lasts 0.2 / 10 = 0.02 seconds.
        if (Transform* d = destination.Get()) tween::hash::ShakeScale(*d, _shakeAmount, ShakeTime());
    };
    tween::hash::MoveTo(coin->GetTransform(), args);
}

Routine CoinAnimator::Queue() {
    // The pause is read once per effect, while _amount is read again on every pass. With the
    // defaults coins leave at 0, 0.2 and so on up to 1.8 seconds, and the last arrives at about 2.
    const float wait = _delay;
    Transform* parent = Parent();
    for (int i = 0; i < _amount; ++i) {
        SceneObject* coin = SpawnCoin(parent);
        if (!coin) co_return;
        if (Transform* origin = _origin.Get()) coin->GetTransform().SetPosition(origin->Position());
        Fly(coin, 0.f);
        co_await Helper::WaitFor(wait);
    }
}

Routine CoinAnimator::Crowd() {
    const float wait = _delay;
    Transform* parent = Parent();
    std::vector<Ref<SceneObject>> coins;
    // A negative amount cast straight to size_t would become a huge number and make reserve throw.
    coins.reserve(std::size_t(std::max(_amount, 0)));
    for (int i = 0; i < _amount; ++i) {
        SceneObject* coin = SpawnCoin(parent);
        if (!coin) co_return;
        if (auto* rect = coin->GetComponent<RectTransform>()) rect->SetAnchoredPosition(RandomSpawnPoint());
        coins.push_back(coin);
        co_await Helper::WaitFor(wait);
    }
    // With the defaults the crowd gathers for 10 × 0.2 = 2 seconds, rests for 1 and flies for 0.2,
    // which makes the 3.2 seconds that Delay() returns.
    co_await Helper::WaitFor(1.f);
    // Refs are kept because a coin may be destroyed during the waits; such a coin is skipped.
    for (const Ref<SceneObject>& c : coins)
        if (SceneObject* coin = c.Get()) Fly(coin, 0.f);
}

Routine CoinAnimator::Mix() {
    const float wait = _delay;
    Transform* parent = Parent();
    for (int i = 0; i < _amount; ++i) {
        SceneObject* coin = SpawnCoin(parent);
        if (!coin) co_return;
        if (auto* rect = coin->GetComponent<RectTransform>()) rect->SetAnchoredPosition(RandomSpawnPoint());
        // Each coin rests for one pause before it flies, so it sets off about when the next one
        // appears. With the defaults the last coin spawns at 1.8 seconds and arrives at about 2.2.
        Fly(coin, wait);
        co_await Helper::WaitFor(wait);
    }
}

}  // namespace gulch
