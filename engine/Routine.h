// Cooperative routines on C++20 coroutines.
//
//   eng::Routine Countdown() {
//       co_await eng::WaitForSeconds(1.0f);        // scaled game time (frozen at time scale 0)
//       co_await eng::WaitForSecondsRealtime(1);   // unscaled time
//       co_await eng::NextFrame();                 // one frame
//       co_await eng::WaitUntil([&] { return ready; });  // tested once per frame
//       co_await OtherRoutine();                   // nested: resumes when it ends
//   }
//   StartCoroutine(Countdown());  // runs to its first wait at once
//
// A routine belongs to the component that started it and dies with it. Every
// wait resumes at the earliest in the next frame's routine phase.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/Coro.h"
#include "engine/FreeList.h"

namespace eng {

struct Runner;

class Routine {
public:
    struct promise_type {
        Runner* runner = nullptr;
        coro::coroutine_handle<> continuation;  // the routine that awaits this one
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Routine frames come from the per-thread free lists: a routine started on
        // every spawn reuses the frame of one that ended.
        static void* operator new(std::size_t size) { return freelist::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { freelist::Give(frame, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return bool(handle); }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    template <class P>
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> parent) {
        handle.promise().continuation = parent;
        handle.promise().runner = parent.promise().runner;
        SetCurrent(handle.promise().runner, handle);
        return handle;
    }
    void await_resume() const noexcept {}

private:
    static void SetCurrent(Runner* r, Handle h);
    void Destroy() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

enum class WaitKind : uint8_t { None, Seconds, Realtime, Frame, Until, While };

// The awaiter every wait kind shares; it tells the runner what to wait for.
struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        Arm(h.promise().runner);
    }
    void await_resume() const noexcept {}
    void Arm(Runner* r);
};

inline Wait WaitForSeconds(double s) { return Wait{WaitKind::Seconds, s, {}}; }
inline Wait WaitForSecondsRealtime(double s) { return Wait{WaitKind::Realtime, s, {}}; }
inline Wait NextFrame() { return Wait{WaitKind::Frame, 0, {}}; }
inline Wait WaitUntil(std::function<bool()> p) { return Wait{WaitKind::Until, 0, std::move(p)}; }
inline Wait WaitWhile(std::function<bool()> p) { return Wait{WaitKind::While, 0, std::move(p)}; }

// A started routine, by reference: stays valid (and reads as not running) after
// the routine ended or was stopped.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace eng
