#pragma once
// CoinManager: a money label with its own count and the coin animations of a
// victory. The town's money is the Coin counter of UIManager, not this count.
#include "frame/cached_behaviour.h"
#include "platform/core/math.h"

namespace gulch {

class Text;

class CoinManager : public Behaviour {
    GULCH_OBJECT(CoinManager, Behaviour)
public:
    Ref<Text> coinsText;
    Ref<Text> earnedCoinsText;
    Ref<Transform> destination;  // where flying money images end
    Ref<Transform> canvasUi;     // parent of flying money images
    int coins = 0;               // scene value at start; not saved

    static CoinManager* Instance() { return instance_.Get(); }

    // coinsText = coins as plain digits.
    void SetMoneyText();
    // coins += 5000 (a button).
    void AddMoney();
    // Counts 500 earned coins up while the coin flight plays, then adds them.
    void AddCoinsOnVictory();
    // A money image flies from the screen point of a world position to `destination`.
    void SpawnMoney(Vec3 worldPosition);
    // Adds amount, counting the text up over 0.5 s.
    void AddCoinsWithCounter(int amount);

    void Awake() override;

private:
    static inline Ref<CoinManager> instance_;
};

}  // namespace gulch
