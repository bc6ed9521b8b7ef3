#include "platform/sdk/local_social.h"

#include "platform/core/log.h"

namespace gulch::sdk {

void LocalSocial::Initialise(InitCallback onComplete, HiddenCallback onHidden) {
    onHidden_ = std::move(onHidden);
    bool fail = failInit_;
    callbacks_.Post([this, fail, onComplete = std::move(onComplete)] {
        // The flag is set before the completion runs, so the callback can query it.
        initialised_ = !fail;
        if (onComplete) onComplete();
    });
}

void LocalSocial::Activate() {
    if (!initialised_) {
        log::Warning("social: Activate ignored: the SDK is not initialised");
        return;
    }
    ++activations_;
}

void LocalSocial::SetGameHidden(bool hidden) {
    if (onHidden_) callbacks_.Post([h = onHidden_, hidden] { h(!hidden); });
}

}  // namespace gulch::sdk
