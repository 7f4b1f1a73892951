// Our own advertising SDK: banner views, interstitial and rewarded ads that show
// house-ad placeholders (no network). Shown ads appear in Snapshot(), which the front
// end draws and closes. Depends on the engine log only.
//
// Callback contract (every AdEvent below):
// - Callbacks are queued and delivered on the main thread from AdsSdk::Pump(now),
//   never inside the call that caused them and never in the same frame: an event
//   queued before or during Pump number n is delivered by Pump n+1 at the earliest.
// - Load results (loaded / failed to load) are due `loadLatency` seconds after the
//   Load call; opening, closed, failed to show and user earned reward are due
//   `showLatency` seconds after Show / Close (0: the next frame). The time base is
//   the `now` of the last Pump (unscaled seconds, so a paused game still gets its ads);
//   for calls made before the first Pump, the `now` of the first Pump.
// - Events due in the same Pump are delivered in due time, then call order. A rewarded
//   ad closed after it was watched to the end delivers user earned reward, then closed.
// - Nothing is delivered for an ad after its Destroy(). An interstitial or rewarded ad
//   stays alive while it is on screen or has callbacks pending, even when the game
//   dropped its last reference (so the close of a replaced ad is still reported).
//   A banner leaves the screen when it is destroyed or its last reference is dropped.
// - Whether a load succeeds is drawn at the Load call with probability `fillRate`
//   from a generator seeded with `seed`, so a run is repeatable.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

namespace detail {
struct AdsCore;
}

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;
    static const AdSize Banner;           // 320 x 50
    static const AdSize MediumRectangle;  // 300 x 250
};
inline constexpr AdSize AdSize::Banner{320, 50};
inline constexpr AdSize AdSize::MediumRectangle{300, 250};

// What to ask for. House ads ignore targeting; an empty request is the usual one.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct AdError {
    enum Code { Internal = 0, InvalidRequest = 1, NoFill = 3, NotReady = 4, AlreadyShowing = 5 };
    int code = Internal;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct InitializationStatus {
    bool ready = true;
    std::string description;
};

// A list of handlers. Handlers subscribed or removed while the event is being
// raised take effect at the next raise.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    int Subscribe(Handler handler) {
        handlers.emplace_back(nextId, std::move(handler));
        return nextId++;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers, [id](const auto& h) { return h.first == id; });
    }
    size_t Count() const { return handlers.size(); }
    // Called by the SDK when the event is delivered.
    void Raise(Args... args) const {
        auto copy = handlers;
        for (auto& [id, handler] : copy)
            if (handler) handler(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers;
    int nextId = 1;
};

struct AdsSettings {
    double loadLatency = 0.5;  // seconds from Load to its loaded / failed callback
    double showLatency = 0.0;  // seconds from Show / Close to their callbacks
    double fillRate = 1.0;     // probability that a load succeeds (0..1)
    uint64_t seed = 1;         // read when the SDK is made
    // Seconds after which an interstitial or rewarded ad on screen closes by itself
    // (headless runs and bots); 0 leaves closing to the front end.
    double autoCloseAfter = 0.0;
    // A rewarded ad closed by itself counts as watched to the end.
    bool autoCloseEarnsReward = true;
    // What a rewarded ad gives when watched to the end.
    std::string rewardType = "coins";
    double rewardAmount = 10;
};

// One ad on screen, as the front end draws it: a house-ad placeholder.
struct AdView {
    uint64_t id = 0;
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    AdSize size;  // 0 x 0 for interstitial and rewarded ads: they cover the screen
    AdAnchor anchor = AdAnchor::Center;
    std::string title;
    bool rewardEarned = false;  // rewarded: watched to the end (CompleteRewarded)
};

class AdsSdk {
public:
    // Ad-unit identifiers that always serve test ads (marked "Test Ad" on screen).
    static constexpr const char* TestBannerAdUnitId = "ktqads-test/banner/0000000001";
    static constexpr const char* TestInterstitialAdUnitId = "ktqads-test/interstitial/0000000002";
    static constexpr const char* TestRewardedAdUnitId = "ktqads-test/rewarded/0000000003";

    explicit AdsSdk(AdsSettings settings = {});
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // Starts the SDK; `onComplete` is delivered from a later Pump. Loading before
    // Initialize is allowed: the first load initialises the SDK silently.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const;

    // Delivers the callbacks that are due and closes ads whose auto-close time has
    // come. `now`: unscaled seconds since the start of the run, never decreasing.
    // Called once per frame by the engine integration.
    void Pump(double now);
    size_t PendingCallbacks() const;

    // Front end: the ads on screen (visible, loaded banners and the full-screen ads
    // being shown), in the order they were created.
    std::vector<AdView> Snapshot() const;
    // Front end: the user closed full-screen ad `id`. Answers false for an ad that is
    // not on screen (or a banner).
    bool Close(uint64_t id);
    // Front end: the user watched rewarded ad `id` to the end; its Close then gives
    // the reward. Answers false when `id` is no rewarded ad on screen.
    bool CompleteRewarded(uint64_t id);

    AdsSettings& Settings();
    const AdsSettings& Settings() const;

    // Watches the SDK's traffic (the trace of a scripted run): every request the
    // game makes ("load", "show", "hide") and every callback as it is delivered
    // ("loaded", "failed_to_load", "opening", "failed_to_show", "earned_reward",
    // "closed"). nullptr removes it.
    using Observer = std::function<void(const char* what, AdKind kind, const std::string& adUnitId)>;
    void SetObserver(Observer observer);

    // The SDK of this thread; a default one owned by the thread when none was set.
    // The caller keeps ownership of what it sets.
    static AdsSdk& Current();
    static void SetCurrent(AdsSdk* sdk);

private:
    friend class AdObject;
    std::shared_ptr<detail::AdsCore> core;
};

// What every ad has. Ads are made through the Create functions below and shared;
// a call on an ad whose SDK is gone does nothing.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject();
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    uint64_t Id() const { return id; }
    AdKind Kind() const { return kind; }
    const std::string& AdUnitId() const { return adUnitId; }
    // True once the loaded callback has been delivered, until the ad is shown
    // (banners: until destroyed).
    bool IsLoaded() const;
    // Asks for an ad. An empty ad-unit id fails with InvalidRequest, no fill with
    // NoFill, a load while one is running with InvalidRequest.
    void Load(const AdRequest& request);
    // The ad stops: it leaves the screen and no callback of it is delivered.
    void Destroy();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;

protected:
    AdObject(AdKind kind, std::string adUnitId, AdSize size, AdAnchor anchor, AdsSdk& sdk);
    friend struct detail::AdsCore;
    std::weak_ptr<detail::AdsCore> core;
    uint64_t id = 0;
    AdKind kind;
    std::string adUnitId;
};

class BannerView : public AdObject {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdAnchor anchor,
                                              AdsSdk& sdk = AdsSdk::Current());
    // Shown banners appear on screen once loaded; Hide keeps the ad loaded.
    void Show();
    void Hide();
    bool IsVisible() const;

private:
    using AdObject::AdObject;
};

class InterstitialAd : public AdObject {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId,
                                                  AdsSdk& sdk = AdsSdk::Current());
    // Shows the loaded ad (it is then no longer loaded) and reports opening. Without
    // a loaded ad, or while another full-screen ad is up, nothing happens (a warning
    // is logged).
    void Show();

    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

private:
    using AdObject::AdObject;
};

class RewardedAd : public AdObject {
public:
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId, AdsSdk& sdk = AdsSdk::Current());
    // Shows the loaded ad and reports opening; without a loaded ad, or while another
    // full-screen ad is up, reports failed to show (NotReady / AlreadyShowing).
    void Show();

    AdEvent<> OnAdOpening;
    AdEvent<const AdError&> OnAdFailedToShow;
    AdEvent<const Reward&> OnUserEarnedReward;
    AdEvent<> OnAdClosed;

private:
    using AdObject::AdObject;
};

}  // namespace kit
