// A member that belongs to one component instance and that a copy does not take
// over: instantiating a live object copies its components, and a copy that took
// the original's running tween, code listener, "already connected" flag or owned
// helper would drive or free what is not its own. Wrapping such members lets a
// component keep its implicit copy constructor, so every designer field added later
// is copied without a hand-written list that could forget it.
//
//   eng::NotCopied<kit::Tween> pulse;        // a copy starts with no tween
//   eng::NotCopied<bool> listening;          // a copy starts false
//
// A class type is wrapped by deriving from it (its members stay reachable as
// before); any other type is held as a value that converts to and from it. A copy
// (construction or assignment from another wrapper, as when the world resets a
// reused instance from its template) makes the value default;
// assigning a plain value sets it.
// Depends on nothing but the standard library.
#pragma once
#include <type_traits>
#include <utility>

namespace eng {

template <class T, bool = std::is_class_v<T>>
class NotCopied;

template <class T>
class NotCopied<T, true> : public T {
public:
    NotCopied() = default;
    NotCopied(T value) : T(std::move(value)) {}
    NotCopied(const NotCopied&) : T() {}
    NotCopied& operator=(const NotCopied&) {
        T::operator=(T());
        return *this;
    }
    NotCopied& operator=(T value) {
        T::operator=(std::move(value));
        return *this;
    }
};

template <class T>
class NotCopied<T, false> {
public:
    NotCopied() = default;
    NotCopied(T v) : value(v) {}
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) {
        value = T{};
        return *this;
    }
    NotCopied& operator=(T v) {
        value = v;
        return *this;
    }
    operator T() const { return value; }

private:
    T value{};
};

}  // namespace eng
