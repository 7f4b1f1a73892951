// Stand-in for the Android bridge: the player class's current activity (present or
// none), runOnUiThread and toasts. There is no UI thread here: work handed to the
// "UI thread" is queued and run by RunQueued() at the end of the frame, on the main
// thread; toasts that it shows are queued for the front end. Depends on nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class AndroidBridge;

// The platform's toast durations, with the platform's values (short is 0).
enum class ToastDuration : int { Short = 0, Long = 1 };

struct ToastRequest {
    std::string text;
    ToastDuration duration = ToastDuration::Short;
};

// A handle of the app's activity. Copies refer to the same activity; a handle kept
// after its bridge is gone does nothing.
class AndroidActivity {
public:
    // Hands `work` to the UI thread: it runs at the next RunQueued() of the bridge,
    // after everything handed over before it, never inside this call.
    void RunOnUiThread(std::function<void()> work) const;
    uint64_t Id() const { return id; }

private:
    friend class AndroidBridge;
    friend class AndroidToast;
    struct State;
    AndroidActivity(std::weak_ptr<State> state, uint64_t id) : state(std::move(state)), id(id) {}
    std::weak_ptr<State> state;
    uint64_t id = 0;
};

// android.widget.Toast: MakeText builds it, Show queues it for the front end.
class AndroidToast {
public:
    static AndroidToast MakeText(const AndroidActivity& activity, std::string text,
                                 ToastDuration duration);
    // The platform's integer form: 1 is long, any other value short (as the platform
    // itself treats it).
    static AndroidToast MakeText(const AndroidActivity& activity, std::string text, int duration);
    void Show() const;

private:
    AndroidToast(AndroidActivity activity, ToastRequest request)
        : activity(std::move(activity)), request(std::move(request)) {}
    AndroidActivity activity;
    ToastRequest request;
};

class AndroidBridge {
public:
    AndroidBridge();
    ~AndroidBridge();
    AndroidBridge(const AndroidBridge&) = delete;
    AndroidBridge& operator=(const AndroidBridge&) = delete;

    // The player class's static currentActivity: none when the app has no activity
    // (not started, or in the background). A new bridge has one.
    std::shared_ptr<const AndroidActivity> CurrentActivity() const;
    void SetActivityPresent(bool present);

    // Runs the work handed to the UI thread so far, in order. Work handed over while
    // this runs waits for the next call. Called once at the end of each frame.
    void RunQueued();
    size_t QueuedWork() const;

    // Toasts shown since the last call, oldest first (the front end's queue).
    std::vector<ToastRequest> TakeToasts();
    const std::vector<ToastRequest>& PendingToasts() const;

    // The bridge of this thread; a default one owned by the thread when none was set.
    // The caller keeps ownership of what it sets.
    static AndroidBridge& Current();
    static void SetCurrent(AndroidBridge* bridge);

private:
    std::shared_ptr<AndroidActivity::State> state;
    std::shared_ptr<const AndroidActivity> activity;
    uint64_t nextActivityId = 1;
};

}  // namespace kit
