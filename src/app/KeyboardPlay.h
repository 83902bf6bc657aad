#pragma once
// Keyboard play in the window: each key stands for a touch of one of the table's controls, so it
// does exactly what the touch does and nothing that the touch could not (a hidden, disabled or
// covered control takes no key). F1 shows and hides the overlay that lists the keys.

#include <span>
#include <string>
#include <string_view>

namespace bac::platform {
class Scene;
}

namespace bac::app {

struct KeyBinding {
    std::string_view key;   // as InputRouter names it: "1", "p", "[", "f1"
    std::string_view path;  // the control it touches
    std::string_view what;  // the overlay's line
};

// Every binding, in the overlay's order.
std::span<const KeyBinding> table_keys();

// The overlay that lists the keys (its label's text is written from table_keys()).
inline constexpr std::string_view kKeysPanel = "PanelRoom/PanelKeys";

// A key pressed in the window; false when it does nothing now.
bool play_key(platform::Scene& scene, std::string_view key);

}  // namespace bac::app
