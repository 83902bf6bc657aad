#include "lobby/BLobbyListItem.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "lobby/LobbyFields.h"
#include "lobby/LobbyHost.h"
#include "roads/ResultCode.h"
#include "ui/CGame.h"

namespace bac {

namespace {

using lobby_detail::find_component;

void set_text(const platform::Ref<platform::Label>& label, std::string text) {
    if (label) {
        label->set_text(std::move(text));
    }
}

}  // namespace

void BLobbyListItem::awake() {
    ResultRoadView::awake();
    find_component(node(), delBtn, "delBtn");
    find_component(node(), labelTitle, "labelTitle");
    find_component(node(), labelMoney, "labelMoney");
    find_component(node(), labelNum, "labelNum");
    find_component(node(), labelPlayer, "labelPlayer");
    find_component(node(), labelBanker, "labelBanker");
    find_component(node(), labelTie, "labelTie");

    set_text(labelTitle, "");
    set_text(labelMoney, "");
    set_counters("", "", "");
    if (delBtn) {
        delBtn->SetInputDelegate([this](platform::Node* obj) { OnClickEnterRoom(obj); });
    }
    MakeItemCount();
    set_counters("0%", "0%", "0%");
}

void BLobbyListItem::remap(const platform::CloneMap& map) {
    ResultRoadView::remap(map);
    map.remap(delBtn);
    map.remap(labelTitle);
    map.remap(labelMoney);
    map.remap(labelNum);
    map.remap(labelPlayer);
    map.remap(labelBanker);
    map.remap(labelTie);
}

void BLobbyListItem::set_counters(const std::string& player, const std::string& banker,
                                  const std::string& other) {
    set_text(labelPlayer, player);
    set_text(labelBanker, banker);
    set_text(labelTie, other);
}

void BLobbyListItem::SetHistory(std::string_view strHistory) {
    set_counters("", "", "");
    iRecvHistory = {};
    MakeItemCount();
    roads::ScoreCodes codes;
    if (roads::parse_scoreboard_text(strHistory, codes) != roads::ScoreboardError::None) {
        spdlog::warn("lobby entry {}: scoreboard text does not parse, mini road kept",
                     node().name());
        return;
    }
    if (codes.empty() && codes.skipped == 0) {
        ReSetItemHistory();
        return;
    }
    iRecvHistory = codes;
    // Codes outside 1-12 never reach the grid but still count as "other" results.
    int player = 0;
    int banker = 0;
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
    m_host->ClickRoomItem(node().name());
}

}  // namespace bac
