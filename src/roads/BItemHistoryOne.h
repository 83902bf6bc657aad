#pragma once
// One cell of a scoreboard: shows the mark of a value, or nothing for 0 and 100 (the empty big
// road and bead plate cells). The mark sits on a child object so that hiding it leaves the
// cell in its place in the table layout.

#include <string>

#include "platform/Component.h"
#include "platform/Node.h"

namespace bac {

class BItemHistoryOne : public platform::Cloneable<BItemHistoryOne, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BItemHistoryOne";

    platform::Ref<platform::Node> m_spriteHistoryOne;
    int iType = 0;

    void SetHistory(int iHistory);

    void awake() override;
    void describe(nlohmann::json& out) const override;
    // "sprite": the child that carries the mark's Sprite (default "spriteHistoryOne").
    static const platform::FieldTable& field_table();

  private:
    platform::Node* sprite_node();
};

namespace roads {

// Sprite name of a cell value (big road and bead plate marks of the result codes, the derived
// road marks); nullptr for a value without a mark.
const char* mark_sprite(int value);

}  // namespace roads
}  // namespace bac
