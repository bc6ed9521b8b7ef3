/*
 * Simulates an ad service with timers instead of a network. After Initialise, Load starts a
 * countdown for a format, Update brings it to loaded or failed, and Show turns a loaded
 * full-screen ad into the overlay, which ends by timeout or through Close. One mutex guards this
 * state, while the callbacks run on a separate worker without that lock, so they may call back
 * into this class. Time passes only through Update.
 */
#include "platform/sdk/local_ads.h"

#include "platform/core/log.h"

#include <cmath>

namespace gulch::sdk {
namespace {
// Frame times summed in floats drift; a countdown this close to zero is due.
constexpr float kDue = 1e-5f;
std::size_t Index(AdFormat f) { return static_cast<std::size_t>(f); }
}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

LocalAds::LocalAds(LocalAdsConfig config) : config_(std::move(config)), failDraws_(config_.seed) {}

// Lets queued callbacks finish while the members are still alive.
LocalAds::~LocalAds() { callbacks_.WaitIdle(); }

void LocalAds::SetConfig(LocalAdsConfig config) {
    std::lock_guard lock(mutex_);
    config_ = std::move(config);
    // Restarts the random sequence, so the same seed and the same order of loads fail alike. Loads
    // already counting down keep the time and outcome fixed when they started.
    failDraws_.seed(config_.seed);
}

void LocalAds::Initialise(InitCallback done) {
    AdapterStatusMap adapters;
    {
        std::lock_guard lock(mutex_);
        initialised_ = true;
        // Copied under the lock so that the callback never reads config_ from the worker thread.
        adapters = config_.adapters;
    }
    if (done) callbacks_.Post([done = std::move(done), adapters = std::move(adapters)] { done(adapters); });
}

bool LocalAds::IsInitialised() const {
    std::lock_guard lock(mutex_);
    return initialised_;
}

void LocalAds::Load(AdFormat format, const std::string& unitId, LoadCallback done) {
    std::lock_guard lock(mutex_);
    FormatState& f = formats_[Index(format)];
    ++counters_.loadsStarted;
    if (!initialised_) {
        ++counters_.loadsFailed;
        log::Warning("ads: {} load refused: the SDK is not initialised", AdFormatName(format));
        if (done) callbacks_.Post([done = std::move(done)] { done(false, "not initialised"); });
        return;
    }
    // Takes over the format's slot: an ad already loaded is given up, and a load still pending has
    // its countdown and callback replaced.
    f.slot = Slot::Loading;
    f.timeLeft = std::max(0.f, config_.loadSeconds);
    f.fails = config_.failLoad[Index(format)];
    if (config_.failRate > 0.f) {
        // Always drawn, so one format's setting does not shift the others' outcomes.
        double draw = std::uniform_real_distribution<double>(0.0, 1.0)(failDraws_);
        // At a rate of 0.25 a draw of 0.1 fails and 0.6 does not; a failure set for the format
        // holds whatever the draw.
        f.fails = f.fails || draw < config_.failRate;
    }
    f.unitId = unitId;
    f.done = std::move(done);
}

bool LocalAds::IsLoaded(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return formats_[Index(format)].slot == Slot::Loaded;
}

bool LocalAds::Show(AdFormat format) {
    std::lock_guard lock(mutex_);
    FormatState& f = formats_[Index(format)];
    if (format == AdFormat::Banner) {
        // A banner that is still loading may be shown: this only clears the hidden flag, and the
        // banner appears once its load succeeds. Unlike full-screen ads it keeps its slot.
        if (f.slot == Slot::Empty) {
            ++counters_.showFailures;
            log::Warning("ads: banner show refused: no banner view is loaded");
            return false;
        }
        bannerHidden_ = false;
        return true;
    }
    if (f.slot != Slot::Loaded || overlay_.visible) {
        ++counters_.showFailures;
        log::Warning("ads: {} show refused: {}", AdFormatName(format),
                     overlay_.visible ? "another ad is on screen" : "no ad is loaded");
        return false;
    }
    // A loaded full-screen ad serves one show; the next needs a new Load.
    f.slot = Slot::Empty;
    ++counters_.shows;
    overlay_.visible = true;
    overlay_.format = format;
    overlay_.title = format == AdFormat::Rewarded ? "Local rewarded ad" : "Local interstitial ad";
    if (!f.unitId.empty()) overlay_.title += " (" + f.unitId + ")";
    // Even with a length of 0 the overlay stays up until the next Update with a positive step.
    overlay_.secondsLeft = std::max(0.f, config_.showSeconds);
    return true;
}

void LocalAds::Close() {
    std::lock_guard lock(mutex_);
    // Closing early counts as unfinished, so a rewarded ad pays nothing.
    if (overlay_.visible) CloseLocked(false);
}

// The caller must hold mutex_. The format is saved first because resetting the overlay wipes it.
void LocalAds::CloseLocked(bool finished) {
    AdFormat format = overlay_.format;
    overlay_ = AdOverlay{};
    ++counters_.closes;
    // The reward comes before the close, as the real SDK orders them.
    if (finished && format == AdFormat::Rewarded) {
        ++counters_.rewards;
        // Handler and reward are captured by value, so replacing either later does not affect a
        // callback already queued. The single worker preserves the posting order.
        if (onReward_) callbacks_.Post([h = onReward_, r = config_.reward] { h(r); });
    }
    if (auto& h = onClosed_[Index(format)]) callbacks_.Post([h] { h(); });
}

void LocalAds::Update(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        FormatState& f = formats_[i];
        if (f.slot != Slot::Loading) continue;
        f.timeLeft -= dt;
        // A load of 1 second with steps of 0.25 is due on the fourth update. A load time of 0 also
        // completes here, not inside Load.
        if (f.timeLeft > kDue) continue;
        bool ok = !f.fails;
        f.slot = ok ? Slot::Loaded : Slot::Empty;
        // A newly loaded banner is visible without a Show call, even after an earlier HideBanner.
        if (i == Index(AdFormat::Banner) && ok) bannerHidden_ = false;
        if (!ok) {
            ++counters_.loadsFailed;
            log::Warning("ads: {} load failed (configured failure)", AdFormatName(static_cast<AdFormat>(i)));
        }
        if (f.done) {
            callbacks_.Post([done = std::move(f.done), ok] { done(ok, ok ? std::string() : "no fill"); });
            // A moved-from std::function has an unspecified value, so it is cleared explicitly.
            f.done = nullptr;
        }
    }
    if (overlay_.visible) {
        overlay_.secondsLeft -= dt;
        if (overlay_.secondsLeft <= kDue) CloseLocked(true);
    }
}

AdOverlay LocalAds::Overlay() const {
    std::lock_guard lock(mutex_);
    return overlay_;
}

void LocalAds::HideBanner() {
    std::lock_guard lock(mutex_);
    bannerHidden_ = true;
}

void LocalAds::DestroyBanner() {
    std::lock_guard lock(mutex_);
    // Replaces the whole state, so a load in progress is dropped along with its callback.
    formats_[Index(AdFormat::Banner)] = FormatState{};
}

bool LocalAds::BannerVisible() const {
    std::lock_guard lock(mutex_);
    return formats_[Index(AdFormat::Banner)].slot == Slot::Loaded && !bannerHidden_;
}

void LocalAds::SetOnClosed(AdFormat format, std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    onClosed_[Index(format)] = std::move(handler);
}

void LocalAds::SetOnEarnedReward(std::function<void(const AdReward&)> handler) {
    std::lock_guard lock(mutex_);
    onReward_ = std::move(handler);
}

AdCounters LocalAds::Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

// Waits only for callbacks already posted; a load still counting down needs further Update calls
// first.
void LocalAds::WaitForCallbacks() { callbacks_.WaitIdle(); }

}  // namespace gulch::sdk
