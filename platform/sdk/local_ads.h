#pragma once
// LocalAds: a stand-in for the mobile ads SDK with its operations and failure modes, and no
// network. Loads complete after a configured number of game seconds (or fail when configured
// to); a shown interstitial or rewarded ad is a full-screen overlay, drawn by the window layer
// from Overlay(), that closes by itself after a few game seconds or through Close(). Like the
// real SDK, every callback arrives on another thread: handlers should only set flags.
// Calls are safe from any thread; time moves only through Update.
#include "platform/sdk/callback_thread.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace gulch::sdk {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdapterState { NotReady, Ready };
using AdapterStatusMap = std::map<std::string, AdapterState>;

struct AdReward {
    std::string type = "reward";
    double amount = 1;
};

struct LocalAdsConfig {
    AdapterStatusMap adapters{{"LocalAdapter", AdapterState::Ready}};  // reported by Initialise
    float loadSeconds = 1.f;                  // game seconds from Load to loaded
    std::array<bool, 3> failLoad{};           // per AdFormat: loads end in failure instead
    float failRate = 0.f;                     // [Limit: 0..1] chance that any load ends in failure
    std::uint64_t seed = 1;                   // draws of failRate: the same seed, the same failures
    float showSeconds = 5.f;                  // overlay length; a rewarded ad pays at its end
    AdReward reward;
};

// What the window layer draws while a full-screen ad is up.
struct AdOverlay {
    bool visible = false;
    AdFormat format = AdFormat::Interstitial;
    std::string title;
    float secondsLeft = 0;
};

struct AdCounters {
    int loadsStarted = 0, loadsFailed = 0, shows = 0, showFailures = 0, closes = 0, rewards = 0;
};

class LocalAds {
public:
    using InitCallback = std::function<void(const AdapterStatusMap&)>;
    using LoadCallback = std::function<void(bool ok, const std::string& error)>;

    explicit LocalAds(LocalAdsConfig config = {});
    ~LocalAds();  // delivers what is pending, then stops the callback thread
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    // Replaces the configuration; loads already under way keep their outcome.
    void SetConfig(LocalAdsConfig config);

    // Starts the SDK; `done` receives the adapter map. Loads before this fail.
    void Initialise(InitCallback done);
    bool IsInitialised() const;

    // Starts loading an ad of the format for the unit id, replacing any earlier ad of that
    // format; `done` (optional) reports the outcome. A loaded banner shows unless hidden.
    void Load(AdFormat format, const std::string& unitId, LoadCallback done = {});
    bool IsLoaded(AdFormat format) const;

    // Interstitial / rewarded: puts the loaded ad up as the overlay and consumes it. Banner:
    // shows the banner view. False, with a log line, when nothing is loaded or an overlay is up.
    bool Show(AdFormat format);

    // The overlay's close button: closes it early (a rewarded ad closed early pays nothing).
    void Close();

    // Advances game time: completes loads that are due and counts the overlay down.
    void Update(float dt);

    AdOverlay Overlay() const;

    void HideBanner();
    void DestroyBanner();                  // the banner view is gone until the next Load
    bool BannerVisible() const;            // loaded and not hidden

    // Handlers, run on the SDK's thread: an ad of the format closed; a rewarded ad paid.
    void SetOnClosed(AdFormat format, std::function<void()> handler);
    void SetOnEarnedReward(std::function<void(const AdReward&)> handler);

    AdCounters Counters() const;

    // Blocks until every callback raised so far has been delivered (tests, bots).
    void WaitForCallbacks();

private:
    enum class Slot { Empty, Loading, Loaded };
    struct FormatState {
        Slot slot = Slot::Empty;
        float timeLeft = 0;
        bool fails = false;
        std::string unitId;
        LoadCallback done;
    };
    void CloseLocked(bool finished);

    mutable std::mutex mutex_;
    LocalAdsConfig config_;
    bool initialised_ = false;
    std::array<FormatState, 3> formats_;
    AdOverlay overlay_;
    bool bannerHidden_ = false;
    std::array<std::function<void()>, 3> onClosed_;
    std::function<void(const AdReward&)> onReward_;
    AdCounters counters_;
    std::mt19937_64 failDraws_{1};
    CallbackThread callbacks_;  // last: joined first on destruction, while the state above lives
};

const char* AdFormatName(AdFormat format);

}  // namespace gulch::sdk
