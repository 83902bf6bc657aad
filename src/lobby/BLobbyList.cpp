/*
 * Builds the lobby's table entries from a template and passes server records and button presses on
 * to the right place. Entries are made once in awake; after that a record finds its entry through
 * item() by table number, and the entry itself does the drawing. Everything beyond the lobby, such
 * as music, balance and the open room, goes through the host, which may arrive before or after the
 * entries and the first frame, so each path copes with a null host.
 */
#include "lobby/BLobbyList.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "lobby/BLobbyListItem.h"
#include "lobby/LobbyHost.h"
#include "platform/Context.h"
#include "platform/Scene.h"
#include "transport/DataManager.h"
#include "ui/PopupMamager.h"
#include "ui/PoupOkCancle.h"

namespace bac {

namespace {

using Kind = ui::PopupMamager::POPUPTYPE;

std::string scoreboard_text(const auto& field) {
    return DataManager::ByteToString_Euckr_lossy(field);
}

}  // namespace

// References left empty (a panel that was missing) are looked up again when they are needed.
void BLobbyList::resolve() {
    resolve_references();
    // gTable and gridItemRoom have no row in field_table: the first is taken from the node of the
    // "table" row, the second from the template name.
    if (!gTable && gTableTransform) {
        gTable = gTableTransform->get<platform::TableLayout>();
    }
    if (!gridItemRoom) {
        gridItemRoom = scene().find_template(m_strTemplateName);
    }
}

void BLobbyList::awake() {
    // Must run before MakeItemCount, which makes no entries while the table node or the template
    // is missing.
    resolve();
    MakeItemCount();
    if (delExit) {
        delExit->SetInputDelegate([this](platform::Node* obj) { DoExit(obj); });
    }
    if (delShop) {
        delShop->SetInputDelegate([this](platform::Node* obj) { DoShop(obj); });
    }
    if (delMoney) {
        delMoney->SetInputDelegate([this](platform::Node* obj) { DoMoney(obj); });
    }
    if (m_objBtnFull) {
        m_objBtnFull->set_active(false);
    }
}

void BLobbyList::start() {
    if (context().platform) {
        const platform::ScreenSize size = context().platform->screen_size();
        mWidth = size.width;
        mHeight = size.height;
    }
    if (m_host) {
        m_host->PlayBgmLobby();
    } else {
        // set_host starts the music later, when the first real host arrives.
        m_bMusicPending = true;
    }
}

void BLobbyList::set_host(lobby::LobbyHost* host) {
    m_host = host;
    // Entries that already exist get the host here; entries made afterwards take it from m_host in
    // MakeItemCount. Either order of the two calls leaves them with the same host. A null host is
    // passed on too and detaches them.
    for (int no = 1; no <= kRoomCount; ++no) {
        if (BLobbyListItem* entry = item(no)) {
            entry->set_host(host);
        }
    }
    if (m_host && m_bMusicPending) {
        // Cleared so that a later change of host does not start the music a second time on behalf
        // of start().
        m_bMusicPending = false;
        m_host->PlayBgmLobby();
    }
}

void BLobbyList::set_host(std::shared_ptr<lobby::LobbyHost> host) {
    m_ownedHost = std::move(host);
    // m_host stays a plain pointer; m_ownedHost only holds the lifetime. The plain overload does
    // not touch m_ownedHost, so a host given that way must outlive its use here.
    set_host(m_ownedHost.get());
}

void BLobbyList::receive_message(std::string_view name, const std::any*) {
    if (name == "OnBackKey") {
        OnBackKey();
    }
}

void BLobbyList::MakeItemCount() {
    // A filled first slot means that the list is built, so a repeated call adds no second set.
    // After a failed attempt the slot is still empty and another call can try again.
    if (m_ListRoomObject[0]) {
        return;
    }
    if (!gTableTransform || !gridItemRoom) {
        spdlog::warn("{}: no entry table '{}' or entry template '{}'", node().path(),
                     field_path("table"), m_strTemplateName);
        return;
    }
    for (int i = 0; i < kRoomCount; ++i) {
        platform::Node& entry = scene().instantiate(*gridItemRoom, gTableTransform.get());
        // Names run from "01" to "10". A touched entry passes its node name to the host as the
        // only sign of which table was chosen, so the name is more than a label.
        entry.set_name(fmt::format("{:02}", i + 1));
        entry.set_local_scale({0.85F, 0.85F, 1});
        entry.set_active(true);
        if (auto* listItem = entry.get<BLobbyListItem>()) {
            listItem->set_host(m_host);
        }
        m_ListRoomObject[static_cast<std::size_t>(i)] = &entry;
    }
    if (gTable) {
        gTable->reposition();
    }
    SetTopPos();
}

void BLobbyList::SetTopPos() {
    if (gScrollview) {
        gScrollview->reset_position();
    }
    if (gTable) {
        gTable->reposition();
    }
}

BLobbyListItem* BLobbyList::item(int iTableNo) const {
    // Table numbers start at 1: table 1 is index 0 and table 10 is index 9, while 0 and 11 give
    // nullptr. The result is also nullptr for a slot that was never filled, so callers check it
    // before use.
    if (iTableNo < 1 || iTableNo > kRoomCount) {
        return nullptr;
    }
    const auto& entry = m_ListRoomObject[static_cast<std::size_t>(iTableNo - 1)];
    return entry ? entry->get<BLobbyListItem>() : nullptr;
}

void BLobbyList::SetRoomData(const PTTABLE_LIST_INFO& info) {
    BLobbyListItem* entry = item(info.byTableNo);
    if (!entry) {
        spdlog::warn("table list: no lobby entry for table {}", info.byTableNo);
        return;
    }
    if (entry->labelNum) {
        entry->labelNum->set_text(fmt::format("T-{}", info.byTableNo));
    }
    entry->SetHistory(scoreboard_text(info.szScoreBoard));
    entry->SetTitle(info.bySqueezeType, info.byCommissionType);
    entry->SetMoney(info.nMinBetMoney, info.nMaxBetMoney);
}

void BLobbyList::SetRoomScoreUpData(const PTTABLE_SCOREBOARD_UPDATE& info) {
    BLobbyListItem* entry = item(info.byTableNo);
    if (!entry) {
        spdlog::warn("scoreboard update: no lobby entry for table {}", info.byTableNo);
        return;
    }
    // Only the road and its counters change; the title and the bet limits from the last
    // SetRoomData stay.
    entry->SetHistory(scoreboard_text(info.szScoreBoard));
}

void BLobbyList::DoMoney(platform::Node*) {
    if (m_host) {
        m_host->GetMyBalance();
    }
}

void BLobbyList::DoShop(platform::Node*) {
    // A shop panel that was not found in awake gets another chance at each press.
    resolve();
    if (!m_objPanelShop) {
        spdlog::warn("{}: no shop panel '{}'", node().path(), field_path("shop_panel"));
        return;
    }
    m_objPanelShop->set_active(true);
    // The shop's behaviour (BShopPopup) answers these by name: the lobby needs no more of it.
    m_objPanelShop->broadcast_message("SetInit");
    m_objPanelShop->broadcast_message("MakeItemList");
}

void BLobbyList::DoExit(platform::Node*) {
    Doescape();
}

void BLobbyList::OnBackKey() {
    if (context().kind() == platform::PlatformKind::Web) {
        return;
    }
    Doescape();
}

void BLobbyList::Doescape() {
    // While a room is shown, one press does at most one thing: it closes an open panel of the
    // room, or else leaves the room if no bets lie there. With bets on the table nothing happens,
    // and the exit question is not reached in any of these cases.
    if (m_host && m_host->room_shown()) {
        if (m_host->close_room_panel()) {
            return;
        }
        if (!m_host->room_has_bets()) {
            m_host->leave_room();
        }
        return;
    }
    resolve();
    if (!m_PopupManager) {
        spdlog::warn("{}: no pop-up manager '{}' for the exit question", node().path(),
                     field_path("popups"));
        return;
    }
    m_PopupManager->HideAll();
    platform::Node* panel = m_PopupManager->Show(Kind::OKCANCLE, kExitQuestion, kExitQuestionTime);
    auto* buttons = panel ? panel->get<ui::PoupOkCancle>() : nullptr;
    if (!buttons) {
        spdlog::warn("{}: the exit question has no OK and Cancel buttons", node().path());
        return;
    }
    if (buttons->delCancle) {
        buttons->delCancle->SetInputDelegate([this](platform::Node* obj) { OnCloseOkCancle(obj); });
    }
    if (buttons->delOk) {
        buttons->delOk->SetInputDelegate([this](platform::Node* obj) { killGame(obj); });
    }
}

void BLobbyList::OnCloseOkCancle(platform::Node*) {
    if (m_PopupManager) {
        m_PopupManager->Hide(Kind::OKCANCLE);
    }
}

void BLobbyList::killGame(platform::Node*) {
    platform::Context& ctx = context();
    if (ctx.kind() == platform::PlatformKind::Android) {
        ctx.platform->quit();
        return;
    }
    // On platforms other than Android the program keeps running and the news page opens instead;
    // without a URL opener the press has no effect.
    if (ctx.urls) {
        ctx.urls->open_url(news_page());
    }
}

std::string BLobbyList::news_page() const {
    return m_host ? m_host->news_page() : m_strNewsPage;
}

void BLobbyList::OnClickFullScreen(platform::Node*) {}

void BLobbyList::remap(const platform::CloneMap& map) {
    Component::remap(map);
    // These references are not rows of field_table, so they are mapped by hand. Without this a
    // cloned lobby would go on writing into the entries of the lobby it was copied from.
    map.remap(gTable);
    map.remap(gridItemRoom);
    for (auto& entry : m_ListRoomObject) {
        map.remap(entry);
    }
}

const platform::FieldTable& BLobbyList::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&BLobbyList::gTableTransform>("table").path("gScrollview/gTable"),
        field<&BLobbyList::gScrollview>("scrollview").path("gScrollview"),
        field<&BLobbyList::m_strTemplateName>("template"),
        field<&BLobbyList::m_objBtnFull>("full_button").path("BtnFull"),
        field<&BLobbyList::m_objPanelShop>("shop_panel").path("/PanelShop"),
        field<&BLobbyList::m_PopupManager>("popups").path("/PanelPopupM"),
        field<&BLobbyList::m_strNewsPage>("news_page"),
        BAC_FIELDS(BLobbyList, delExit, delShop, delMoney, m_labelID, m_labelMoney),
    };
    return table;
}

}  // namespace bac
