// Tests of the Android bridge stand-in: toasts go through the UI-thread queue to
// the front end's queue, and nothing happens without an activity.
// Depends on kits/android.
#include <gtest/gtest.h>

#include "kits/android/AndroidBridge.h"

namespace {
// How the game shows a toast: current activity, then runOnUiThread with makeText/show.
void ShowToastLikeTheGame(kit::AndroidBridge& bridge, const std::string& text) {
    // With the activity switched off CurrentActivity returns null, and the early return keeps
    // anything from being queued.
    auto activity = bridge.CurrentActivity();
    if (!activity) return;
    // The lambda runs later, in RunQueued, when this function's locals are gone, so it holds its
    // own copies of the activity pointer and the text.
    activity->RunOnUiThread([activity, text] {
        kit::AndroidToast::MakeText(*activity, text, kit::ToastDuration::Short).Show();
    });
}
}  // namespace

// Follows one toast through both queues: the call leaves one piece of work and no toast, RunQueued
// turns the work into a toast, and the first TakeToasts empties the list, so the second finds
// nothing.
TEST(AndroidBridge, ToastIsQueuedAtEndOfFrameNotDuringCall) {
    kit::AndroidBridge bridge;
    ShowToastLikeTheGame(bridge, "Reward ready");
    EXPECT_TRUE(bridge.PendingToasts().empty()) << "the toast body runs on the UI thread later";
    EXPECT_EQ(bridge.QueuedWork(), 1u);

    bridge.RunQueued();
    auto toasts = bridge.TakeToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Reward ready");
    EXPECT_EQ(toasts[0].duration, kit::ToastDuration::Short);
    EXPECT_EQ(static_cast<int>(kit::ToastDuration::Short), 0);
    EXPECT_TRUE(bridge.TakeToasts().empty());
}

TEST(AndroidBridge, IntegerDurationsMapLikeThePlatform) {
    kit::AndroidBridge bridge;
    auto activity = bridge.CurrentActivity();
    // Show is called directly here, so the toasts arrive without RunQueued. The integers 0 and 1
    // give Short and Long, and the unknown 7 falls back to Short.
    for (int d : {0, 1, 7}) kit::AndroidToast::MakeText(*activity, "t", d).Show();
    auto toasts = bridge.TakeToasts();
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0].duration, kit::ToastDuration::Short);
    EXPECT_EQ(toasts[1].duration, kit::ToastDuration::Long);
    EXPECT_EQ(toasts[2].duration, kit::ToastDuration::Short);
}

TEST(AndroidBridge, NoActivityShowsNothing) {
    kit::AndroidBridge bridge;
    bridge.SetActivityPresent(false);
    EXPECT_EQ(bridge.CurrentActivity(), nullptr);
    ShowToastLikeTheGame(bridge, "hello");
    bridge.RunQueued();
    EXPECT_EQ(bridge.QueuedWork(), 0u);
    EXPECT_TRUE(bridge.TakeToasts().empty());

    bridge.SetActivityPresent(true);
    ASSERT_NE(bridge.CurrentActivity(), nullptr);
}

TEST(AndroidBridge, WorkQueuedWhileRunningWaitsForNextFrame) {
    kit::AndroidBridge bridge;
    std::vector<int> order;
    auto activity = bridge.CurrentActivity();
    activity->RunOnUiThread([&] {
        order.push_back(1);
        // The nested lambda captures by reference, so activity and order must outlive the second
        // RunQueued. The first run yields 1 and 2, and 3 has to wait although it was queued before
        // that run ended.
        activity->RunOnUiThread([&] { order.push_back(3); });
    });
    activity->RunOnUiThread([&] { order.push_back(2); });
    bridge.RunQueued();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    bridge.RunQueued();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(AndroidBridge, ActivityOutlivingItsBridgeDoesNothing) {
    std::shared_ptr<const kit::AndroidActivity> activity;
    {
        kit::AndroidBridge bridge;
        // The shared pointer keeps the activity alive past the block, while the bridge is
        // destroyed at its end.
        activity = bridge.CurrentActivity();
    }
    bool ran = false;
    activity->RunOnUiThread([&] { ran = true; });
    kit::AndroidToast::MakeText(*activity, "late", kit::ToastDuration::Long).Show();
    EXPECT_FALSE(ran);
}
