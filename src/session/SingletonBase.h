#pragma once
// A component base for a service that registers itself: the first component of type T that
// wakes becomes the instance; Inst hands it out and, once the application is quitting, refuses
// to hand out one it does not already have. A derived class that overrides awake, on_destroy
// or on_application_quit calls the base's too.

#include <mutex>

#include <spdlog/spdlog.h>

#include "platform/Component.h"

namespace bac::session {

template <class T>
class SingletonBase : public platform::Behaviour {
  public:
    static inline bool applicationIsQuitting = false;
    static inline std::mutex _lock;
    static inline platform::Ref<T> instance;

    static T* Inst() {
        std::lock_guard<std::mutex> guard(_lock);
        if (T* t = instance.get())
            return t;
        if (applicationIsQuitting) {
            spdlog::warn(
                "Singleton Instance '{}' already destroyed on application quit. Won't create "
                "again - returning null.",
                T::kType);
            return nullptr;
        }
        instance = platform::Ref<T>(Create());
        return instance.get();
    }
    // Creates nothing: the instance is whatever component registered itself.
    static T* Create() { return instance.get(); }
    static T* Get() { return instance.get(); }

    void awake() override {
        if (!instance.get())
            instance = platform::Ref<T>(static_cast<T*>(this));
    }
    void on_destroy() override {
        spdlog::warn("Singleton Instance '{}' destroy.", T::kType);
        if (instance.raw() == static_cast<T*>(this))
            instance.reset();
    }
    void on_application_quit() override { applicationIsQuitting = true; }
};

}  // namespace bac::session
