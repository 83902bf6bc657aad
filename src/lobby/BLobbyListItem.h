#pragma once
// One entry of the lobby's table list: the table's number, kind and bet range, a mini big road of
// its recent results (18 columns) and the counts of Player, Banker and other results. The entry's
// object is named after its table ("01"..."10"); a touch asks the controller to seat the player.

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/UIButtonDelegate.h"
#include "roads/ResultRoadView.h"

namespace bac {

namespace lobby {
class LobbyHost;
}

class BLobbyListItem : public platform::Cloneable<BLobbyListItem, roads::ResultRoadView> {
  public:
    static constexpr const char* kType = "BLobbyListItem";
    static constexpr int kColumns = 18;

    BLobbyListItem() : Cloneable(kColumns, Placement::BigRoad) {}

    platform::Ref<platform::UIButtonDelegate> delBtn;
    platform::Ref<platform::Label> labelTitle;
    platform::Ref<platform::Label> labelMoney;
    platform::Ref<platform::Label> labelNum;
    platform::Ref<platform::Label> labelPlayer;
    platform::Ref<platform::Label> labelBanker;
    platform::Ref<platform::Label> labelTie;

    // Rebuilds the mini road and the counters. A text that does not parse leaves the cells as
    // they were and the counters empty; a text without codes clears the cells.
    void SetHistory(std::string_view strHistory);
    void SetTitle(int bySqueeze, int byCommission);
    void SetMoney(long long iMinMoney, long long iMaxMoney);
    void OnClickEnterRoom(platform::Node* obj);

    void set_host(lobby::LobbyHost* host) { m_host = host; }

    // The entry's labels and cells are made here rather than in start(): the list fills them
    // as soon as the first table message arrives, possibly before the entry's first frame.
    void awake() override;
    static const platform::FieldTable& field_table();

  private:
    void set_counters(const std::string& player, const std::string& banker,
                      const std::string& other);

    lobby::LobbyHost* m_host = nullptr;
};

}  // namespace bac
