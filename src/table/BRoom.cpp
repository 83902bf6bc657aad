/*
 * Drives the table screen through a round, turning server records into labels, button states,
 * sounds and two objects made for the round: the countdown and the card panel. SetRoomBetStart
 * opens betting and makes the countdown, SetRoomBetEnd locks it and makes the card panel,
 * SetRoomGamePlayStart loads that panel and starts the deal, and SetRoomGameSettle clears
 * everything away. SetRoomState enters the matching phase for a player who arrives in the middle
 * of a round. The phases share the coup history, the user's bet figures, which belong to the host
 * when there is one, and the shoe count.
 */
#include "table/BRoom.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <charconv>
#include "cards/BRoomCardMove.h"
#include "cards/CCardDefine.h"
#include "platform/Button.h"
#include "platform/Context.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"
#include "roads/BHistoryM.h"
#include "table/BCountDown.h"
#include "table/BPanelScoor.h"
#include "table/BRoomTop.h"
#include "table/BSaveBetSpriteHistory.h"
#include "table/BetCheck.h"
#include "transport/DataManager.h"
#include "ui/BSetDlg.h"
#include "ui/CGame.h"
#include "ui/Global.h"
#include "ui/PopupBase.h"

namespace bac {

using platform::Node;
using platform::Ref;

namespace {
// SetState picks one of these two for the Banker's winning marker by the table's commission type.
constexpr const char* kBankerMarkerCommission = "바카라_게임룸데이타01_086";
constexpr const char* kBankerMarkerNoCommission = "바카라_게임룸데이타01_017";
}  // namespace

BRoom* BRoom::Find(platform::Scene& scene) {
    Node* n = scene.find(kSceneName);
    return n ? n->get<BRoom>() : nullptr;
}

const platform::FieldTable& BRoom::field_table() {
    using platform::field;
    // The scene counts the chips from 1 and the array from 0: "delChip1" fills delChip[0], the
    // chip SetState disables on a commission table.
    static const platform::FieldTable table{
        BAC_FIELDS(BRoom, m_ResultUserList, m_PanelScoor, m_PanelHistory, delBtnScoor,
                   delBtnHistory, delTestStart, delEventDlg, delBtnSet),
        field<&BRoom::delChip, 0>("delChip1"),
        field<&BRoom::delChip, 1>("delChip2"),
        field<&BRoom::delChip, 2>("delChip3"),
        field<&BRoom::delChip, 3>("delChip4"),
        field<&BRoom::delChip, 4>("delChip5"),
        BAC_FIELDS(BRoom, delRebet, delDouble, delClear, derUndo, m_BetZoneObj, delPPare, delPlayer,
                   delTie, delBanker, delBPare, delLeave, labelTitle, spriteBankerNoCommision,
                   roomStateTxt, objBetLock, chipAniManager, roomTop, historyM, LabelResultMoney,
                   labelResultPosMg, labelUserTotal, saveBetHistoryMg, m_BEventDlg, m_BSetDlg,
                   PanelCard, countDownTemplate, roundLayer),
    };
    return table;
}

void BRoom::describe(nlohmann::json& out) const {
    out["tableNo"] = m_iTableNo;
    out["remainCard"] = m_iRemainCardNum;
}

void BRoom::awake() {
    bind(delBtnScoor, &BRoom::InClickScoor);
    bind(delBtnHistory, &BRoom::OnClickHistory);
    bind(delTestStart, &BRoom::OnClickTestStart);
    bind(delEventDlg, &BRoom::OnClickEventDlg);
    bind(delLeave, &BRoom::OnClickLeave);
    bind(delBtnSet, &BRoom::OnClickSet);
    // One handler serves the five bet positions; the delegate passes it the node that was clicked.
    for (auto* pos : {&delPPare, &delPlayer, &delTie, &delBanker, &delBPare})
        bind(*pos, &BRoom::OnClickBetPos1);
    bind(delRebet, &BRoom::OnClickRebet);
    bind(delDouble, &BRoom::OnClickDouble);
    bind(delClear, &BRoom::OnClickClear);
    bind(derUndo, &BRoom::OnclickUndo);
    ResultAwake();

    // Hidden as soon as the scene is built, not at the first frame: a table-in result handled
    // before that frame would otherwise show the screen and see it hide itself right after.
    node().set_active(false);
    if (roomTop) {
        // The labels inside roomTop are read on the next lines, so its references are resolved
        // here instead of relying on the order in which components wake.
        roomTop->resolve_references();
        set_shown(Ref<Node>(roomTop->labelPlayerSub ? &roomTop->labelPlayerSub->node() : nullptr),
                  false);
        set_shown(Ref<Node>(roomTop->labelBankerSub ? &roomTop->labelBankerSub->node() : nullptr),
                  false);
    }
    if (countDown)
        countDown->node().set_active(false);
}

void BRoom::start() {}

// Connects a button's click to a member function, adding the delegate component if the node has
// none. An unbound button is skipped, so a scene may leave buttons out. The callback holds a Ref
// and tests it, so a click after the screen is gone does nothing.
void BRoom::bind(const Ref<Node>& button, void (BRoom::*handler)(Node*)) {
    if (!button)
        return;
    auto* d = button->get<platform::UIButtonDelegate>();
    if (!d)
        d = &button->add<platform::UIButtonDelegate>();
    Ref<BRoom> self(this);
    d->SetInputDelegate([self, handler](Node* obj) {
        if (self)
            (self.get()->*handler)(obj);
    });
}

void BRoom::set_enabled(const Ref<Node>& button, bool enabled) {
    if (!button)
        return;
    if (auto* b = button->get<platform::Button>())
        b->set_enabled(enabled);
}

void BRoom::set_shown(const Ref<Node>& node, bool shown) {
    if (node)
        node->set_active(shown);
}

// Callers write through this reference, so with a host the bet figures change in the host's
// record. Without one, own_info_ stands in and the phases still run.
session::MyInfo& BRoom::GetMyInfo() {
    RoomHost* h = host();
    return h ? h->GetMyInfo() : own_info_;
}

// Without a host, this and the two sound calls below do nothing.
void BRoom::EffectPlay(int iID) {
    if (RoomHost* h = host())
        h->EffectPlay(iID);
}

void BRoom::VoicePlay(int iID) {
    if (RoomHost* h = host())
        h->VoicePlay(iID);
}

void BRoom::PlayNum(int iID) {
    if (RoomHost* h = host())
        h->PlayNum(iID);
}

// --- Entry, snapshot, history -------------------------------------------------------------

void BRoom::SetTableNo(int iNo) {
    m_iTableNo = iNo;
    // A new seat: the history starts with its first coup, and the table shows first.
    m_CoupHistory.Clear();
    if (m_PanelHistory)
        m_PanelHistory->OnClickClose(nullptr);
    UpdateBottomInfo();
    ClearMySaveBetMoney();
}

// Stores the state and enters the phase it names. In the playing phase there is nothing to set up,
// so the player only gets a message asking to wait.
void BRoom::SetRoomState(const PTGAME_STATE& state) {
    m_RoomState = state;
    switch (state.byGAmeState) {
        case BetProtocol::DEF_GAMESTATE_BETTIME:
            // The server sends milliseconds and the countdown takes seconds; dividing by 1000.0
            // keeps the fraction, so 12500 becomes 12.5.
            SetRoomBetStart(static_cast<float>(state.nBetRemainTime / 1000.0));
            break;
        case BetProtocol::DEF_GAMESTATE_BETTIME_END:
            // This also makes the card panel, so a player who enters between the end of betting
            // and the deal still sees the cards.
            SetRoomBetEnd();
            break;
        case BetProtocol::DEF_GAMESTATE_PLAYING:
            ShowRoomState("Please Wait the game is over", 20);
            break;
        default:
            break;
    }
    // Runs after the phase switch because a betting start resets the bet totals and the chips;
    // ResultSetTotals then works from the totals of this state.
    SetState();
}

void BRoom::SetState() {
    // Until a first state has arrived there are no limits or commission type to show.
    if (!m_RoomState)
        return;
    const PTGAME_STATE& s = *m_RoomState;
    if (roomTop) {
        BRoomTop& top = *roomTop;
        if (top.labelNo)
            top.labelNo->set_text(fmt::format("T-{}", s.byTableNo));
        if (top.labelTitle)
            top.labelTitle->set_text(fmt::format("{} {}", ui::CGame::IsSqueeze(s.bySqueezeType),
                                                 ui::CGame::IsCommission(s.byCommissionType)));
        if (top.labelMinMoney)
            top.labelMinMoney->set_text(fmt::format("{}", s.nMinBetMoney));
        if (top.labelMaxMoney)
            top.labelMaxMoney->set_text(ui::Global::ConvMoney(s.nMaxBetMoney));
        // The side-bet range takes its upper end from position 2, the Tie spot in the order used
        // by ShowSpotLimits.
        if (top.labelSideMoney)
            top.labelSideMoney->set_text(
                fmt::format("{} ~ {}", s.nMinBetMoney,
                            ui::Global::ConvMoney(table::bet_limit(s.nMaxBetMoney, 2))));
        if (top.labelREmainCard)
            top.labelREmainCard->set_text(fmt::format("{}", s.sRemainCard));
    }
    ShowSpotLimits(s.nMinBetMoney, s.nMaxBetMoney);
    ResultSetTotals(s);
    UpdateBottomInfo();
    ResultSetCommissionLook(s.byCommissionType);
    Node* banker_marker = LabelResultMoney ? LabelResultMoney->find("spriteB") : nullptr;
    platform::Sprite* marker = banker_marker ? banker_marker->get<platform::Sprite>() : nullptr;
    // With commission, the first chip is disabled and the third is selected; without it, the first
    // two are enabled and the selection is not touched. The Banker marker's picture and the
    // spriteBankerNoCommision node change along with them.
    if (s.byCommissionType == BetProtocol::DEF_TABLE_COMMISSION) {
        if (delChip[0])
            delChip[0]->set_enabled(false);
        if (delChip[2])
            delChip[2]->set_on(true);
        if (marker)
            marker->set_sprite_name(kBankerMarkerCommission);
        set_shown(spriteBankerNoCommision, true);
    } else {
        if (delChip[0])
            delChip[0]->set_enabled(true);
        if (delChip[1])
            delChip[1]->set_enabled(true);
        if (marker)
            marker->set_sprite_name(kBankerMarkerNoCommission);
        set_shown(spriteBankerNoCommision, false);
    }
}

void BRoom::SetRoomHistory(const PTGAME_HISTORY& history) {
    // A new history follows a finished round, so the winning display of that round goes first.
    ResultClearWinDisplay();
    if (roomTop) {
        BRoomTop& top = *roomTop;
        auto put = [](const Ref<platform::Label>& l, int v) {
            if (l)
                l->set_text(fmt::format("{}", v));
        };
        put(top.labelRound, history.byRound);
        put(top.labelREmainCard, history.sRemainCard);
        put(top.labelCountPlayer, history.byWinCount_Player);
        put(top.labelCountBanker, history.byWinCount_Banker);
        put(top.labelCountTie, history.byWinCount_Tie);
        put(top.labelCountPP, history.byWinCount_PP);
        put(top.labelCountBP, history.byWinCount_BP);
    }
    // Damaged bytes show as replacement characters; the road parser then refuses the text and
    // the scoreboards keep what they showed.
    m_CoupHistory.Round(history.byRound);
    // The round number may alter what an open history panel shows, so the panel is offered a
    // refill at once.
    history_changed();
    m_strHistory = DataManager::ByteToString_Euckr_lossy(history.szScoreBoard);
    if (historyM)
        historyM->SetHistory(m_strHistory);
    if (m_PanelScoor) {
        // The string is stored even while the scoreboard is hidden; InClickScoor draws it on
        // opening. If the panel is visible, the redraw also ends an ask that is still blinking.
        m_PanelScoor->m_strData = m_strHistory;
        if (m_PanelScoor->is_active_and_enabled())
            m_PanelScoor->ShowScoorData();
        m_PanelScoor->SetScoorLabel(history.byWinCount_Player, history.byWinCount_Banker,
                                    history.byWinCount_Tie, history.byWinCount_PP,
                                    history.byWinCount_BP);
    }
}

// --- Phases --------------------------------------------------------------------------------

void BRoom::SetRoomShuffle() {
    // Tells the coup history that the shoe changes here, before the next coup begins.
    m_CoupHistory.NewShoe();
    EffectPlay(ui::sound::kEffectShuffle);
    ShowRoomState("Shuffle the card", 5);
}

void BRoom::SetRoomBetStart(float iRemainTime) {
    // A coup whose settlement never came takes none from this round.
    m_CoupHistory.Close();
    history_changed();
    // Bets, chips, totals and the user's figures are emptied before the controls open, so the
    // first bet of the round does not add to those of the last one.
    ClearAllBetHistory();
    ChipsInit();
    if (roomTop)
        roomTop->InitBetTotalMoney();
    session::MyInfo& info = GetMyInfo();
    info.nMyTotBetData.fill(0);
    info.nMyCurrentBetData.fill(0);
    set_shown(objBetLock, false);
    InitBetSelectToggle(true);
    UpdateBottomInfo();
    set_enabled(delRebet, true);
    set_enabled(delDouble, true);
    // A countdown that still exists is started again rather than doubled. A new one is made only
    // after destroy_countdown has removed the last, or on the first round.
    if (!countDown) {
        if (const Node* tmpl = scene().find_template(countDownTemplate)) {
            Node& view = scene().instantiate(*tmpl, &round_parent());
            // The view hangs under the round layer, not under the template's parent, so it is
            // given the template's world position; the local one could put it elsewhere on the
            // screen.
            view.set_world_position(tmpl->world_position());
            view.set_local_scale({1, 1, 1});
            view.set_active(true);
            countDown = view.get<BCountDown>();
        } else {
            spdlog::warn("table screen: no countdown template '{}'", countDownTemplate);
        }
    }
    ShowRoomState("start bet", 2);
    // Without a template there is no countdown, but betting is open all the same.
    if (countDown) {
        countDown->node().set_active(true);
        countDown->StartCountDown(iRemainTime);
    }
}

// Closes the betting view: message, bet zone, lock, sound and countdown. The rebet, double, clear
// and undo buttons and the card panel are left to SetRoomBetEnd, so the two calls do not replace
// each other.
void BRoom::EndBetTime() {
    ShowRoomState("No more bet", 2);
    InitBetSelectToggle(false);
    set_shown(objBetLock, true);
    EffectPlay(ui::sound::kEffectBetEnd);
    destroy_countdown();
}

void BRoom::SetRoomBetEnd() {
    set_enabled(delRebet, false);
    set_enabled(delDouble, false);
    set_shown(objBetLock, true);
    // Made now, ahead of the cards: SetRoomGamePlayStart does not create a panel itself and deals
    // nothing when there is none.
    MakeCardPanel();
    UpdateBottomInfo();
    set_enabled(delClear, false);
    set_enabled(derUndo, false);
}

void BRoom::SetRoomGamePlayStart(const PTGAME_PLAY_START& info) {
    m_PlayStart = info;
    {
        // The stakes of the coup are the server's totals after the last accepted bet or
        // partial cancel, as the settlement reads them; none when no bet stands.
        std::optional<table::Coup::Stakes> stakes;
        const session::MyInfo& my = GetMyInfo();
        // Stakes are recorded only when a bet is on the list and the saved total is above zero.
        // Otherwise they stay empty, which the history panel shows as a dash and not as a stake of
        // 0.
        if (!mapBetHistory.empty() && my.fMySaveBetMoney > 0)
            stakes = my.nMySaveBetMoney;
        // The coup enters the history before the test for a card panel below, so a player who gets
        // no deal still finds it there.
        m_CoupHistory.Begin(info, stakes);
        history_changed();
    }
    std::array<std::string, 6> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        // A suit nibble outside the four suits is no card; it shows as the back.
        names[i] = CCardDefine::ConvertCardToCardName2(info.cardInfo[i]).value_or("back");
    if (!roomCardMove) {
        // A player who joined after betting closed saw no bet end, so there is no panel; the
        // next bet end makes one. No card moves, so the shoe shows as the server left it.
        show_remain_cards(info.sRemainCard);
        spdlog::warn("table {}: the cards of this round arrived without a card panel", m_iTableNo);
        return;
    }
    const auto& c = info.cardInfo;
    // Must come before CardsToDeal is asked, since the number of cards to deal depends on the
    // cards handed over here. The sixth card code is followed by the place of the cut card in the
    // deal.
    roomCardMove->SetCardPos(c[0], c[1], c[2], c[3], c[4], c[5], info.byCutCard_seq);
    // The server counts the shoe after the coup, and every card lowers the count as it leaves
    // the shoe: the deal starts from the count before the coup and ends on the server's.
    show_remain_cards(info.sRemainCard + roomCardMove->CardsToDeal());
    roomCardMove->SetCardName(names[0], names[1], names[2], names[3], names[4], names[5]);
    const auto& r = info.result;
    roomCardMove->SetResult(r[0], r[1], r[2], r[3], r[4]);
    // Starts the movement, so it comes last: positions, card names and results must be in the
    // panel by then.
    GamePlayStart();
}

void BRoom::GamePlayStart() {
    set_shown(objBetLock, true);
    if (roomCardMove)
        roomCardMove->MoveCard();
}

// Returns the screen to its state between rounds. Leave calls it too, in whatever phase the player
// goes, so it must also work when there is no card panel, no countdown and no bet.
void BRoom::SetRoomGameSettle() {
    m_CoupHistory.Close();
    history_changed();
    // A hidden leave button is what IsBet takes as a standing bet, so showing it also ends that
    // state.
    set_shown(delLeave, true);
    set_enabled(delRebet, false);
    set_enabled(delDouble, false);
    InitBetSelectToggle(false);
    if (roomTop) {
        BRoomTop& top = *roomTop;
        for (auto* l : {&top.labelPlayerSub, &top.labelBankerSub})
            if (*l)
                (*l)->node().set_active(false);
        for (auto* n :
             {&top.spriteNaturalBanker, &top.spriteNaturalPlayer, &top.spritePairlBanker,
              &top.spritePairPlayer, &top.spriteWinPlayer, &top.spriteWinBanker, &top.spriteTie})
            set_shown(*n, false);
    }
    if (LabelResultMoney)
        for (const char* name : {"labelWin", "labelLose"})
            if (Node* n = LabelResultMoney->find(name))
                n->set_active(false);
    ResultClearTotals();
    if (roomTop)
        roomTop->InitBetTotalMoney();
    UpdateBottomInfo();
    // Both round objects are removed here if they still exist; the countdown is usually gone
    // already when EndBetTime has run, and destroy_countdown then returns at once.
    destroy_card_panel();
    destroy_countdown();
    ClearAllBetHistory();
    ChipsInit();
    m_bRebet = false;
}

// --- Leaving ------------------------------------------------------------------------------

void BRoom::OnClickLeave(Node*) {
    // Only sends the request. Nothing on the screen changes until Leave is called.
    PTTABLE_OUT out;
    out.byCode = BetProtocol::BCR;
    out.bySubCode = BetProtocol::PTC_TABLE_OUT;
    // The number goes out as the byte the server gave; a screen opened for no table has 0.
    out.byTableNo = static_cast<uint8_t>(std::clamp(m_iTableNo, 0, 255));
    SendVX(out);
}

// The settle step runs first because it closes the current coup and removes the round's objects;
// the history is emptied only after that. The host hides the screen last, when nothing of the old
// seat is left on it.
void BRoom::Leave() {
    SetRoomGameSettle();
    m_CoupHistory.Clear();
    if (m_PanelHistory)
        m_PanelHistory->OnClickClose(nullptr);
    GetMyInfo().InitMyTotBetData();
    if (RoomHost* h = host())
        h->ShowRoom(false);
}

// Reads the bet state from the leave button, so code that shows or hides the button changes this
// answer as well. A scene without the button gives false.
bool BRoom::IsBet() const {
    return delLeave && !delLeave->active_self();
}

void BRoom::ShowExitBtn() {
    // The button stays hidden while the list still holds a bet, for instance after a partial undo.
    if (mapBetHistory.empty())
        set_shown(delLeave, true);
}

// --- Views --------------------------------------------------------------------------------

void BRoom::ShowSpotLimits(std::int64_t min_bet, std::int64_t max_bet) {
    // By bet position, as the wire numbers them.
    static constexpr const char* kSpots[] = {"spots/pp/limit", "spots/player/limit",
                                             "spots/tie/limit", "spots/banker/limit",
                                             "spots/bp/limit"};
    // The minimum is the same for the five spots, while bet_limit derives each maximum from the
    // table's maximum and the position. Spots or labels the scene lacks are skipped.
    for (int pos = 0; pos < 5; ++pos)
        if (platform::Node* n = node().find(kSpots[pos]))
            if (auto* label = n->get<platform::Label>())
                label->set_text(fmt::format("{} - {}", ui::Global::ConvMoney(min_bet),
                                            ui::Global::ConvMoney(table::bet_limit(max_bet, pos))));
}

void BRoom::ShowRoomState(const std::string& strmsg, float fTime) {
    if (!roomStateTxt)
        return;
    roomStateTxt->node().set_active(true);
    roomStateTxt->Init(fTime);
    roomStateTxt->SetMessage(strmsg);
}

// bShow affects only the bet zone. The five winning markers are hidden in both cases, as neither
// the opening nor the closing of betting has a result to mark.
void BRoom::InitBetSelectToggle(bool bShow) {
    set_shown(m_BetZoneObj, bShow);
    if (LabelResultMoney)
        for (const char* name : {"spritePP", "spriteP", "spriteTie", "spriteB", "spriteBB"})
            if (Node* n = LabelResultMoney->find(name))
                n->set_active(false);
}

void BRoom::UpdateBottomInfo() {
    const session::MyInfo& info = GetMyInfo();
    if (roomTop)
        roomTop->UpdateBottomMoney(info);
    if (saveBetHistoryMg)
        saveBetHistoryMg->SetBetHistory(info);
}

// Called for a card leaving the shoe. A deal of five cards that ends on 300 starts at 305, and
// five calls bring it down to the server's count.
void BRoom::SetRemainCardDown() {
    show_remain_cards(m_iRemainCardNum - 1);
}

void BRoom::show_remain_cards(int count) {
    // Keeps the number that SetRemainCardDown counts from and describe reports together with its
    // label. SetState and SetRoomHistory write the label alone.
    m_iRemainCardNum = count;
    if (roomTop && roomTop->labelREmainCard)
        roomTop->labelREmainCard->set_text(fmt::format("{}", count));
}

void BRoom::MakeCardPanel() {
    // The old panel goes first, so there is never more than one. It goes even when the template is
    // missing; roomCardMove is then empty and the next deal takes the path without a panel.
    destroy_card_panel();
    const Node* tmpl = scene().find_template(PanelCard);
    if (!tmpl) {
        spdlog::warn("table screen: no card panel template '{}'", PanelCard);
        return;
    }
    Node& panel = scene().instantiate(*tmpl, &round_parent());
    panel.set_local_scale({1, 1, 1});
    panel.set_active(true);
    roomCardMove = panel.get<BRoomCardMove>();
}

// Falls back to the screen's own node when the scene has no round layer, so the round objects
// always have a parent.
Node& BRoom::round_parent() {
    Node* n = resolve(roundLayer);
    return n ? *n : node();
}

void BRoom::destroy_card_panel() {
    if (!roomCardMove)
        return;
    Node& panel = roomCardMove->node();
    // Made inactive before it is destroyed, so it leaves the screen at once whenever the scene
    // carries out the removal. The reset then lets later tests of roomCardMove see that there is
    // no panel.
    panel.set_active(false);
    scene().destroy(panel);
    roomCardMove.reset();
}

void BRoom::destroy_countdown() {
    if (!countDown)
        return;
    Node& view = countDown->node();
    view.set_active(false);
    scene().destroy(view);
    // An empty countDown is what makes the next SetRoomBetStart create a new view.
    countDown.reset();
}

void BRoom::InClickScoor(Node*) {
    if (!m_PanelScoor)
        return;
    // A hidden scoreboard is not redrawn when history arrives, so opening it has to draw the
    // stored string.
    m_PanelScoor->node().set_active(true);
    m_PanelScoor->ShowScoorData();
}

void BRoom::OnClickHistory(Node*) {
    if (!m_PanelHistory)
        return;
    // The same button opens and closes the panel.
    if (m_PanelHistory->IsOpen())
        m_PanelHistory->OnClickClose(nullptr);
    else
        m_PanelHistory->Show(m_CoupHistory);
}

// Closes one panel per call, the history before the scoreboard, and returns true if it closed one.
// With both open, it takes two calls to close them, and a third returns false, which lets the
// caller do something else. Going through OnClickClose also ends a running ask on the scoreboard.
bool BRoom::ClosePanel() {
    if (m_PanelHistory && m_PanelHistory->IsOpen()) {
        m_PanelHistory->OnClickClose(nullptr);
        return true;
    }
    if (m_PanelScoor && m_PanelScoor->node().active_self()) {
        m_PanelScoor->OnClickClose(nullptr);
        return true;
    }
    return false;
}

// A closed panel is left alone: its Show fills it on opening, and the version check in Fill
// notices what changed in the meantime.
void BRoom::history_changed() {
    if (m_PanelHistory && m_PanelHistory->IsOpen())
        m_PanelHistory->Fill(m_CoupHistory);
}

void BRoom::OnClickSet(Node*) {
    // A dialog node that carries a BSetDlg is opened through SetShow; one without it is simply
    // made active.
    if (auto* dlg = m_BSetDlg ? m_BSetDlg->get<ui::BSetDlg>() : nullptr)
        dlg->SetShow();
    else
        set_shown(m_BSetDlg, true);
}

void BRoom::OnClickEventDlg(Node*) {
    PTEVENT2026_POPUP_REQ req;
    SendVX(req);
}

void BRoom::RecvEventVexa() {
    set_shown(m_BEventDlg, true);
}

void BRoom::recvEventDlg(const PTGAME_EVENT_INFO_POPUP_RESULT&) {
    set_shown(m_BEventDlg, true);
}

void BRoom::recvEventDlg2(const PTGAME_EVENT_INFO_POPUP_RESULT_VER2&) {
    set_shown(m_BEventDlg, true);
}

void BRoom::recvEventBetMission(const PTGAME_EVENT_BETMISSION_RESULT& info) {
    // nPoint is the new balance and replaces the old one; nEventPoint, the amount granted, appears
    // only in the message. Adding it here would count the reward twice.
    GetMyInfo().fMyCurrentGameMoney = info.nPoint;
    UpdateBottomInfo();
    show_popup(fmt::format("1000 BP 베팅 미션 성공\r\n({}BP)지급", info.nEventPoint), 3);
}

void BRoom::SendEvent2() {
    PTGAME_INFO_POPUP req;
    req.byTableNo = static_cast<uint8_t>(m_iTableNo);
    SendVX(req);
}

void BRoom::OnClickTestStart(Node*) {
    // Makes a fresh card panel and puts it in its starting position without cards from the server,
    // then lifts the bet lock.
    MakeCardPanel();
    if (roomCardMove)
        roomCardMove->InitPos();
    if (labelTitle)
        labelTitle->set_text("room title");
    set_shown(objBetLock, false);
}

}  // namespace bac
