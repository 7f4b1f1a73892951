// Advertising SDK: the callback queue, fill draws, the on-screen state of every ad
// and the snapshot the front end reads. Depends on the engine log.
#include "kits/ads/AdsSdk.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

#include "engine/Log.h"

namespace kit {

namespace detail {

// Keeps each ad as a record in a shared core and reports what happens to it through one queue of
// closures. The game's ad objects hold only a weak pointer to the core and an id, and look their
// record up again on each call, so a destroyed ad or a vanished SDK is simply not found. Load,
// Show and Close change the record at once and queue the callback. Pump, meant to run once per
// frame, advances the clock, runs the due closures and then closes full-screen ads whose time is
// up.
struct AdRecord {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
    AdSize size;
    AdAnchor anchor = AdAnchor::Center;
    bool loading = false;
    bool loaded = false;
    bool visible = false;   // banner: shown by the game
    bool onScreen = false;  // interstitial / rewarded: being shown
    bool earned = false;    // rewarded: watched to the end
    bool destroyed = false;
    double shownAt = 0;
    std::shared_ptr<AdObject> keepAlive;  // a full-screen ad while it is on screen
};

// Owned by AdsSdk through a shared_ptr. Queued closures and records on screen hold ads strongly,
// while ads hold the core weakly; a strong pointer back would form a cycle that is never freed.
struct AdsCore {
    struct Pending {
        double latency = 0;
        double due = 0;
        bool dueKnown = false;  // false until the first Pump gives a time base
        uint64_t seq = 0;
        uint64_t pump = 0;  // Pumps done when it was queued
        std::function<void()> deliver;
    };

    explicit AdsCore(AdsSettings s) : settings(std::move(s)), rng(settings.seed) {}

    // Negative latencies count as 0. With the last Pump at 10.0 and a latency of 0.5 the event is
    // due at 10.5. Before the first Pump there is no time base, so the due time set here is
    // provisional and Pump replaces it.
    void Enqueue(double latency, std::function<void()> deliver) {
        Pending p;
        p.latency = std::max(0.0, latency);
        p.dueKnown = pumps > 0;
        p.due = now + p.latency;
        p.seq = nextSeq++;
        // Pump raises the counter before comparing, so an event queued during Pump 3 carries 3,
        // fails 3 < 3 and waits for Pump 4 even with latency 0.
        p.pump = pumps;
        p.deliver = std::move(deliver);
        queue.push_back(std::move(p));
    }

    // A uniform draw in [0, 1) from the top 53 bits: the same on every platform.
    bool DrawFill() {
        double u = double(rng() >> 11) * (1.0 / 9007199254740992.0);
        // The draw stays below 1, so the strict comparison makes a rate of 1 fill every time and a
        // rate of 0 never.
        return u < settings.fillRate;
    }

    // A destroyed ad counts as absent although its record stays in the map until the ad object
    // dies. Look the record up again after running game code, since a handler may have destroyed
    // the ad.
    AdRecord* Find(uint64_t id) {
        auto it = ads.find(id);
        return it == ads.end() || it->second.destroyed ? nullptr : &it->second;
    }

    bool FullScreenShowing() const {
        for (const auto& [id, r] : ads)
            if (r.onScreen && !r.destroyed) return true;
        return false;
    }

    bool Close(uint64_t id);

    void Note(const char* what, AdKind kind, const std::string& unit) const {
        if (observer) observer(what, kind, unit);
    }

    AdsSettings settings;
    AdsSdk::Observer observer;
    std::mt19937_64 rng;
    double now = 0;
    uint64_t pumps = 0;
    uint64_t nextSeq = 1;
    uint64_t nextId = 1;
    bool initialized = false;
    // Ordered by id, and ids only grow, so iteration follows creation order, which Snapshot relies
    // on. Adding an ad does not move the other records, so pointers to them stay valid until they
    // are erased.
    std::map<uint64_t, AdRecord> ads;
    std::vector<Pending> queue;
};

}  // namespace detail

namespace {
// Not owned. While set, it takes precedence over the thread's default SDK.
thread_local AdsSdk* current = nullptr;
thread_local std::unique_ptr<AdsSdk> ownedDefault;

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsTestUnit(const std::string& unit) { return unit.rfind("ktqads-test/", 0) == 0; }

const char* KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "Banner";
        case AdKind::Interstitial: return "Interstitial";
        case AdKind::Rewarded: return "Rewarded";
    }
    return "Ad";
}
}  // namespace

// ---- AdsSdk ----

AdsSdk::AdsSdk(AdsSettings settings) : core(std::make_shared<detail::AdsCore>(std::move(settings))) {}

// Lets Current() fall back to the thread's default instead of returning a dangling reference.
AdsSdk::~AdsSdk() {
    if (current == this) current = nullptr;
}

void AdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // The closure sits in the core's own queue, so a strong pointer here would keep the core alive
    // through itself.
    std::weak_ptr<detail::AdsCore> weak = core;
    core->Enqueue(0, [weak, onComplete = std::move(onComplete)] {
        auto c = weak.lock();
        if (!c) return;
        c->initialized = true;
        if (onComplete) onComplete(InitializationStatus{true, "house ads ready"});
    });
}

bool AdsSdk::IsInitialized() const { return core->initialized; }

void AdsSdk::Pump(double now) {
    std::shared_ptr<detail::AdsCore> c = core;  // stays alive while handlers run
    // The clock never runs backwards, even if a caller passes a smaller time.
    c->now = std::max(c->now, now);
    ++c->pumps;

    // Due events from earlier frames, in due time then call order.
    std::vector<detail::AdsCore::Pending> due;
    std::vector<detail::AdsCore::Pending> later;
    for (auto& p : c->queue) {
        // Queued before the first Pump: if that Pump comes at 100, a latency of 0.5 becomes due at
        // 100.5, and a latency of 0 is delivered right away.
        if (!p.dueKnown) {
            p.due = c->now + p.latency;
            p.dueKnown = true;
        }
        (p.pump < c->pumps && p.due <= c->now ? due : later).push_back(std::move(p));
    }
    // The queue is replaced before any handler runs, so handlers can queue new events without
    // disturbing the batch being delivered.
    c->queue = std::move(later);
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Each ad closure looks its record up again, so when one handler destroys an ad, the ad's
    // later events in this batch are dropped.
    for (auto& p : due) p.deliver();

    // Full-screen ads whose time is up close by themselves (reported next frame).
    if (c->settings.autoCloseAfter > 0) {
        std::vector<uint64_t> expired;
        for (auto& [id, r] : c->ads) {
            // An ad shown at 12 with a limit of 5 closes in the first Pump at 17 or later.
            if (r.onScreen && !r.destroyed && c->now >= r.shownAt + c->settings.autoCloseAfter) {
                // Must be set before Close, which reads it to decide whether to queue the reward.
                if (r.kind == AdKind::Rewarded && c->settings.autoCloseEarnsReward) r.earned = true;
                expired.push_back(id);
            }
        }
        for (uint64_t id : expired) c->Close(id);
    }
}

// Includes events of destroyed ads, which are discarded only when they come due.
size_t AdsSdk::PendingCallbacks() const { return core->queue.size(); }

std::vector<AdView> AdsSdk::Snapshot() const {
    std::vector<AdView> out;
    for (const auto& [id, r] : core->ads) {
        if (r.destroyed) continue;
        // A banner needs both flags, so Show and Load may come in either order. A full-screen ad
        // loses its loaded flag when shown, so only onScreen counts.
        bool shown = r.kind == AdKind::Banner ? (r.visible && r.loaded) : r.onScreen;
        if (!shown) continue;
        AdView v;
        v.id = id;
        v.kind = r.kind;
        v.adUnitId = r.adUnitId;
        v.size = r.size;
        v.anchor = r.anchor;
        v.title = std::string(IsTestUnit(r.adUnitId) ? "Test Ad" : "House Ad") + " | " + KindName(r.kind);
        if (r.kind == AdKind::Rewarded) {
            char amount[32];
            // Prints without trailing zeros: the default reward reads "watch to earn 10 coins".
            std::snprintf(amount, sizeof amount, "%g", core->settings.rewardAmount);
            v.title += std::string(" | watch to earn ") + amount + " " + core->settings.rewardType;
        }
        v.rewardEarned = r.earned;
        out.push_back(std::move(v));
    }
    return out;
}

bool detail::AdsCore::Close(uint64_t id) {
    AdRecord* r = Find(id);
    if (!r || !r->onScreen) return false;
    r->onScreen = false;
    // Takes over the record's reference. The local copy keeps the ad, and with it the record,
    // alive for the reads below; afterwards the queued closures hold it until they have run.
    std::shared_ptr<AdObject> ad = std::move(r->keepAlive);
    if (!ad) return true;
    // Queued before the closed event with the same latency, so the lower sequence number delivers
    // the reward first. Type and amount are copied now, and later changes to the settings do not
    // affect them.
    if (r->kind == AdKind::Rewarded && r->earned) {
        Reward reward{settings.rewardType, settings.rewardAmount};
        Enqueue(settings.showLatency, [ad, reward] {
            auto c = ad->core.lock();
            if (!c || !c->Find(ad->Id())) return;
            c->Note("earned_reward", ad->Kind(), ad->AdUnitId());
            static_cast<RewardedAd&>(*ad).OnUserEarnedReward.Raise(reward);
        });
    }
    Enqueue(settings.showLatency, [ad] {
        auto c = ad->core.lock();
        if (!c || !c->Find(ad->Id())) return;
        c->Note("closed", ad->Kind(), ad->AdUnitId());
        if (ad->Kind() == AdKind::Rewarded) static_cast<RewardedAd&>(*ad).OnAdClosed.Raise();
        else static_cast<InterstitialAd&>(*ad).OnAdClosed.Raise();
    });
    return true;
}

bool AdsSdk::Close(uint64_t id) { return core->Close(id); }

// Only marks the ad; the reward is queued when the ad closes.
bool AdsSdk::CompleteRewarded(uint64_t id) {
    detail::AdRecord* r = core->Find(id);
    if (!r || r->kind != AdKind::Rewarded || !r->onScreen) return false;
    r->earned = true;
    return true;
}

AdsSettings& AdsSdk::Settings() { return core->settings; }
const AdsSettings& AdsSdk::Settings() const { return core->settings; }
void AdsSdk::SetObserver(Observer observer) { core->observer = std::move(observer); }

AdsSdk& AdsSdk::Current() {
    if (current) return *current;
    if (!ownedDefault) ownedDefault = std::make_unique<AdsSdk>();
    return *ownedDefault;
}

void AdsSdk::SetCurrent(AdsSdk* sdk) { current = sdk; }

// ---- AdObject ----

AdObject::AdObject(AdKind kind, std::string unit, AdSize size, AdAnchor anchor, AdsSdk& sdk)
    : core(sdk.core), kind(kind), adUnitId(std::move(unit)) {
    auto& c = *sdk.core;
    // Ids start at 1 and are not reused, so an old id cannot reach another ad's record.
    id = c.nextId++;
    detail::AdRecord& r = c.ads[id];
    r.kind = kind;
    r.adUnitId = adUnitId;
    r.size = size;
    r.anchor = anchor;
}

AdObject::~AdObject() {
    // When the core itself is being torn down and releases its ads, the lock fails, so the map is
    // not touched in the middle of its destruction.
    if (auto c = core.lock()) c->ads.erase(id);
}

bool AdObject::IsLoaded() const {
    auto c = core.lock();
    const detail::AdRecord* r = c ? c->Find(id) : nullptr;
    return r && r->loaded;
}

void AdObject::Load(const AdRequest&) {
    auto c = core.lock();
    detail::AdRecord* r = c ? c->Find(id) : nullptr;
    if (!r) {
        eng::Log::Warning(std::string("Ads: Load on a destroyed ") + KindName(kind) + " ignored");
        return;
    }
    c->initialized = true;  // the first load starts the SDK when Initialize was not called
    c->Note("load", kind, adUnitId);
    AdError error;
    bool fill = false;
    if (adUnitId.empty()) {
        error = {AdError::InvalidRequest, "Invalid request: the ad unit id is empty"};
    } else if (r->loading) {
        error = {AdError::InvalidRequest, "Invalid request: an ad is already loading"};
    } else {
        r->loading = true;
        // Drawn at the call, so the random sequence follows the order of Load calls and not of
        // deliveries. Rejected requests draw nothing.
        fill = c->DrawFill();
        if (!fill) error = {AdError::NoFill, "No fill: no ad available for ad unit \"" + adUnitId + "\""};
    }
    bool started = r->loading;
    // Keeps the ad alive until the result is delivered. It needs an ad already owned by a
    // shared_ptr, which the Create functions ensure.
    std::shared_ptr<AdObject> self = shared_from_this();
    c->Enqueue(c->settings.loadLatency, [self, fill, started, error] {
        auto core = self->core.lock();
        detail::AdRecord* rec = core ? core->Find(self->Id()) : nullptr;
        if (!rec) return;
        if (started) rec->loading = false;
        if (fill) {
            // Set before the event is raised, so a loaded handler can show the ad at once.
            rec->loaded = true;
            core->Note("loaded", self->Kind(), self->AdUnitId());
            self->OnAdLoaded.Raise();
        } else {
            // A banner keeps the ad it has; a full-screen ad is not loaded after a failure.
            if (rec->kind != AdKind::Banner && started) rec->loaded = false;
            core->Note("failed_to_load", self->Kind(), self->AdUnitId());
            self->OnAdFailedToLoad.Raise(error);
        }
    });
}

void AdObject::Destroy() {
    auto c = core.lock();
    detail::AdRecord* r = c ? c->Find(id) : nullptr;
    if (!r) return;
    r->destroyed = true;
    r->onScreen = false;
    r->visible = false;
    r->loaded = false;
    // Must stay last: it may drop the final reference, and the ad's destructor then erases the
    // record that r points to.
    r->keepAlive.reset();
}

// ---- BannerView ----

std::shared_ptr<BannerView> BannerView::Create(std::string unit, AdSize size, AdAnchor anchor,
                                               AdsSdk& sdk) {
    // The constructor is not public, so make_shared could not call it.
    return std::shared_ptr<BannerView>(new BannerView(AdKind::Banner, std::move(unit), size, anchor, sdk));
}

void BannerView::Show() {
    auto c = core.lock();
    if (detail::AdRecord* r = c ? c->Find(id) : nullptr) {
        c->Note("show", kind, adUnitId);
        r->visible = true;
    }
}

void BannerView::Hide() {
    auto c = core.lock();
    if (detail::AdRecord* r = c ? c->Find(id) : nullptr) {
        c->Note("hide", kind, adUnitId);
        r->visible = false;
    }
}

bool BannerView::IsVisible() const {
    auto c = core.lock();
    const detail::AdRecord* r = c ? c->Find(id) : nullptr;
    return r && r->visible;
}

// ---- Full-screen ads ----

namespace {
// Puts a loaded full-screen ad on screen and queues its opening; answers the
// reason it could not be shown otherwise.
std::optional<AdError> ShowFullScreen(detail::AdsCore* c, detail::AdRecord* r,
                                      std::shared_ptr<AdObject> self,
                                      std::function<void()> opening) {
    // Checked first, so showing an ad again while it is on screen, without a new load, answers
    // NotReady rather than AlreadyShowing.
    if (!r || !r->loaded) return AdError{AdError::NotReady, "The ad is not ready to be shown"};
    if (c->FullScreenShowing())
        return AdError{AdError::AlreadyShowing, "Another full-screen ad is already showing"};
    r->loaded = false;
    r->onScreen = true;
    // The same ad can be loaded and shown again, and a reward earned in an earlier showing must
    // not carry over.
    r->earned = false;
    r->shownAt = c->now;
    // Held until Close or Destroy, so the ad survives on screen even if the game lets go of it.
    r->keepAlive = std::move(self);
    c->Enqueue(c->settings.showLatency, std::move(opening));
    return std::nullopt;
}
}  // namespace

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unit, AdsSdk& sdk) {
    return std::shared_ptr<InterstitialAd>(
        new InterstitialAd(AdKind::Interstitial, std::move(unit), AdSize{}, AdAnchor::Center, sdk));
}

void InterstitialAd::Show() {
    auto c = core.lock();
    if (!c) return;
    // Noted before the checks, so the observer also sees requests that are refused.
    c->Note("show", kind, adUnitId);
    auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
    auto error = ShowFullScreen(c.get(), c->Find(id), self, [self] {
        auto core = self->core.lock();
        if (!core || !core->Find(self->Id())) return;
        core->Note("opening", self->Kind(), self->AdUnitId());
        self->OnAdOpening.Raise();
    });
    if (error) eng::Log::Warning("Ads: interstitial not shown: " + error->message);
}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unit, AdsSdk& sdk) {
    return std::shared_ptr<RewardedAd>(
        new RewardedAd(AdKind::Rewarded, std::move(unit), AdSize{}, AdAnchor::Center, sdk));
}

void RewardedAd::Show() {
    auto c = core.lock();
    if (!c) return;
    c->Note("show", kind, adUnitId);
    auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
    auto error = ShowFullScreen(c.get(), c->Find(id), self, [self] {
        auto core = self->core.lock();
        if (!core || !core->Find(self->Id())) return;
        core->Note("opening", self->Kind(), self->AdUnitId());
        self->OnAdOpening.Raise();
    });
    if (!error) return;
    // The refusal goes through the queue like other events, so the handler does not run inside
    // Show. For a destroyed ad the lookup in the closure fails and nothing is raised.
    c->Enqueue(c->settings.showLatency, [self, e = *error] {
        auto core = self->core.lock();
        if (!core || !core->Find(self->Id())) return;
        core->Note("failed_to_show", self->Kind(), self->AdUnitId());
        self->OnAdFailedToShow.Raise(e);
    });
}

}  // namespace kit
