#pragma once
// How the services' static Inst accessors find their component: by the name of a host object
// of the scene, on first use, cached in that scene (Scene::service), so each scene keeps its
// own. The cache reads as empty once its component is destroyed, and is then filled again.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/Tracked.h"

namespace bac::platform {

// The access of a service whose host object the scene must have failed.
class SingletonHostMissing : public std::runtime_error {
  public:
    explicit SingletonHostMissing(std::string_view host)
        : std::runtime_error("scene object '" + std::string(host) + "' is missing") {}
};

// The scene's cached instance of T (empty before the first access and after its end).
template <class T>
Ref<T>& host_component_cache(Scene& scene) {
    return scene.service<Ref<T>>();
}

// Empties the cache of the component's scene if it holds this one (an instance cleared when
// the application quits).
template <class T>
void forget_host_component(const T& component) {
    Ref<T>& instance = host_component_cache<T>(component.scene());
    if (instance.raw() == &component)
        instance.reset();
}

// The cached instance, or what `take()` yields (cached in its turn) when the cache is empty.
template <class T, class Take>
T* cached_or(Scene& scene, Take take) {
    Ref<T>& instance = host_component_cache<T>(scene);
    if (T* t = instance.get())
        return t;
    instance = Ref<T>(take());
    return instance.get();
}

// For services that belong to a scene object ("SingletonGame", "Singleton"): takes the
// component the host already carries; never creates anything. Throws SingletonHostMissing
// when there is no host; nullptr when the host lacks the component.
template <class T>
T* find_host_component(Scene& scene, std::string_view host) {
    return cached_or<T>(scene, [&] {
        Node* n = scene.find(host);
        if (!n)
            throw SingletonHostMissing(host);
        return n->get<T>();
    });
}

// For services made on demand ("__Singleton", "_Singleton"): finds the host or makes a root
// object of that name, then adds a fresh component, even when the host already has one.
template <class T>
T* find_or_create_host_component(Scene& scene, std::string_view host) {
    return cached_or<T>(scene, [&] {
        Node* n = scene.find(host);
        if (!n)
            n = &scene.create_root(std::string(host));
        return &n->add<T>();
    });
}

}  // namespace bac::platform
