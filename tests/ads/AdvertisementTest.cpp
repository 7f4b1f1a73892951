// The ad manager over our ads SDK, in a small world whose frames deliver the SDK's
// callbacks: start-up order and hidden banners, test mode, interstitial and
// rewarded flows with their re-requests and log texts, shows before a load,
// registration of a second manager, callbacks outliving their manager, toasts,
// and the settings as scene data writes them.
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/KTQ_Advertisement.h"
#include "ads/RegisterAds.h"
#include "engine/Event.h"
#include "engine/data/DataLoader.h"
#include "kits/Platform.h"
#include "kits/ads/AdsSdk.h"
#include "kits/android/AndroidBridge.h"
#include "tests/core/GameTestSupport.h"

using gametest::GameTest;

namespace {

// Fixture that owns a simulated ads SDK and Android bridge and makes them the current ones for one
// test. Their callbacks arrive while frames run, so a test decides with Frames and Seconds what
// happens between a call and its report.
struct Ads : GameTest {
    kit::AdsSdk sdk{Settings()};
    kit::AndroidBridge bridge;
    std::vector<std::string> rewardedHeard;  // what the log held when the bus event arrived

    // Static, because it is called while the members are still being initialised.
    static kit::AdsSettings Settings() {
        kit::AdsSettings s;
        // Half a second of loading leaves a gap to test in: Frames(1) ends while ads are still
        // loading, Seconds(1) after they have loaded.
        s.loadLatency = 0.5;
        // Without show latency an ad is on screen as soon as it is shown, but the report of its
        // opening still waits for the next frame.
        s.showLatency = 0;
        return s;
    }
    Ads() {
        kit::AdsSdk::SetCurrent(&sdk);
        kit::AndroidBridge::SetCurrent(&bridge);
        kit::AttachPlatformServices(world);
        Make<KTQ_EventManager>("EventManager");
    }
    ~Ads() override {
        // Both pointers refer to members of this fixture, which die before the base class does.
        // Clearing them keeps later teardown and the next test from reaching a dead object.
        kit::AdsSdk::SetCurrent(nullptr);
        kit::AndroidBridge::SetCurrent(nullptr);
    }
    // Making the component already registers it as the instance, but its requests wait for the
    // first frame. The fields set here are therefore in place in time, and a test can still act on
    // a manager that has not started.
    KTQ_Advertisement* MakeManager(bool testMode = false) {
        auto* m = Make<KTQ_Advertisement>("AdManager");
        m->TestMode = testMode;
        // The four ids differ, so an ad requested with the wrong setting shows up in its
        // AdUnitId().
        m->MenuAndGamePlayBannerViewID = "unit/banner";
        m->LoadingBannerViewID = "unit/loading";
        m->InterstialAdID = "unit/interstitial";
        m->RewardedAdID = "unit/rewarded";
        m->MenuAndGamePlayAdPosition = kit::AdAnchor::Bottom;
        m->LoadingBannerAdPosition = kit::AdAnchor::Center;
        return m;
    }
    // A started manager whose four ads have loaded.
    KTQ_Advertisement* Loaded() {
        KTQ_Advertisement* m = MakeManager();
        Seconds(1);
        return m;
    }
    std::vector<kit::AdView> OnScreen(kit::AdKind kind) {
        std::vector<kit::AdView> out;
        // The snapshot holds what is on screen, so a loaded but hidden banner is not in it.
        for (const auto& v : sdk.Snapshot())
            if (v.kind == kind) out.push_back(v);
        return out;
    }
    bool Logged(const std::string& text) { return eng::Log::Contains(text); }
    // Index of the first information line with this text, or -1.
    int LineOf(const std::string& text) {
        const auto& lines = eng::Log::Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return int(i);
        return -1;
    }
};

}  // namespace

TEST_F(Ads, StartUpRequestsAllFourInOrderWithBannersHidden) {
    KTQ_Advertisement* m = MakeManager();
    EXPECT_FALSE(m->interstitial) << "nothing is requested before the component starts";
    // One frame runs the start-up but is shorter than the load latency: the ad objects exist and
    // are not loaded yet.
    Frames(1);
    ASSERT_TRUE(m->MenuAndGamePlayBannerView && m->LoadingBannerView && m->interstitial && m->rewardedAd);
    // Ids grow with each ad created, so comparing them gives the order of the requests.
    EXPECT_LT(m->MenuAndGamePlayBannerView->Id(), m->LoadingBannerView->Id());
    EXPECT_LT(m->LoadingBannerView->Id(), m->interstitial->Id());
    EXPECT_LT(m->interstitial->Id(), m->rewardedAd->Id());
    EXPECT_EQ(m->MenuAndGamePlayBannerView->AdUnitId(), "unit/banner");
    EXPECT_EQ(m->interstitial->AdUnitId(), "unit/interstitial");
    EXPECT_EQ(m->rewardedAd->AdUnitId(), "unit/rewarded");

    Seconds(1);
    EXPECT_TRUE(m->MenuAndGamePlayBannerView->IsLoaded());
    EXPECT_TRUE(sdk.Snapshot().empty()) << "both banners are hidden after loading";
    EXPECT_TRUE(Logged("HandleAdLoaded event received"));
    EXPECT_TRUE(Logged("HandleRewardedAdLoaded event received"));

    m->ShowMenuAndGamePlayBannerAd();
    m->ShowLoadingBannerAd();
    auto banners = OnScreen(kit::AdKind::Banner);
    ASSERT_EQ(banners.size(), 2u);
    // The small banner was both created first and shown first, so it is entry 0 by either order.
    EXPECT_EQ(banners[0].size, kit::AdSize::Banner);
    EXPECT_EQ(banners[0].anchor, kit::AdAnchor::Bottom);
    EXPECT_EQ(banners[1].size, kit::AdSize::MediumRectangle);
    EXPECT_EQ(banners[1].adUnitId, "unit/loading");
    m->HideMenuAndGamePlayBannerAd();
    m->HideLoadingBannerAd();
    EXPECT_TRUE(sdk.Snapshot().empty());
}

TEST_F(Ads, TestModeUsesTheSdkTestUnitsAndShowsTheSmallBanner) {
    KTQ_Advertisement* m = MakeManager(true);
    Seconds(1);
    // Test mode overwrites the settings themselves, so the "unit/..." ids from MakeManager are
    // gone after start-up.
    EXPECT_EQ(m->MenuAndGamePlayBannerViewID, kit::AdsSdk::TestBannerAdUnitId);
    EXPECT_EQ(m->LoadingBannerViewID, kit::AdsSdk::TestBannerAdUnitId) << "both banners: the banner test unit";
    EXPECT_EQ(m->InterstialAdID, kit::AdsSdk::TestInterstitialAdUnitId);
    EXPECT_EQ(m->RewardedAdID, kit::AdsSdk::TestRewardedAdUnitId);
    EXPECT_EQ(m->LoadingBannerView->AdUnitId(), kit::AdsSdk::TestBannerAdUnitId);
    // No show call was made here; test mode alone leaves the small banner visible.
    auto banners = OnScreen(kit::AdKind::Banner);
    ASSERT_EQ(banners.size(), 1u) << "the small banner only";
    EXPECT_EQ(banners[0].size, kit::AdSize::Banner);
}

TEST_F(Ads, OperationsBeforeStartUpDoNothing) {
    KTQ_Advertisement* m = MakeManager();
    m->ShowMenuAndGamePlayBannerAd();
    m->HideLoadingBannerAd();
    m->ShowinterstitalAds();
    m->ShowRewarded();
    // True although no ad has been requested: this answer does not depend on a loaded ad, as the
    // load failure test also shows.
    EXPECT_TRUE(m->IsRewardedAdReady());
    EXPECT_TRUE(eng::Log::Lines().empty());
}

TEST_F(Ads, InterstitialShowsOnlyOnceLoadedAndIsRequestedAgainWhenItOpens) {
    KTQ_Advertisement* m = MakeManager();
    Frames(1);
    m->ShowinterstitalAds();  // still loading
    Frames(1);
    EXPECT_TRUE(OnScreen(kit::AdKind::Interstitial).empty());
    // Asking the SDK to show an unloaded ad would leave a warning, so an empty list shows that the
    // manager checks for itself first.
    EXPECT_TRUE(LogTexts(eng::LogLevel::Warning).empty()) << "the SDK is not even asked";

    Seconds(1);
    // A second owner keeps the first ad alive after the manager lets go of it, so the pointer
    // comparisons and the id stay meaningful.
    std::shared_ptr<kit::InterstitialAd> first = m->interstitial;
    m->ShowinterstitalAds();
    auto shown = OnScreen(kit::AdKind::Interstitial);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, first->Id());
    EXPECT_EQ(m->interstitial, first) << "replaced only when the opening is reported";
    // The opening is reported in this frame, and that report makes the manager request the
    // replacement.
    Frames(1);
    ASSERT_NE(m->interstitial, first);
    EXPECT_EQ(m->interstitial->AdUnitId(), "unit/interstitial");
    EXPECT_FALSE(m->interstitial->IsLoaded());

    ASSERT_TRUE(sdk.Close(first->Id()));
    first.reset();  // the old ad is kept by the SDK until its close is reported
    Frames(1);
    EXPECT_TRUE(Logged("HandleAdClosed event received"));
}

TEST_F(Ads, TwoInterstitialShowsInQuickSuccession) {
    KTQ_Advertisement* m = Loaded();
    std::shared_ptr<kit::InterstitialAd> first = m->interstitial;
    m->ShowinterstitalAds();
    m->ShowinterstitalAds();  // same ad, no longer loaded: nothing
    EXPECT_TRUE(LogTexts(eng::LogLevel::Warning).empty());
    Frames(1);  // opening reported: a new one is loading
    m->ShowinterstitalAds();  // the new one has not loaded: nothing
    ASSERT_EQ(OnScreen(kit::AdKind::Interstitial).size(), 1u);
    // The close frees the screen for another full-screen ad, and the following second lets the
    // replacement finish loading.
    sdk.Close(first->Id());
    Seconds(1);
    m->ShowinterstitalAds();
    auto shown = OnScreen(kit::AdKind::Interstitial);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].id, first->Id()) << "the second show reaches the new interstitial";
}

TEST_F(Ads, LoadFailuresAreLoggedAndRewardedStaysReady) {
    // With a fill rate of 0 every load fails. It is set before the first frame because that is
    // when the requests go out.
    sdk.Settings().fillRate = 0;
    KTQ_Advertisement* m = MakeManager();
    EXPECT_TRUE(m->IsRewardedAdReady());
    Seconds(1);
    const std::string interstitialLine = "HandleFailedToReceiveAd event received with message: ";
    const std::string rewardedLine = "HandleRewardedAdFailedToLoad event received with message: ";
    auto failures = [&] {
        int found = 0;
        for (const auto& text : LogTexts(eng::LogLevel::Info)) {
            // rfind(prefix, 0) == 0 means "starts with"; the size test then demands a message
            // after the prefix, so a bare line does not count.
            if (text.rfind(interstitialLine, 0) == 0 && text.size() > interstitialLine.size()) ++found;
            if (text.rfind(rewardedLine, 0) == 0 && text.size() > rewardedLine.size()) ++found;
        }
        return found;
    };
    // One interstitial and one rewarded failure make 2; the banners add nothing to these two
    // prefixes.
    EXPECT_EQ(failures(), 2) << "each failure once, with the SDK's message";
    EXPECT_TRUE(m->IsRewardedAdReady());
    m->ShowRewarded();
    m->ShowinterstitalAds();
    // Time enough for a retry to be sent and to fail, which would raise the count above 2.
    Seconds(1);
    EXPECT_TRUE(sdk.Snapshot().empty());
    EXPECT_EQ(failures(), 2);
    EXPECT_EQ(sdk.PendingCallbacks(), 0u) << "no retry is scheduled";
}

TEST_F(Ads, EarnedRewardRaisesTheBusEventOnceBeforeItsLogLineThenRequestsAnew) {
    KTQ_Advertisement* m = Loaded();
    KTQ_EventManager::StartListening("REWARDED_PLAYED", [this] {
        // The listener checks the log at the moment the event arrives, so "before" means the
        // success line was not written yet. Each event adds an entry, so a repeated one would fail
        // the comparison below as well.
        rewardedHeard.push_back(Logged("REWARDED_PLAYED_SUCCESSFULLY") ? "after" : "before");
    });
    std::shared_ptr<kit::RewardedAd> first = m->rewardedAd;
    m->ShowRewarded();
    Frames(1);
    EXPECT_TRUE(Logged("HandleRewardedAdOpening event received"));
    EXPECT_EQ(m->rewardedAd, first) << "not re-requested on opening";

    ASSERT_TRUE(sdk.CompleteRewarded(first->Id()));
    // Both reports are waiting when the next frame runs, which must handle the reward first and
    // then the close. Only the close replaces the ad, whereas an interstitial is replaced on
    // opening.
    ASSERT_TRUE(sdk.Close(first->Id()));
    Frames(1);
    EXPECT_EQ(rewardedHeard, std::vector<std::string>{"before"});
    EXPECT_EQ(eng::Log::Count("REWARDED_PLAYED_SUCCESSFULLY"), 1);
    int earned = LineOf("REWARDED_PLAYED_SUCCESSFULLY"), closed = LineOf("Add Closed And Requested New Ad");
    // LineOf gives -1 for a missing line, so the position is checked before the order. The count
    // above already proves that the other line exists.
    ASSERT_GE(closed, 0);
    EXPECT_LT(earned, closed);
    ASSERT_NE(m->rewardedAd, first);
    EXPECT_EQ(m->rewardedAd->AdUnitId(), "unit/rewarded");
    Seconds(1);
    EXPECT_TRUE(m->rewardedAd->IsLoaded());
}

TEST_F(Ads, RewardedClosedEarlyGivesNoReward) {
    KTQ_Advertisement* m = Loaded();
    int heard = 0;
    KTQ_EventManager::StartListening("REWARDED_PLAYED", [&heard] { ++heard; });
    m->ShowRewarded();
    Frames(1);
    // Closed without CompleteRewarded, as when the viewer leaves early: the close is handled as
    // usual but no event is raised.
    sdk.Close(m->rewardedAd->Id());
    Frames(1);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(Logged("Add Closed And Requested New Ad"));
}

TEST_F(Ads, RewardedShowFailureIsLoggedWithItsMessage) {
    KTQ_Advertisement* m = Loaded();
    m->ShowinterstitalAds();  // a full-screen ad is up
    // The rewarded ad is loaded, so the manager does pass the request on. The SDK refuses it
    // because the interstitial holds the screen, and reports that in the next frame.
    m->ShowRewarded();
    Frames(1);
    const std::string prefix = "HandleRewardedAdFailedToShow event received with message: ";
    auto infos = LogTexts(eng::LogLevel::Info);
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                            [&](const std::string& t) { return t.rfind(prefix, 0) == 0 && t.size() > prefix.size(); }),
              1);
}

TEST_F(Ads, SecondManagerRemovesItselfAndRequestsNothing) {
    KTQ_Advertisement* first = Loaded();
    // Starting from zero makes a request by the second manager visible: after one frame its load
    // would still be pending.
    ASSERT_EQ(sdk.PendingCallbacks(), 0u);
    // Held through a Ref because the component is destroyed during the frame: the Ref then tests
    // false, where a raw pointer would dangle. Its object is fetched beforehand for the same
    // reason.
    eng::Ref<KTQ_Advertisement> second = MakeManager();
    EXPECT_EQ(KTQ_Advertisement::instance.Get(), first);
    eng::GameObject* carrier = second->gameObject();
    Frames(1);
    EXPECT_FALSE(second) << "the component removed itself";
    EXPECT_TRUE(carrier->IsAlive()) << "its object stays";
    EXPECT_EQ(KTQ_Advertisement::instance.Get(), first);
    EXPECT_EQ(sdk.PendingCallbacks(), 0u) << "it took no part: no requests";
}

TEST_F(Ads, ManagerCreatedAfterTheRegisteredOneDiedRegistersAndRequestsAnew) {
    KTQ_Advertisement* first = Loaded();
    world.Destroy(first->gameObject());
    // Lets the destruction finish, so that the next manager does not meet a registered one and
    // remove itself.
    Frames(1);
    EXPECT_FALSE(KTQ_Advertisement::instance);
    KTQ_Advertisement* next = MakeManager();
    EXPECT_EQ(KTQ_Advertisement::instance.Get(), next);
    Seconds(1);
    ASSERT_TRUE(next->interstitial);
    EXPECT_TRUE(next->interstitial->IsLoaded());
}

// An interstitial on screen outlives the manager that showed it; its close must
// not reach the destroyed manager.
TEST_F(Ads, CallbacksArrivingAfterTheManagerIsGoneAreDropped) {
    KTQ_Advertisement* m = Loaded();
    m->ShowinterstitalAds();
    // Taken now, since the manager and its pointer to the ad are about to go; at(0) throws and
    // fails the test if nothing was shown.
    uint64_t id = OnScreen(kit::AdKind::Interstitial).at(0).id;
    world.Destroy(m->gameObject());
    Frames(1);  // opening is delivered after the manager is gone: no re-request
    ASSERT_FALSE(KTQ_Advertisement::instance);
    // Success proves that the ad was still open, so the absent log line below means a dropped
    // callback and not a close that never happened.
    ASSERT_TRUE(sdk.Close(id));
    Frames(2);
    EXPECT_FALSE(Logged("HandleAdClosed event received"));
    EXPECT_TRUE(sdk.Snapshot().empty()) << "the dropped banners left the screen";
}

TEST_F(Ads, RequestingBannersAgainReplacesTheShownOnes) {
    KTQ_Advertisement* m = Loaded();
    m->ShowMenuAndGamePlayBannerAd();
    ASSERT_EQ(OnScreen(kit::AdKind::Banner).size(), 1u);
    m->RequestAllBanners();
    // Long enough for the new views to load, so one that appeared on loading would be seen here.
    Seconds(1);
    EXPECT_TRUE(OnScreen(kit::AdKind::Banner).empty()) << "new views are hidden, the old ones gone";
}

TEST_F(Ads, ToastIsShownOnTheUiThreadAfterTheCall) {
    KTQ_Advertisement* m = MakeManager();
    m->ShowToast("Reward ready");
    // ShowToast only queues work for the UI thread; the toast appears once a frame has run that
    // work.
    EXPECT_TRUE(bridge.PendingToasts().empty());
    Frames(1);
    auto toasts = bridge.TakeToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Reward ready");
    EXPECT_EQ(toasts[0].duration, kit::ToastDuration::Short);
}

TEST_F(Ads, ToastWithoutActivityDoesNothingAndReportsNothing) {
    KTQ_Advertisement* m = MakeManager();
    bridge.SetActivityPresent(false);
    m->ShowToast("hello");
    // With no activity nothing may even be queued, or a later frame could still bring the toast
    // up.
    EXPECT_EQ(bridge.QueuedWork(), 0u);
    Frames(1);
    EXPECT_TRUE(bridge.TakeToasts().empty());
    EXPECT_TRUE(eng::Log::Lines().empty());
    m->ShareURL("https://example.com");  // no behaviour
    EXPECT_TRUE(eng::Log::Lines().empty());
}

// Settings and bound operations as a scene writes them.
TEST_F(Ads, SettingsAndOperationsFromSceneData) {
    // The loader looks component types up by name, so they must be registered before a scene is
    // loaded.
    RegisterAdsComponents();
    auto src = std::make_shared<eng::MemorySource>();
    // The two anchors use the two accepted spellings, a name and a number; the 6 is read as Center
    // below.
    src->Put("scenes/ok.json", R"({"objects": [{"id": "a", "name": "Ads", "components": [{
        "type": "KTQ_Advertisement", "TestMode": false, "InterstialAdID": "house/i",
        "MenuAndGamePlayAdPosition": "BottomLeft", "LoadingBannerAdPosition": 6}]}]})");
    src->Put("scenes/bad.json", R"({"objects": [{"id": "a", "components": [{
        "type": "KTQ_Advertisement", "MenuAndGamePlayAdPosition": "Middle"}]}]})");
    eng::DataLoader loader(world, src);
    ASSERT_TRUE(loader.LoadScene("scenes/ok.json"));
    ASSERT_TRUE(KTQ_Advertisement::instance);
    KTQ_Advertisement& m = *KTQ_Advertisement::instance;
    EXPECT_EQ(m.InterstialAdID, "house/i");
    EXPECT_EQ(m.MenuAndGamePlayAdPosition, kit::AdAnchor::BottomLeft);
    EXPECT_EQ(m.LoadingBannerAdPosition, kit::AdAnchor::Center);

    // Calls the method as a button's stored binding does: component and method are found by name,
    // and the argument travels as JSON.
    eng::PersistentCall call{m.gameObject(), "KTQ_Advertisement", "ShowToast",
                             std::make_shared<const nlohmann::json>("from a button")};
    eng::InvokePersistent(call, call.Argument());
    Frames(1);
    auto toasts = bridge.TakeToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "from a button");

    EXPECT_FALSE(loader.LoadScene("scenes/bad.json"));
    ASSERT_FALSE(loader.Faults().empty());
    // The fault must name the field, so that whoever edits the scene can find the bad value.
    EXPECT_NE(loader.Faults()[0].Line().find("MenuAndGamePlayAdPosition"), std::string::npos)
        << loader.Faults()[0].Line();
}
