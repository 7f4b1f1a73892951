// Android bridge stand-in: activity presence, a UI-thread work queue run at the end
// of the frame, and a toast queue for the front end. Depends on nothing.
#include "kits/android/AndroidBridge.h"

namespace kit {

// Work and toasts travel through this shared state: activity handles and the toasts built from
// them add to it, and the bridge drains it. The bridge owns the state, while handles hold weak
// pointers and lock them for each push, so a push after the bridge is destroyed finds nothing and
// is dropped.
struct AndroidActivity::State {
    std::vector<std::function<void()>> uiWork;
    std::vector<ToastRequest> toasts;
};

namespace {
thread_local AndroidBridge* current = nullptr;
thread_local std::unique_ptr<AndroidBridge> ownedDefault;
}  // namespace

void AndroidActivity::RunOnUiThread(std::function<void()> work) const {
    auto s = state.lock();
    // An empty function is dropped here because RunQueued calls its entries unchecked, and calling
    // an empty std::function throws.
    if (s && work) s->uiWork.push_back(std::move(work));
}

AndroidToast AndroidToast::MakeText(const AndroidActivity& activity, std::string text,
                                    ToastDuration duration) {
    return AndroidToast(activity, ToastRequest{std::move(text), duration});
}

AndroidToast AndroidToast::MakeText(const AndroidActivity& activity, std::string text, int duration) {
    return MakeText(activity, std::move(text),
                    duration == static_cast<int>(ToastDuration::Long) ? ToastDuration::Long
                                                                       : ToastDuration::Short);
}

void AndroidToast::Show() const {
    if (auto s = activity.state.lock()) s->toasts.push_back(request);
}

AndroidBridge::AndroidBridge() : state(std::make_shared<AndroidActivity::State>()) {
    SetActivityPresent(true);
}

AndroidBridge::~AndroidBridge() {
    // Destroying a bridge that is not the registered one leaves the registration alone.
    if (current == this) current = nullptr;
}

std::shared_ptr<const AndroidActivity> AndroidBridge::CurrentActivity() const { return activity; }

void AndroidBridge::SetActivityPresent(bool present) {
    if (!present) {
        activity.reset();
    } else if (!activity) {
        // Turning presence off and on yields a new handle with the next id (1, then 2); repeating
        // true keeps the present one. Plain new is used because make_shared cannot reach the
        // private constructor.
        activity = std::shared_ptr<const AndroidActivity>(
            new AndroidActivity(state, nextActivityId++));
    }
}

void AndroidBridge::RunQueued() {
    std::vector<std::function<void()>> batch;
    // Swapping first leaves uiWork empty, so an item that queues more work appends there and does
    // not invalidate the loop over batch.
    batch.swap(state->uiWork);
    for (auto& work : batch) work();
}

size_t AndroidBridge::QueuedWork() const { return state->uiWork.size(); }

std::vector<ToastRequest> AndroidBridge::TakeToasts() {
    std::vector<ToastRequest> out;
    out.swap(state->toasts);
    return out;
}

const std::vector<ToastRequest>& AndroidBridge::PendingToasts() const { return state->toasts; }

AndroidBridge& AndroidBridge::Current() {
    if (current) return *current;
    if (!ownedDefault) ownedDefault = std::make_unique<AndroidBridge>();
    return *ownedDefault;
}

void AndroidBridge::SetCurrent(AndroidBridge* bridge) { current = bridge; }

}  // namespace kit
