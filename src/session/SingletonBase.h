#pragma once
// A component base for a service that registers itself: the first component of type T that
// wakes in a scene becomes that scene's instance; Inst hands it out and, once the scene's
// application is quitting, refuses to hand out one it does not already have. A derived class
// that overrides awake, on_destroy or on_application_quit calls the base's too.

#include <mutex>

#include <spdlog/spdlog.h>

#include "platform/Component.h"
#include "platform/Scene.h"

namespace bac::session {

template <class T>
class SingletonBase : public platform::Behaviour {
  public:
    // What the service keeps per scene (Scene::service), so two scenes never share it.
    struct State {
        bool applicationIsQuitting = false;
        std::mutex _lock;
        platform::Ref<T> instance;
    };
    static State& state(platform::Scene& scene) { return scene.service<State>(); }

    static T* Inst(platform::Scene& scene) {
        State& s = state(scene);
        std::lock_guard<std::mutex> guard(s._lock);
        if (T* t = s.instance.get())
            return t;
        if (s.applicationIsQuitting) {
            spdlog::warn(
                "Singleton Instance '{}' already destroyed on application quit. Won't create "
                "again - returning null.",
                T::kType);
            return nullptr;
        }
        s.instance = platform::Ref<T>(Create(scene));
        return s.instance.get();
    }
    // Creates nothing: the instance is whatever component registered itself.
    static T* Create(platform::Scene& scene) { return state(scene).instance.get(); }
    static T* Get(platform::Scene& scene) { return state(scene).instance.get(); }

    void awake() override {
        State& s = state(scene());
        if (!s.instance.get())
            s.instance = platform::Ref<T>(static_cast<T*>(this));
    }
    void on_destroy() override {
        spdlog::warn("Singleton Instance '{}' destroy.", T::kType);
        State& s = state(scene());
        if (s.instance.raw() == static_cast<T*>(this))
            s.instance.reset();
    }
    void on_application_quit() override { state(scene()).applicationIsQuitting = true; }
};

}  // namespace bac::session
