#pragma once
// LocalSocial: a stand-in for the social SDK (start-up, app activation, and the "game hidden"
// notice it sends while its own screens cover the game). Callbacks arrive on another thread.
#include "platform/sdk/callback_thread.h"

#include <atomic>
#include <functional>

namespace gulch::sdk {

class LocalSocial {
public:
    using InitCallback = std::function<void()>;
    // Receives true when the game is shown again, false while it is hidden.
    using HiddenCallback = std::function<void(bool gameShown)>;

    // Makes the next Initialise fail (IsInitialised stays false; the completion still runs).
    void SetFailInitialise(bool fail) { failInit_ = fail; }

    // Starts the SDK; `onComplete` runs when start-up ends, after which IsInitialised tells
    // whether it succeeded. `onHidden` is kept for SetGameHidden.
    void Initialise(InitCallback onComplete, HiddenCallback onHidden);
    bool IsInitialised() const { return initialised_; }

    // Reports the app as activated; ignored (logged) before a successful Initialise.
    void Activate();
    int Activations() const { return activations_; }

    // Stand-in for the SDK covering the game with its screens (hidden) and leaving (shown).
    void SetGameHidden(bool hidden);

    void WaitForCallbacks() { callbacks_.WaitIdle(); }

private:
    std::atomic<bool> failInit_{false};
    std::atomic<bool> initialised_{false};
    std::atomic<int> activations_{0};
    HiddenCallback onHidden_;
    CallbackThread callbacks_;
};

}  // namespace gulch::sdk
