// Betting on the table screen: the single-bet checks, Rebet, Double, Undo and Clear, the
// server's answers and the bet history of the betting period. The server is the authority on
// every stake and balance; the only value computed ahead of it is the balance after a single
// bet, which its answer replaces.
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include "cards/BChipAniManager.h"
#include "platform/Button.h"
#include "platform/Scene.h"
#include "session/BIndexDefind.h"
#include "table/BBetTotalResultPos.h"
#include "table/BRoom.h"
#include "table/BRoomTop.h"
#include "table/BetCheck.h"
#include "transport/DataManager.h"
#include "ui/PopupMamager.h"

namespace bac {

using platform::Node;

namespace {
constexpr const char* kNotEnough = "DO not have enough BP.";
constexpr const char* kOverLimit = "Exceeded maximum betting money..";
// Codes compared with nResult in the bet, cancel and part-cancel answers, so one value must mean
// the same in all three.
constexpr int kResultOk = 1;
constexpr int kResultTimeOver = 2;
constexpr int kResultNoMoney = 3;

// The table number travels as one byte. Clamping first stops a cast from wrapping: 300 becomes 255
// rather than 44, and -1 becomes 0.
std::uint8_t table_byte(int no) {
    return static_cast<std::uint8_t>(std::clamp(no, 0, 255));
}
}  // namespace

// Null both when the node reference is unset and when the node lacks the behaviour, so callers
// test the result.
BChipAniManager* BRoom::chips() const {
    return chipAniManager ? chipAniManager->get<BChipAniManager>() : nullptr;
}

// Looks the popup manager up by node name on each call; in a scene without it the message is
// dropped silently.
void BRoom::show_popup(const std::string& text, float fTime) {
    Node* n = scene().find("PanelPopupM");
    if (auto* pm = n ? n->get<ui::PopupMamager>() : nullptr)
        pm->Show(ui::PopupMamager::POPUPTYPE::POPUP, text, fTime);
}

// The first switched-on toggle wins. "No chip is on" (nullopt) stays distinct from "a chip is on
// but carries no value" (0), because OnClickBetPos1 answers the two differently.
std::optional<std::int64_t> BRoom::selected_chip() const {
    for (const auto& chip : delChip) {
        if (!chip || !chip->is_on())
            continue;
        const auto* tag = chip->node().get<session::BIndexDefind>();
        return tag ? tag->iIndex : 0;
    }
    return std::nullopt;
}

void BRoom::ClearAllBetHistory() {
    mapBetHistory.clear();
}

// Resets the stakes but leaves fMyCurrentGameMoney alone. Once nMySaveBetMoney is zero, Rebet and
// Double have nothing to send.
void BRoom::ClearMySaveBetMoney() {
    session::MyInfo& info = GetMyInfo();
    info.fMySaveBetMoney = 0;
    info.nMySaveBetHistory.fill(0);
    info.nMySaveBetMoney.fill(0);
    info.nMyTotBetData.fill(0);
    info.nMyCurrentBetData.fill(0);
}

// The key is the current size, so keys run 0 to n-1 without gaps: with entries 0 and 1 present,
// the next gets 2. CurrentBetHistory and UndoBetHistory find the newest entry through this. The
// entry copies the stake arrays and m_bRebet, so these must be up to date before the call.
void BRoom::AddBetHistory() {
    const session::MyInfo& info = GetMyInfo();
    session::BetHistoryInfo entry;
    entry.nBetMoney = info.nMyCurrentBetData;
    entry.nTotBetMoney = info.nMyTotBetData;
    entry.nRebet = m_bRebet;
    mapBetHistory[BetHistoryCnt()] = entry;
}

// Erases only the highest key, which keeps the numbering free of gaps.
void BRoom::UndoBetHistory() {
    if (!mapBetHistory.empty())
        mapBetHistory.erase(BetHistoryCnt() - 1);
}

// With no entries the lookup is for key -1 and gives nullptr. The pointer refers into the map, so
// it must not be used after UndoBetHistory or ClearAllBetHistory.
const session::BetHistoryInfo* BRoom::CurrentBetHistory() const {
    auto it = mapBetHistory.find(BetHistoryCnt() - 1);
    return it == mapBetHistory.end() ? nullptr : &it->second;
}

bool BRoom::IsBetCheckMyMoney(std::int64_t iBetMoney) {
    if (GetMyInfo().fMyCurrentGameMoney >= iBetMoney)
        return true;
    show_popup(kNotEnough, 2);
    return false;
}

// Refuses silently before the first room state, since the maximum bet is not known yet.
bool BRoom::IsBetCheckDouble(bool bDouble) {
    if (!m_RoomState)
        return false;
    if (table::first_over_limit(GetMyInfo().nMySaveBetMoney, bDouble ? 2 : 1,
                                m_RoomState->nMaxBetMoney)) {
        show_popup(kOverLimit, 2);
        return false;
    }
    return true;
}

// The order here must match the index order of the bet arrays: DoBetResult uses one index for both
// the amount and the spot.
Node* BRoom::GetBetPos(int iPos) const {
    const platform::Ref<Node>* pos[] = {&delPPare, &delPlayer, &delTie, &delBanker, &delBPare};
    if (iPos < 0 || iPos > 4)
        return nullptr;
    return pos[iPos]->get();
}

void BRoom::OnClickBetPos1(Node* obj) {
    session::MyInfo& info = GetMyInfo();
    const auto* tag = obj ? obj->get<session::BIndexDefind>() : nullptr;
    const int pos = tag ? tag->iIndex : 0;
    // The bet record below is filled before the position is checked, so this guards the array
    // read; an outside position reads as 0 confirmed.
    const bool in_range = pos >= 0 && pos <= 4;
    const BChipAniManager* c = chips();
    table::SingleBet bet{
        .chip = selected_chip(),
        .pos = pos,
        .allowed_by_chips = !c || c->IsBetPos(pos),
        .balance = info.fMyCurrentGameMoney,
        .max_bet = m_RoomState ? m_RoomState->nMaxBetMoney : 0,
        .confirmed = in_range ? info.nMySaveBetMoney[static_cast<std::size_t>(pos)] : 0,
        .period_has_bets = !mapBetHistory.empty(),
    };
    switch (table::check_single_bet(bet)) {
        case table::BetVerdict::NoChip:
            ShowRoomState("select Chip", 1);
            return;
        case table::BetVerdict::ZeroChip:
            UpdateBottomInfo();
            return;
        case table::BetVerdict::BadPosition:
        case table::BetVerdict::Excluded:
            return;
        case table::BetVerdict::NegativeChip:
            spdlog::error("{}: bet refused: the selected chip is worth {}", node().path(),
                          *bet.chip);
            return;
        case table::BetVerdict::NotEnoughMoney:
            show_popup(kNotEnough, 2);
            return;
        case table::BetVerdict::OverLimit:
            // Before the first snapshot no limits are known and nothing is sent, silently.
            if (m_RoomState)
                show_popup(kOverLimit, 2);
            return;
        case table::BetVerdict::Send:
            break;
    }
    // The two uses below of pos as an index and of *bet.chip depend on Send being returned only
    // for a position from 0 to 4 and a selected chip.
    PTGAME_BET req;
    req.byTableNo = table_byte(m_iTableNo);
    req.nBetData[static_cast<std::size_t>(pos)] = *bet.chip;
    SendVX(req);
    m_bRebet = false;
    // With 1000 and a chip of 100 the screen shows 900 at once. DoBetResult then overwrites this
    // with nPoint, on a refusal as well.
    info.fMyCurrentGameMoney -= *bet.chip;
    UpdateBottomInfo();
}

namespace {
// Sends the saved stakes times factor. With 100 and 50 saved and factor 2, the balance must cover
// 300, and the request carries 200 and 100 on the same spots. Unlike a single bet, the balance is
// left untouched until the answer arrives.
void send_rebet(BRoom& room, int factor) {
    session::MyInfo& info = room.GetMyInfo();
    bool any = false;
    for (auto v : info.nMySaveBetMoney)
        any = any || v > 0;
    if (!any)
        return;
    if (!room.IsBetCheckMyMoney(table::saturating_mul(info.fMySaveBetMoney, factor)))
        return;
    if (!room.IsBetCheckDouble(factor == 2))
        return;
    PTGAME_BET req;
    req.byTableNo = table_byte(room.m_iTableNo);
    for (std::size_t i = 0; i < req.nBetData.size(); ++i)
        req.nBetData[i] = table::saturating_mul(info.nMySaveBetMoney[i], factor);
    room.SendVX(req);
    // Stays set until DoBetResult, where AddBetHistory stores it in the entry; OnclickUndo later
    // reads it there.
    room.m_bRebet = true;
}
}  // namespace

void BRoom::OnClickRebet(Node*) {
    send_rebet(*this, 1);
}

void BRoom::OnClickDouble(Node*) {
    send_rebet(*this, 2);
}

// Only asks; chips, history and balance change when DoBetCancelResult arrives.
void BRoom::OnClickClear(Node*) {
    PTGAME_BET_CANCEL req;
    req.byTableNo = table_byte(m_iTableNo);
    SendVX(req);
}

void BRoom::OnclickUndo(Node* obj) {
    const session::BetHistoryInfo* entry = CurrentBetHistory();
    if (!entry)
        return;
    // A rebet can cover several spots, while a part cancel names a single position and amount, so
    // undoing one cancels all bets.
    if (entry->nRebet) {
        OnClickClear(obj);
        return;
    }
    auto part = table::part_cancel_of(*entry);
    if (!part)
        return;
    // The history entry stays until recvfBetCancelResult confirms, because that handler needs it
    // to remove the chips.
    PTGAME_BET_CANCEL_PART req;
    req.byTableNo = table_byte(m_iTableNo);
    req.byBetPosition = static_cast<std::uint8_t>(part->pos);
    req.nCancelMoney = part->money;
    SendVX(req);
}

void BRoom::MakeChipBetResultInPos(int iPos, std::int64_t iBetMoney) {
    BChipAniManager* c = chips();
    Node* to = GetBetPos(iPos);
    if (!c || !to)
        return;
    // Each number from the split is an index into delChip, not an amount; chips whose toggle is
    // unset are skipped.
    for (int chip : table::chip_split(iBetMoney))
        if (const auto& from = delChip[static_cast<std::size_t>(chip)])
            c->MakeChip(from->node(), *to, iPos);
}

void BRoom::DoBetResult(const PTGAME_BET_RESULT& info) {
    session::MyInfo& my = GetMyInfo();
    // Taken before the result is looked at, so a refused bet also gets its balance corrected.
    my.fMyCurrentGameMoney = info.nPoint;
    if (info.nResult == kResultOk) {
        set_enabled(delRebet, false);
        set_enabled(delDouble, false);
        set_shown(delLeave, false);
        std::int64_t sum = 0;
        // Labels and saved stakes take the total per spot, but chips are added only for this bet:
        // 50 on top of 100 shows 150 and draws chips for 50.
        for (std::size_t i = 0; i < 5; ++i) {
            my.nMyTotBetData[i] = info.nMyTotBetData[i];
            my.nMyCurrentBetData[i] = info.nBetData[i];
            my.nMySaveBetMoney[i] = info.nMyTotBetData[i];
            my.nMySaveBetHistory[i] = info.nMyTotBetData[i] > 0 ? 1 : 0;
            sum = table::saturating_add(sum, info.nMyTotBetData[i]);
            if (roomTop && roomTop->labelBetTotalMoney[i])
                roomTop->labelBetTotalMoney[i]->SetMoney(info.nMyTotBetData[i]);
            if (info.nBetData[i] > 0)
                MakeChipBetResultInPos(static_cast<int>(i), info.nBetData[i]);
        }
        my.fMySaveBetMoney = sum;
        // Must follow the loop, which fills the arrays it copies, and precede the reset of
        // m_bRebet below.
        AddBetHistory();
        set_enabled(delClear, true);
        set_enabled(derUndo, true);
    } else {
        show_popup(DataManager::ByteToString_Euckr_lossy(info.szErrMsg), 2);
        if (info.nResult == kResultTimeOver)
            spdlog::info("시간초과");
        else if (info.nResult == kResultNoMoney)
            spdlog::info("베팅금부족");
    }
    UpdateBottomInfo();
    m_bRebet = false;
}

void BRoom::recvfBetCancelResult(const PTGAME_BET_CANCEL_PART_RESULT& info) {
    session::MyInfo& my = GetMyInfo();
    my.fMyCurrentGameMoney = info.nPoint;
    if (info.nResult != kResultOk) {
        show_popup(DataManager::ByteToString_Euckr_lossy(info.szErrMsg), 2);
        UpdateBottomInfo();
        return;
    }
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        my.nMySaveBetMoney[i] = info.nMyTotBetData[i];
        my.nMySaveBetHistory[i] = info.nMyTotBetData[i] > 0 ? 1 : 0;
        sum = table::saturating_add(sum, info.nMyTotBetData[i]);
        if (roomTop && roomTop->labelBetTotalMoney[i])
            roomTop->labelBetTotalMoney[i]->SetMoney(info.nMyTotBetData[i]);
    }
    my.fMySaveBetMoney = sum;
    // The entry tells which chips to remove, so this runs before UndoBetHistory erases it.
    if (const session::BetHistoryInfo* entry = CurrentBetHistory())
        if (BChipAniManager* c = chips())
            c->RemoveChip(*entry);
    UndoBetHistory();
    ShowExitBtn();
    m_bRebet = false;
    UpdateBottomInfo();
}

// Success empties the whole betting period and enables Rebet and Double again. The balance is
// taken over only on success, unlike in the other two answers.
void BRoom::DoBetCancelResult(const PTGAME_BET_CANCEL_RESULT& info) {
    m_bRebet = false;
    if (info.nResult == kResultOk) {
        GetMyInfo().fMyCurrentGameMoney = info.nPoint;
        ChipsInit();
        if (roomTop)
            roomTop->InitBetTotalMoney();
        ClearAllBetHistory();
        ShowExitBtn();
        set_enabled(delRebet, true);
        set_enabled(delDouble, true);
    } else if (info.nResult == kResultTimeOver) {
        spdlog::info("시간초과");
    }
    UpdateBottomInfo();
}

// Both nodes carry the same behaviour, one fed with amounts and the other with bet counts. Each is
// tested separately, so a missing one does not stop the other.
void BRoom::DoBetAlarm(const PTGAME_BET_ALARM& info) {
    if (auto* pos = labelResultPosMg ? labelResultPosMg->get<BBetTotalResultPos>() : nullptr)
        pos->SetValue(info.nTotBetMoney_PP, info.nTotBetMoney_Player, info.nTotBetMoney_Tie,
                      info.nTotBetMoney_Banker, info.nTotBetMoney_BP);
    if (auto* cnt = labelUserTotal ? labelUserTotal->get<BBetTotalResultPos>() : nullptr)
        cnt->SetValue(info.nBetCount_PP, info.nBetCount_Player, info.nBetCount_Tie,
                      info.nBetCount_Banker, info.nBetCount_BP);
}

}  // namespace bac
