// Free lists of small blocks, one set per thread: memory that objects made and
// dropped all the time (routine frames, objects' life blocks) go back to and come
// from, so that a frame spawning enemies or starting routines takes nothing from
// the heap once as many were alive before. Blocks are sorted into size classes (of
// 16 bytes up to 1 KiB, of 256 bytes up to 8 KiB; larger ones go straight to the
// heap); each class keeps at most a bound of blocks and frees the rest. Depends on nothing.
#pragma once
#include <cstddef>

namespace eng::freelist {

// A block of at least `size` bytes (aligned as operator new aligns).
void* Take(std::size_t size);
// Gives back a block from Take of the same `size`.
void Give(void* block, std::size_t size) noexcept;

// A standard allocator on the free lists, for small shared blocks made and dropped
// often (std::allocate_shared).
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const Allocator<U>&) const {
        return false;
    }
};

}  // namespace eng::freelist
