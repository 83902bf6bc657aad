#pragma once
// The table's history panel: one row per coup seen since the player sat down, newest first
// (round, both hands' cards and points, the result with its pairs, the player's stake and what
// the settlement returned). It only draws what the table screen kept (table/CoupHistory.h);
// opening it asks the server nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "table/CoupHistory.h"

namespace bac::table {

class BPanelHistory : public platform::Cloneable<BPanelHistory, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BPanelHistory";

    platform::Ref<platform::Node> delClose;
    platform::Ref<platform::ScrollView> mScrool;
    platform::Ref<platform::TableLayout> gTable;
    platform::Ref<platform::Label> labelCount, labelEmpty;
    std::string rowTemplate = "HistoryRow";

    // Opens the panel on the newest coup.
    void Show(const CoupHistory& history);
    // Writes the rows again when the history changed since they were written.
    void Fill(const CoupHistory& history);
    void OnClickClose(platform::Node* obj);
    bool IsOpen() const;
    // Rows shown (the coups of the history).
    int RowCount() const { return shown_; }

    void awake() override;
    void update(float dt) override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    platform::Node* row(std::size_t index);
    void write_row(platform::Node& row, const Coup& coup);
    void show_rows_in_sight();

    std::vector<platform::Ref<platform::Node>> rows_;
    int shown_ = 0;
    std::uint64_t version_ = 0;
    bool filled_ = false;
};

}  // namespace bac::table
