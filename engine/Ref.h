// Liveness-checked references to engine objects (game objects, components, assets
// that live in a world). A reference reads as none once its object is destroyed,
// so no raw pointer outlives a frame: `if (ref)` means "a live one".
// Depends on nothing; single-threaded per world (no atomics).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

// Shared between an object and every reference to it; freed when the last
// reference lets go after the object died. Freed blocks are kept on a list per
// thread (up to a bound) and handed to the next objects made: spawning and
// destroying objects in a frame then takes no heap allocation for them.
struct LifeBlock {
    uint32_t refs = 1;  // the object's own hold counts as one
    bool alive = true;
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life(new LifeBlock) {}
    Object(const Object&) : life(new LifeBlock) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() {
        life->alive = false;
        life->Release();
    }
    LifeBlock* Life() const { return life; }
    // True until the engine has carried out the object's destruction.
    bool IsAlive() const { return life->alive; }
    // Marks the object dead at once (the engine calls this when it destroys it).
    void MarkDead() { life->alive = false; }
    // Gives a dead object a new identity, as a new object would have: references to
    // it before read as none for good, and it reads alive again (the engine calls this
    // when it reuses a destroyed instance of a template).
    void Renew() {
        life->alive = false;
        life->Release();
        life = new LifeBlock;
    }

private:
    LifeBlock* life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }
    Ref(const Ref& other) { Reset(other.Get()); }
    Ref(Ref&& other) noexcept : ptr(other.ptr), life(other.life) {
        other.ptr = nullptr;
        other.life = nullptr;
    }
    Ref& operator=(const Ref& other) {
        if (this != &other) Reset(other.Get());
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Drop();
            ptr = other.ptr;
            life = other.life;
            other.ptr = nullptr;
            other.life = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* object) {
        Reset(object);
        return *this;
    }
    ~Ref() { Drop(); }

    // The live object, or nullptr.
    T* Get() const { return life && life->alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // The pointer held even if dead (for identity in maps; never dereference).
    const void* Raw() const { return ptr; }

    void Reset(T* object = nullptr) {
        LifeBlock* nl = nullptr;
        if (object) {
            nl = static_cast<const Object*>(object)->Life();
            nl->Retain();
        }
        Drop();
        ptr = object;
        life = nl;
    }

private:
    void Drop() {
        if (life) life->Release();
        life = nullptr;
        ptr = nullptr;
    }
    T* ptr = nullptr;
    LifeBlock* life = nullptr;
};

}  // namespace eng
