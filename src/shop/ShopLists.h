#pragma once
// What the shop's panels share: buttons bound to their handlers, an entry made from its
// template, the entry that holds a tapped button, and the entries of the last build removed.

#include <algorithm>
#include <array>

#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/UIButtonDelegate.h"

namespace bac::shop {

// Binds the button (when the scene has it) to owner's handler for as long as owner lives.
template <class C>
void bind_button(const platform::Ref<platform::UIButtonDelegate>& button, C* owner,
                 void (C::*handler)(platform::Node*)) {
    if (!button)
        return;
    platform::Ref<C> self(owner);
    button->SetInputDelegate([self, handler](platform::Node* obj) {
        if (C* c = self.get())
            (c->*handler)(obj);
    });
}

// A shown copy of the template under the table's node, named by its position ("07"), at the
// list's scale.
platform::Node& make_entry(const platform::Node& grid, platform::Node& table, int position,
                           float scale);

// The node of obj or of its nearest parent that carries a T; nullptr when none does.
template <class T>
platform::Node* entry_of(platform::Node* obj) {
    for (platform::Node* n = obj; n; n = n->parent())
        if (n->get<T>())
            return n;
    return nullptr;
}

// Lays the table out again at once and scrolls its view back to the start.
inline void back_to_top(const platform::Ref<platform::TableLayout>& table,
                        const platform::Ref<platform::ScrollView>& view) {
    if (table)
        table->reposition();
    if (view)
        view->reset_position();
}

// Destroys the entries at positions first to last, both included, as far as the list has room.
template <std::size_t N>
void destroy_entries(std::array<platform::Ref<platform::Node>, N>& list, int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(N); ++i) {
        auto& slot = list[static_cast<std::size_t>(i)];
        if (platform::Node* n = slot.get())
            n->scene().destroy(*n);
        slot.reset();
    }
}

}  // namespace bac::shop
