/*
 * Keeps a factory for each type name, starting with the built-in widgets, and makes a new
 * component whenever a name is looked up.
 */
#include "platform/ComponentRegistry.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Modal.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/UIButtonDelegate.h"

namespace bac::platform {

ComponentRegistry::ComponentRegistry() {
    add<Label>();
    add<Sprite>();
    add<Button>();
    add<Toggle>();
    add<Slider>();
    add<ProgressBar>();
    add<ScrollView>();
    add<TableLayout>();
    add<TextInput>();
    add<TextList>();
    add<Image>();
    add<UIButtonDelegate>();
    add<Modal>();
    add<Layered>();
    add<Overlay>();
}

// Registering a name again replaces its earlier factory.
void ComponentRegistry::add(std::string type, Factory factory) {
    factories_[std::move(type)] = std::move(factory);
}

// Gives nullptr for an unknown name. The map's transparent comparison lets a string_view be looked
// up without building a string.
std::unique_ptr<Component> ComponentRegistry::create(std::string_view type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace bac::platform
