/*
 * Shows one table of the lobby: its title, bet limits, mini road and three result counters. The
 * lobby list pushes data in through SetHistory, SetTitle and SetMoney, and a touch goes out to the
 * host under the node's name. Each history replaces the former one whole; nothing is added up
 * between calls.
 */
#include "lobby/BLobbyListItem.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "lobby/LobbyHost.h"
#include "roads/ResultCode.h"
#include "ui/CGame.h"

namespace bac {

namespace {

void set_text(const platform::Ref<platform::Label>& label, std::string text) {
    if (label) {
        label->set_text(std::move(text));
    }
}

}  // namespace

void BLobbyListItem::awake() {
    ResultRoadView::awake();
    set_text(labelTitle, "");
    set_text(labelMoney, "");
    // Blank counters stand for no valid result yet; the zero percentages are set only once the
    // cells have been made.
    set_counters("", "", "");
    if (delBtn) {
        delBtn->SetInputDelegate([this](platform::Node* obj) { OnClickEnterRoom(obj); });
    }
    MakeItemCount();
    set_counters("0%", "0%", "0%");
}

const platform::FieldTable& BLobbyListItem::field_table() {
    static const platform::FieldTable table{
        RoadView::field_table(),
        {
            BAC_FIELDS(BLobbyListItem, delBtn, labelTitle, labelMoney, labelNum, labelPlayer,
                       labelBanker, labelTie),
        }};
    return table;
}

void BLobbyListItem::set_counters(const std::string& player, const std::string& banker,
                                  const std::string& other) {
    set_text(labelPlayer, player);
    set_text(labelBanker, banker);
    set_text(labelTie, other);
}

void BLobbyListItem::SetHistory(std::string_view strHistory) {
    // Cleared before parsing, so a text that does not parse leaves blank counters and an empty
    // history instead of the figures of the previous text.
    set_counters("", "", "");
    iRecvHistory = {};
    MakeItemCount();
    roads::ScoreCodes codes;
    if (roads::parse_scoreboard_text(strHistory, codes) != roads::ScoreboardError::None) {
        spdlog::warn("lobby entry {}: scoreboard text does not parse, mini road kept",
                     node().name());
        return;
    }
    // Both tests are needed: a text holding nothing but skipped codes has no entry for the grid,
    // yet its results must still be counted below.
    if (codes.empty() && codes.skipped == 0) {
        ReSetItemHistory();
        return;
    }
    iRecvHistory = codes;
    // Codes outside 1-12 never reach the grid but still count as "other" results.
    int player = 0;
    int banker = 0;
    // Starts from the skipped codes, and ties join it through the default case. Five player wins,
    // four banker wins, one tie and two skipped codes show as 5, 4 and 3.
    int other = codes.skipped;
    for (int code : codes) {
        switch (roads::result_group(code)) {
            case roads::ResultGroup::Player:
                ++player;
                break;
            case roads::ResultGroup::Banker:
                ++banker;
                break;
            default:
                ++other;
                break;
        }
    }
    ReSetItemHistory();
    RePosition();
    ShowCurrentUI();
    set_counters(fmt::format("{}", player), fmt::format("{}", banker), fmt::format("{}", other));
}

void BLobbyListItem::SetTitle(int bySqueeze, int byCommission) {
    set_text(labelTitle, fmt::format("{} {}", ui::CGame::IsSqueeze(bySqueeze),
                                     ui::CGame::IsCommission(byCommission)));
}

void BLobbyListItem::SetMoney(long long iMinMoney, long long iMaxMoney) {
    set_text(labelMoney, fmt::format("{}~{}", iMinMoney, iMaxMoney));
}

void BLobbyListItem::OnClickEnterRoom(platform::Node*) {
    if (!m_host) {
        spdlog::warn("lobby entry {} touched, but no controller to seat the player", node().name());
        return;
    }
    // The name was given by BLobbyList::MakeItemCount, for example "07" for table 7, so renaming
    // the node changes what the host receives.
    m_host->ClickRoomItem(node().name());
}

}  // namespace bac
