#pragma once
// LootMoney: a pile of money a wave guards. Its trigger stays disabled until
// the wave's last enemy dies; then, while the player stands on it, its items
// fly into the player one at a time, faster and faster (0.1 s between items
// down to 0.001 s over 2 s). Leaving stops the flow; coming back resumes it
// from the item it stopped at, slow again.
//
// The pile counts as looted the moment its last item is taken, whether or
// not the player is still on it, and reports the money it held (the sum of
// its items' worth), once.
#include "platform/scene/component.h"

#include <vector>

namespace gulch {

class AudioSource;
class Collectible;

class LootMoney : public Behaviour {
    GULCH_OBJECT(LootMoney, Behaviour)
public:
    static constexpr float kSlowest = 0.1f;
    static constexpr float kFastest = 0.001f;
    static constexpr float kSpeedUpSeconds = 2.f;
    static constexpr float kFlightSeconds = 0.3f;

    std::vector<Ref<Collectible>> _Collectibles;  // taken from the end
    bool isCollected = false;    // the player is on the pile and collection runs
    bool isLooted = false;       // emptied and counted; never cleared
    RoutineHandle _OnCollectingMoney;
    float enumeratorTime = kSlowest;  // current pause between two items (the speed-up tween drives it)
    int CachedID = 0;                 // instance number, read on the first frame; id of the speed-up tween
    int totalCollectibles = 0;        // items on the first frame
    int totalValue = 0;               // money on the first frame
    Ref<AudioSource> _AudioSource;    // played for each item taken

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // Authoring: fills _Collectibles from the descendants, in hierarchy order.
    void Setup();

    int ItemCount() const { return static_cast<int>(_Collectibles.size()); }

private:
    Routine Collect();
    void TakeOne();
};

}  // namespace gulch
