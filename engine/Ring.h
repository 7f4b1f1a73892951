// The newest items of a stream, oldest first, up to a fixed number: a ring of slots
// that grows to that number and is then written over, oldest first. Adding an item
// reuses a slot (and the room of its strings and lists) instead of allocating, once
// the ring has grown; Clear keeps the slots. Depends on nothing but the standard library.
#pragma once
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class Ring {
public:
    explicit Ring(size_t capacity, size_t initial = 0) : most(capacity ? capacity : 1) {
        slots.reserve(initial < most ? initial : most);
    }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        Iterator() = default;
        Iterator(const Ring* r, size_t i) : ring(r), at(i) {}
        const T& operator*() const { return (*ring)[at]; }
        const T* operator->() const { return &(*ring)[at]; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++at;
            return was;
        }
        bool operator==(const Iterator& o) const { return at == o.at; }
        bool operator!=(const Iterator& o) const { return at != o.at; }

    private:
        const Ring* ring = nullptr;
        size_t at = 0;
    };

    // The slot of a new newest item (the oldest one's when full), holding whatever it
    // held before: the caller sets every part of it.
    T& Next() {
        if (count < slots.size()) return slots[(first + count++) % slots.size()];
        if (slots.size() < most) {
            ++count;
            return slots.emplace_back();
        }
        T& oldest = slots[first];
        first = (first + 1) % slots.size();
        return oldest;
    }
    void Push(T item) { Next() = std::move(item); }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    size_t capacity() const { return most; }
    const T& operator[](size_t i) const { return slots[(first + i) % slots.size()]; }
    const T& back() const { return (*this)[count - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }
    void Clear() {
        first = 0;
        count = 0;
    }

private:
    std::vector<T> slots;
    size_t most;
    size_t first = 0, count = 0;
};

}  // namespace eng
