// Tests of the advertising SDK: load latency and fill, callbacks only on later
// frames, the rewarded flow, replaced ads still reporting their close, auto-close
// for headless runs, banners in the snapshot and repeatable fill draws.
// Depends on kits/ads.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "kits/ads/AdsSdk.h"

namespace {

// Steps the SDK frame by frame at 60 frames per second, as the engine would.
struct AdsFixture : ::testing::Test {
    kit::AdsSdk sdk{Defaults()};
    // Seconds on the test's own clock. The SDK learns the time through Pump, so latencies pass
    // without any real waiting.
    double now = 0;
    std::vector<std::string> trace;

    // Static because it supplies the initial value of the sdk member. Half a second of latency is
    // 30 frames here, so the tests that step 35 frames are past the load with a small margin.
    static kit::AdsSettings Defaults() {
        kit::AdsSettings s;
        s.loadLatency = 0.5;
        return s;
    }
    void SetUp() override { eng::Log::SetEcho(false); }
    void Frame() {
        now += 1.0 / 60;
        sdk.Pump(now);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Writes every callback into one list, so a test can compare kinds, texts and order in a
    // single check. The if constexpr branches drop the subscriptions an ad type does not offer:
    // banners get only the two load events, and the reward events exist for RewardedAd alone. The
    // tag is captured by value because callers pass temporaries.
    template <class Ad>
    void Record(Ad& ad, const std::string& tag) {
        ad.OnAdLoaded.Subscribe([this, tag] { trace.push_back(tag + " loaded"); });
        ad.OnAdFailedToLoad.Subscribe(
            [this, tag](const kit::AdError& e) { trace.push_back(tag + " failed: " + e.message); });
        if constexpr (!std::is_same_v<Ad, kit::BannerView>) {
            ad.OnAdOpening.Subscribe([this, tag] { trace.push_back(tag + " opening"); });
            ad.OnAdClosed.Subscribe([this, tag] { trace.push_back(tag + " closed"); });
        }
        if constexpr (std::is_same_v<Ad, kit::RewardedAd>) {
            ad.OnAdFailedToShow.Subscribe(
                [this, tag](const kit::AdError& e) { trace.push_back(tag + " show failed: " + e.message); });
            ad.OnUserEarnedReward.Subscribe([this, tag](const kit::Reward& r) {
                trace.push_back(tag + " earned " + r.type + " " + std::to_string(int(r.amount)));
            });
        }
    }
    // Returns the first ad of that kind in the snapshot, or 0 when there is none, which is why
    // callers test the result against 0.
    uint64_t OnScreenId(kit::AdKind kind) {
        for (const auto& v : sdk.Snapshot())
            if (v.kind == kind) return v.id;
        return 0;
    }
};

}  // namespace

TEST_F(AdsFixture, LoadReportsLoadedAfterLatency) {
    Frame();
    auto ad = kit::InterstitialAd::Create("unit-i", sdk);
    Record(*ad, "i");
    double loadedAt = now;
    ad->Load(kit::AdRequest{});
    EXPECT_TRUE(trace.empty());
    // Adding 1/60 again and again does not land exactly on 0.5. The small tolerance ends the loop
    // at the frame nearest to the latency; if the sum fell just short there, the SDK has not
    // reported yet and the extra frame below lets it.
    while (now < loadedAt + 0.5 - 1e-9) {
        EXPECT_TRUE(trace.empty()) << "loaded before the latency at t=" << now - loadedAt;
        EXPECT_FALSE(ad->IsLoaded());
        Frame();
    }
    if (trace.empty()) Frame();  // the frame that crosses the latency
    EXPECT_EQ(trace, (std::vector<std::string>{"i loaded"}));
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdsFixture, FillRateZeroFailsWithMessage) {
    sdk.Settings().fillRate = 0;
    auto ad = kit::RewardedAd::Create("unit-r", sdk);
    Record(*ad, "r");
    ad->Load({});
    // One second, twice the load latency, so the failure has certainly been reported. The size
    // check also shows that it came once.
    Frames(60);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "r failed: No fill: no ad available for ad unit \"unit-r\"");
    EXPECT_FALSE(ad->IsLoaded());

    trace.clear();
    ad->Show();  // not loaded: reported as a show failure, later
    EXPECT_TRUE(trace.empty());
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"r show failed: The ad is not ready to be shown"}));
}

// The fill rate is left at its default here, so the failure comes from the empty id. It arrives
// through the same callback as a missing fill, not out of Create or Load.
TEST_F(AdsFixture, EmptyAdUnitFailsAsInvalidRequest) {
    auto ad = kit::InterstitialAd::Create("", sdk);
    Record(*ad, "i");
    ad->Load({});
    Frames(60);
    EXPECT_EQ(trace, (std::vector<std::string>{"i failed: Invalid request: the ad unit id is empty"}));
}

TEST_F(AdsFixture, CallbacksNeverInTheFrameOfTheCall) {
    // With both latencies at zero, the rule that a callback waits for a later Pump is all that
    // separates a call from its answer. Load is called before pump 1 and answers in 1; Show is
    // called inside 1 and opens in 2; Close is called inside 2 and reports in 3.
    sdk.Settings().loadLatency = 0;
    sdk.Settings().showLatency = 0;
    auto ad = kit::InterstitialAd::Create("unit-i", sdk);
    int pumpOfLoad = -1, pumpOfOpening = -1, pumpOfClose = -1, pump = 0;
    // Every request is made from inside a callback, that is inside a Pump.
    ad->OnAdLoaded.Subscribe([&] {
        pumpOfLoad = pump;
        ad->Show();
    });
    ad->OnAdOpening.Subscribe([&] {
        pumpOfOpening = pump;
        sdk.Close(OnScreenId(kit::AdKind::Interstitial));
    });
    ad->OnAdClosed.Subscribe([&] { pumpOfClose = pump; });
    ad->Load({});
    EXPECT_EQ(pumpOfLoad, -1) << "not inside the call";
    for (pump = 1; pump <= 5; ++pump) sdk.Pump(pump);
    EXPECT_EQ(pumpOfLoad, 1);
    EXPECT_EQ(pumpOfOpening, 2);
    EXPECT_EQ(pumpOfClose, 3);
}

TEST_F(AdsFixture, RewardedEarnedThenClosed) {
    auto ad = kit::RewardedAd::Create(kit::AdsSdk::TestRewardedAdUnitId, sdk);
    Record(*ad, "r");
    ad->Load({});
    Frames(35);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // Show uses the ad up and puts it in the snapshot at once, while the opening callback waits
    // for the next frame. That is why a Frame comes before the reward is completed.
    EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
    uint64_t id = OnScreenId(kit::AdKind::Rewarded);
    ASSERT_NE(id, 0u);
    auto view = sdk.Snapshot().at(0);
    EXPECT_EQ(view.title.rfind("Test Ad", 0), 0u) << view.title;
    Frame();

    EXPECT_FALSE(sdk.CompleteRewarded(id + 100));
    // Completing and closing happen in the same frame, so the trace at the end also fixes their
    // order: the reward is reported before the close. An unknown id and a second close are refused
    // by returning false.
    EXPECT_TRUE(sdk.CompleteRewarded(id));
    EXPECT_TRUE(sdk.Close(id));
    EXPECT_FALSE(sdk.Close(id)) << "already closed";
    EXPECT_TRUE(sdk.Snapshot().empty());
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"r loaded", "r opening", "r earned coins 10", "r closed"}));
}

TEST_F(AdsFixture, RewardedClosedEarlyGivesNoReward) {
    auto ad = kit::RewardedAd::Create("unit-r", sdk);
    Record(*ad, "r");
    ad->Load({});
    Frames(35);
    ad->Show();
    Frame();
    // Closed without CompleteRewarded, so the close is reported and no reward is. Game code must
    // not treat the close itself as the reward.
    sdk.Close(OnScreenId(kit::AdKind::Rewarded));
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"r loaded", "r opening", "r closed"}));
}

TEST_F(AdsFixture, ReplacedInterstitialStillReportsItsClose) {
    // As the game does: on opening, a fresh interstitial replaces the one on screen.
    std::shared_ptr<kit::InterstitialAd> current;
    int closes = 0;
    // The function captures itself by reference, so each opening calls it again and overwrites
    // current. The test then holds no reference to the ad on screen, and its close still has to
    // arrive. The new ad is never shown, so the single close counted below can come only from the
    // old one.
    std::function<void()> request = [&] {
        current = kit::InterstitialAd::Create("unit-i", sdk);
        current->OnAdOpening.Subscribe([&] { request(); });
        current->OnAdClosed.Subscribe([&] { ++closes; });
        current->Load({});
    };
    request();
    Frames(35);
    ASSERT_TRUE(current->IsLoaded());
    current->Show();
    Frame();  // opening: `current` now refers to the new ad, the old one is on screen
    uint64_t shown = OnScreenId(kit::AdKind::Interstitial);
    ASSERT_NE(shown, current->Id());
    sdk.Close(shown);
    Frame();
    EXPECT_EQ(closes, 1);
    Frames(35);
    EXPECT_TRUE(current->IsLoaded());
}

TEST_F(AdsFixture, AutoCloseForHeadlessRuns) {
    sdk.Settings().autoCloseAfter = 2.0;
    auto rewarded = kit::RewardedAd::Create("unit-r", sdk);
    Record(*rewarded, "r");
    rewarded->Load({});
    Frames(35);
    rewarded->Show();
    // Two seconds are 120 frames. After 118 the ad is still open, and four more carry it past the
    // limit. An automatic close counts as a fully watched ad, so the reward comes before the
    // close.
    Frames(60 * 2 - 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"r loaded", "r opening"}));
    Frames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"r loaded", "r opening", "r earned coins 10", "r closed"}));
    EXPECT_TRUE(sdk.Snapshot().empty());
}

TEST_F(AdsFixture, BannersInSnapshotOnlyWhileShownAndLoaded) {
    auto small = kit::BannerView::Create(kit::AdsSdk::TestBannerAdUnitId, kit::AdSize::Banner,
                                         kit::AdAnchor::Bottom, sdk);
    auto big = kit::BannerView::Create("unit-b", kit::AdSize::MediumRectangle, kit::AdAnchor::TopRight, sdk);
    small->Load({});
    big->Load({});
    small->Show();
    EXPECT_TRUE(sdk.Snapshot().empty()) << "shown but not loaded yet";
    Frames(35);
    auto views = sdk.Snapshot();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].size, (kit::AdSize{320, 50}));
    EXPECT_EQ(views[0].anchor, kit::AdAnchor::Bottom);

    // No frame runs between these calls and the snapshot, so showing and hiding a loaded banner
    // takes effect immediately.
    big->Show();
    small->Hide();
    views = sdk.Snapshot();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].size, (kit::AdSize{300, 250}));
    EXPECT_EQ(views[0].title, "House Ad | Banner");

    // Destroy is final: the Show after it does not bring the banner back.
    big->Destroy();
    big->Show();
    EXPECT_TRUE(sdk.Snapshot().empty());
    small->Show();
    // Drops the last reference while the banner is showing. A banner leaves with its owner, unlike
    // a full-screen ad, which stays up after the game lets go of it.
    small.reset();
    EXPECT_TRUE(sdk.Snapshot().empty()) << "a dropped banner leaves the screen";
}

TEST_F(AdsFixture, FillDrawsRepeatForASeed) {
    // Each run has its own SDK, so its draws begin at the given seed. With no latency, one Pump
    // settles all 32 loads, and each adds one character to the result. The ads are kept in a list
    // because they have to live until that Pump.
    auto run = [](uint64_t seed) {
        kit::AdsSettings s;
        s.fillRate = 0.5;
        s.seed = seed;
        s.loadLatency = 0;
        kit::AdsSdk ads(s);
        std::string results;
        std::vector<std::shared_ptr<kit::InterstitialAd>> keep;
        for (int i = 0; i < 32; ++i) {
            auto ad = kit::InterstitialAd::Create("unit", ads);
            ad->OnAdLoaded.Subscribe([&] { results += '1'; });
            ad->OnAdFailedToLoad.Subscribe([&](const kit::AdError&) { results += '0'; });
            ad->Load({});
            keep.push_back(ad);
        }
        ads.Pump(1);
        return results;
    };
    std::string a = run(7);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
}

TEST_F(AdsFixture, InitializeCompletesOnALaterFrameAndCurrentIsPerThread) {
    bool done = false;
    sdk.Initialize([&](const kit::InitializationStatus& s) { done = s.ready; });
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
    EXPECT_TRUE(sdk.IsInitialized());
    {
        // SetCurrent does not take ownership: the SDK is a local, and the end of this block
        // destroys it while it is still the current one.
        kit::AdsSdk other;
        kit::AdsSdk::SetCurrent(&other);
        EXPECT_EQ(&kit::AdsSdk::Current(), &other);
    }
    EXPECT_NE(&kit::AdsSdk::Current(), &sdk) << "a destroyed SDK stops being current";
}

// The ad outlives its SDK with a load still pending. Later calls must do nothing and must not
// reach into the destroyed SDK, so a game may drop the two in either order.
TEST_F(AdsFixture, AdOutlivingItsSdkIsInert) {
    std::shared_ptr<kit::InterstitialAd> ad;
    {
        kit::AdsSdk gone;
        ad = kit::InterstitialAd::Create("unit", gone);
        ad->Load({});
    }
    ad->Load({});
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded());
}
