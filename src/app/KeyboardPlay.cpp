/*
 * Turns a key press into a tap on a control of the table, found by its path in the scene.
 * play_key() tries the overlay key first, then the key that closes an open panel, then gives up if
 * a modal panel is open, and only then looks in the binding table. That order matters, since each
 * step may end the search. The same table supplies the overlay's text, so the list shown and the
 * keys that work cannot drift apart.
 */
#include "app/KeyboardPlay.h"

#include <array>
#include <string>

#include "platform/Label.h"
#include "platform/Modal.h"
#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Scene.h"

namespace bac::app {

namespace {

// The size must match the list: a larger number would leave empty bindings at the end, which the
// overlay would print as lines without a key.
constexpr std::array<KeyBinding, 16> kKeys{{
    {"1", "PanelRoom/delChip1", "chip 100"},
    {"2", "PanelRoom/delChip2", "chip 500"},
    {"3", "PanelRoom/delChip3", "chip 1,000"},
    {"4", "PanelRoom/delChip4", "chip 5,000"},
    {"5", "PanelRoom/delChip5", "chip 10,000"},
    {"p", "PanelRoom/m_BetZoneObj/delPlayer", "bet on Player"},
    {"b", "PanelRoom/m_BetZoneObj/delBanker", "bet on Banker"},
    {"t", "PanelRoom/m_BetZoneObj/delTie", "bet on Tie"},
    {"[", "PanelRoom/m_BetZoneObj/delPPare", "bet on Player pair"},
    {"]", "PanelRoom/m_BetZoneObj/delBPare", "bet on Banker pair"},
    {"r", "PanelRoom/delRebet", "rebet"},
    {"d", "PanelRoom/delDouble", "double"},
    {"u", "PanelRoom/derUndo", "undo"},
    {"c", "PanelRoom/delClear", "clear"},
    {"h", "PanelRoom/delBtnHistory", "history (again: close it)"},
    {"s", "PanelRoom/delBtnScoor", "scoreboard (again: close it)"},
}};

// The panels whose own key closes them again: the key, the panel.
struct PanelKey {
    std::string_view key;
    std::string_view panel;
};
constexpr std::array<PanelKey, 2> kPanelKeys{{
    {"h", "PanelRoom/m_PanelHistory"},
    {"s", "PanelRoom/m_PanelScoor"},
}};

platform::Node* find(platform::Scene& scene, std::string_view path) {
    return scene.find(path);
}

bool shown(platform::Scene& scene, std::string_view path) {
    platform::Node* n = find(scene, path);
    return n && n->active_in_hierarchy();
}

// An open modal panel covers the keys of what lies beneath, as its dimmer covers them from the
// pointer.
bool modal_open(const platform::Node& node) {
    // A hidden or destroyed node rules out its whole subtree, so a modal inside a closed panel
    // does not block the keys.
    if (!node.active_self() || node.is_destroyed())
        return false;
    if (node.get<platform::Modal>())
        return true;
    for (const auto& child : node.children())
        if (modal_open(*child))
            return true;
    return false;
}

bool modal_open(platform::Scene& scene) {
    for (const auto& root : scene.roots())
        if (modal_open(*root))
            return true;
    return false;
}

std::string overlay_text() {
    std::string text = "KEYS\n";
    for (const KeyBinding& k : kKeys) {
        // Keys as printed on the keyboard.
        std::string key(k.key);
        // Only ASCII letters change: "p" gives "P   bet on Player", while "1" and "[" stay as they
        // are.
        for (char& ch : key)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        text += key + "   " + std::string(k.what) + "\n";
    }
    text += "Esc   back\nF1   this list";
    return text;
}

bool toggle_overlay(platform::Scene& scene) {
    platform::Node* panel = find(scene, kKeysPanel);
    // With the table itself hidden, F1 must not flip the panel's flag, or the overlay would turn
    // up when the table is next shown.
    if (!panel || !panel->parent() || !panel->parent()->active_in_hierarchy())
        return false;
    // The text is written just before the panel appears; without the label the panel still
    // toggles.
    if (!panel->active_self())
        if (platform::Node* list = panel->find("labelKeys"))
            if (auto* label = list->get<platform::Label>())
                label->set_text(overlay_text());
    panel->set_active(!panel->active_self());
    return true;
}

}  // namespace

std::span<const KeyBinding> table_keys() {
    return kKeys;
}

bool play_key(platform::Scene& scene, std::string_view key) {
    if (key == "f1")
        return toggle_overlay(scene);
    // With a panel of the table open its own key closes it; nothing else reaches the table.
    for (const PanelKey& p : kPanelKeys)
        if (key == p.key && shown(scene, p.panel)) {
            // With the history open, "h" taps PanelRoom/m_PanelHistory/delClose; with it closed,
            // "h" falls through to the table below and taps delBtnHistory, which opens it.
            platform::Node* close = find(scene, std::string(p.panel) + "/delClose");
            return close && platform::Pointer::tap(*close);
        }
    if (modal_open(scene))
        return false;
    for (const KeyBinding& k : kKeys) {
        if (k.key != key)
            continue;
        platform::Node* control = find(scene, k.path);
        // The first binding for the key decides the result, even when its control is missing or
        // hidden.
        return control && control->active_in_hierarchy() && platform::Pointer::tap(*control);
    }
    return false;
}

}  // namespace bac::app
