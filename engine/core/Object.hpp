#pragma once
// Reference counting for everything the game and scripts can hold.
//
// One ownership rule: an Object lives while any Ref<T> points at it. destroy()
// on engine objects frees their resources (textures, sounds, members) but the
// object itself stays readable until the last Ref goes. Counting is not atomic:
// objects belong to the main thread (the audio thread and libvlc's threads never
// touch them).
//
// A new object counts one reference, which make<T> (or Ref<T>::adopt) takes
// over; so an object that never reached the heap (a static, a test's local)
// is never deleted by the references it hands out. An object that is a part
// of another (a member) counts with its owner: a reference to the part keeps
// the whole alive.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <utility>

namespace flx {

struct ClassInfo;  // the by-name registry's view of a class (Registry.hpp)

class Object {
public:
    virtual ~Object() = default;

    void retain() const noexcept {
        if (owner_)
            owner_->retain();
        else
            ++refs_;
    }
    void release() const noexcept {
        if (owner_) return owner_->release();
#ifndef NDEBUG
        if (refs_ <= 0) {
            std::fprintf(stderr, "Object.hpp: a reference count went below zero\n");
            std::abort();
        }
#endif
        if (--refs_ == 0) delete this;
    }
    int refCount() const noexcept {
        return owner_ ? owner_->refCount() : refs_;
    }

    // The registry entry of the most derived registered class (null when no
    // class in its chain registers anything reachable by name).
    virtual const ClassInfo* classInfo() const;

protected:
    Object() = default;
    // A part of `owner`, counted with it.
    explicit Object(const Object* owner) noexcept : owner_(owner) {}
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept {
        return *this;
    }

private:
    mutable int refs_ = 1;  // the reference that make<T> adopts
    const Object* owner_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
    }
    // Takes over the reference a new object counts (see make).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r.p_ = p;
        return r;
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(o.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() {
        if (p_) p_->release();
    }

    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without releasing (for moves between Ref types).
    T* detach() noexcept { return std::exchange(p_, nullptr); }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return p_ == o.get();
    }
    bool operator==(const T* o) const noexcept { return p_ == o; }
    bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class... A>
Ref<T> make(A&&... args) {
    return Ref<T>::adopt(new T(std::forward<A>(args)...));
}

// Checked downcast; null when the object is not a U.
template <class U, class T>
Ref<U> refCast(const Ref<T>& r) noexcept {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace flx

template <class T>
struct std::hash<flx::Ref<T>> {
    std::size_t operator()(const flx::Ref<T>& r) const noexcept { return std::hash<T*>()(r.get()); }
};
