// See FreeList.h.
#include "engine/FreeList.h"

#include <new>

#include "engine/Ref.h"

namespace eng::freelist {

namespace {

// Classes of 16 bytes up to 1 KiB, then of 256 bytes up to 8 KiB (routine frames
// that hold a few locals and awaiters reach a few KiB).
constexpr std::size_t kGrain = 16, kSmall = 1024;
constexpr std::size_t kCoarse = 256, kLargest = 8192;
constexpr std::size_t kClasses = kSmall / kGrain + (kLargest - kSmall) / kCoarse;
constexpr std::size_t kKeptPerClass = 4096;  // a bound on what one class holds

// The class of a size (at most kLargest) and the size of its blocks.
std::size_t ClassOf(std::size_t size) {
    return size <= kSmall ? (size - 1) / kGrain : kSmall / kGrain + (size - kSmall - 1) / kCoarse;
}
std::size_t BlockOf(std::size_t c) {
    return c < kSmall / kGrain ? (c + 1) * kGrain : kSmall + (c - kSmall / kGrain + 1) * kCoarse;
}

struct Node {
    Node* next;
};

// Plain per-thread state (never destroyed itself, so a block given back while the
// thread's other objects are torn down still finds it); the reaper frees what the
// lists hold when the thread ends, after which blocks go straight back to the heap.
struct Lists {
    Node* head[kClasses];
    std::size_t count[kClasses];
    bool gone;
};
thread_local Lists lists{};

struct Reaper {
    Reaper() = default;
    ~Reaper() {
        for (std::size_t c = 0; c < kClasses; ++c)
            while (Node* n = lists.head[c]) {
                lists.head[c] = n->next;
                ::operator delete(n);
            }
        lists.gone = true;
    }
};

Lists& Mine() {
    static thread_local Reaper reaper;  // made with the first use on the thread
    (void)reaper;
    return lists;
}

}  // namespace

void* Take(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (lists.gone) return ::operator new(BlockOf(c));
    Lists& l = Mine();
    if (Node* n = l.head[c]) {
        l.head[c] = n->next;
        --l.count[c];
        return n;
    }
    return ::operator new(BlockOf(c));
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    if (lists.gone || lists.count[c] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    Lists& l = Mine();
    Node* n = static_cast<Node*>(block);
    n->next = l.head[c];
    l.head[c] = n;
    ++l.count[c];
}

}  // namespace eng::freelist

namespace eng {

void* LifeBlock::operator new(std::size_t size) { return freelist::Take(size); }
void LifeBlock::operator delete(void* p) noexcept { freelist::Give(p, sizeof(LifeBlock)); }

}  // namespace eng
