#pragma once
// Reference counting for everything the game and scripts can hold.
//
// One ownership rule: an Object lives while any Ref<T> points at it. destroy()
// on engine objects frees their resources (textures, sounds, members) but the
// object itself stays readable until the last Ref goes. Counting is not atomic:
// objects belong to the main thread (the audio thread and libvlc's threads never
// touch them).
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace flx {

struct ClassInfo;  // the by-name registry's view of a class (Registry.hpp)

class Object {
public:
    virtual ~Object() = default;

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    int refCount() const noexcept { return refs_; }

    // The registry entry of the most derived registered class (null when no
    // class in its chain registers anything reachable by name).
    virtual const ClassInfo* classInfo() const;

protected:
    Object() = default;
    Object(const Object&) noexcept : refs_(0) {}
    Object& operator=(const Object&) noexcept { return *this; }

private:
    mutable int refs_ = 0;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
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
    return Ref<T>(new T(std::forward<A>(args)...));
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
