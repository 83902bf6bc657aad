#pragma once
// Makes components by their type name for the scene loader. The engine's widgets are built
// in; the game adds its behaviours.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace bac::platform {

class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // With the widgets and UIButtonDelegate already registered.
    ComponentRegistry();

    void add(std::string type, Factory factory);
    // Each of the kinds under its kType.
    template <class... T>
    void add() {
        (add(std::string(T::kType), [] { return std::make_unique<T>(); }), ...);
    }
    bool contains(std::string_view type) const { return factories_.find(type) != factories_.end(); }
    std::unique_ptr<Component> create(std::string_view type) const;

  private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace bac::platform
