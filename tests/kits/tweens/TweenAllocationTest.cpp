// Steady-state tween stepping allocates nothing: every operator new in this test
// program is counted while a window is open.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/ui/UiFixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Not inlined: inlined into a caller beside a `new` that the compiler sees as its
// own built-in allocation, the free() reads to it as a mismatched pair.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace eng;
using uitest::UiTest;

TEST_F(UiTest, SteppingRunningTweensAllocatesNothing) {
    for (int i = 0; i < 40; ++i) {
        GameObject* go = Make("button" + std::to_string(i));
        tweens.ScaleTo(go->transform(), 1.2f, 0.4f).SetLoops(-1, kit::LoopType::Yoyo);
        tweens.Fade(go->AddComponent<Image>(), 0, 0.3f).SetLoops(-1).SetDelay(0.1f);
        tweens.ShakeScale(Make("shake", go)->transform(), 0.5f, 1, 10).SetLoops(-1);
    }
    Frames(10);  // every tween started (shake paths made)
    allocations = 0;
    counting = true;
    Frames(200);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(tweens.ActiveCount(), 120u);
}
