#pragma once
// CoinAnimator: the reward effect. Coin images appear on the UI canvas and fly
// to a destination (the coin counter), one after another or all together, each
// arrival shaking the destination's scale. Three choreographies: a queue from
// an origin point (Linear), a crowd that gathers and then flies at once
// (Crowd), and a mix that spawns at random points and flies with a delay (Both).
// A configuration error is logged at creation and the animator then does nothing.
#include "frame/singleton.h"
#include "platform/core/math.h"

#include <string>

namespace gulch {

class RectTransform;

class CoinAnimator : public Singleton<CoinAnimator> {
    GULCH_OBJECT(CoinAnimator, Singleton<CoinAnimator>)
public:
    enum class CoinSimulationType : std::int32_t { Linear = 0, Crowd = 1, Both = 2 };

    CoinSimulationType _coinSimulationType = CoinSimulationType::Crowd;
    Ref<Transform> _destination;
    Ref<Transform> _origin;
    bool _useTemplate = false;
    Ref<SceneObject> _coinImageTemplate;
    std::string _coinSprite;
    bool _useCustomArea = false;
    Ref<Transform> _canvas;  // found on creation when empty
    Ref<RectTransform> _customArea;
    bool _useDefaultSize = false;
    bool _shouldBeInsideTheArea = false;
    Vec2 _size{0.f};
    Vec3 _shakeAmount{0.125f, 0.125f, 0.f};
    int _amount = 10;                      // coins per effect [>= 0]
    float _delay = 0.2f;                   // seconds between two coins
    float _timeToReachDestination = 0.2f;  // flight time of one coin, seconds
    bool _ignoreTimeScale = false;
    float Width = 0.f, Height = 0.f;       // spawn area, computed on creation
    Ref<SceneObject> _coinImage;           // the built coin image (inactive)

    // Starts one effect (nothing after a configuration error).
    void AnimateCoins();
    // _delay × _amount: the time to release all coins.
    float SpawnTimeDelay() const { return _delay * float(_amount); }
    // _timeToReachDestination + _delay × _amount + 1: the last coin of a crowd has arrived.
    float Delay() const { return _timeToReachDestination + _delay * float(_amount) + 1.f; }
    float GetWidth() const { return Width; }
    float GetHeight() const { return Height; }
    // Seconds each arrival shakes the destination.
    float ShakeTime() const { return _amount > 0 ? _delay / float(_amount) : 0.f; }
    // Coin images alive now (spawned, not yet arrived).
    int CoinsInFlight() const { return inFlight_; }
    bool HasConfigurationError() const { return configError_; }

    void OnAwake() override;

private:
    Routine Queue();
    Routine Crowd();
    Routine Mix();
    bool FindCanvasArea();
    SceneObject* SpawnCoin(Transform* parent);
    void Fly(SceneObject* coin, float delay);
    Vec2 RandomSpawnPoint() const;
    Vec2 CoinSize() const;
    SceneObject* Template() const;
    Transform* Parent() const;
    bool configError_ = false;
    int inFlight_ = 0;
};

}  // namespace gulch

namespace gulch::reflect {
template <>
struct EnumNames<CoinAnimator::CoinSimulationType> {
    static constexpr std::array<const char*, 3> names{"Linear", "Crowd", "Both"};
};
}  // namespace gulch::reflect
