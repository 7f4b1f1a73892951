// See FreeList.h.
#include "engine/FreeList.h"

#include <new>

#include "engine/Ref.h"

namespace eng::freelist {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64;        // 16 .. 1024 bytes
constexpr std::size_t kKeptPerClass = 4096;  // a bound on what one class holds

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
    if (size > kGrain * kClasses) return ::operator new(size);
    const std::size_t c = (size - 1) / kGrain;
    if (lists.gone) return ::operator new((c + 1) * kGrain);
    Lists& l = Mine();
    if (Node* n = l.head[c]) {
        l.head[c] = n->next;
        --l.count[c];
        return n;
    }
    return ::operator new((c + 1) * kGrain);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kGrain * kClasses) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = (size - 1) / kGrain;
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
