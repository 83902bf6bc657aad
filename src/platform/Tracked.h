#pragma once
// Liveness of scene objects. Nodes and components can be destroyed while other code still holds
// a pointer to them (a panel field, a tween, a cached single instance); a Ref notices that and
// reads as empty, the way a destroyed engine object compares equal to null.

#include <memory>

namespace bac::platform {

class Tracked {
  public:
    Tracked() : token_(std::make_shared<char>(0)) {}
    // A copy is a new object with a liveness of its own.
    Tracked(const Tracked&) : Tracked() {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() = default;

    // True once destroy() was asked for it, before the end of the frame removes it.
    bool is_destroyed() const { return dying_; }

  protected:
    void mark_destroyed() { dying_ = true; }

  private:
    template <class T>
    friend class Ref;
    std::shared_ptr<char> token_;
    bool dying_ = false;
};

// A weak pointer to a node or component: empty once the object is destroyed (or destroy() was
// asked for it).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : ptr_(p) {  // NOLINT: implicit like a pointer
        if (p)
            token_ = static_cast<const Tracked*>(p)->token_;
    }

    T* get() const {
        if (!ptr_ || token_.expired())
            return nullptr;
        return static_cast<const Tracked*>(ptr_)->is_destroyed() ? nullptr : ptr_;
    }
    // The object while it still exists in memory, destroyed or not.
    T* get_even_destroyed() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    // The raw pointer this Ref was made from, for identity tests only.
    T* raw() const { return ptr_; }

  private:
    std::weak_ptr<char> token_;
    T* ptr_ = nullptr;
};

}  // namespace bac::platform
