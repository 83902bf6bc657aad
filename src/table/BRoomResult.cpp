// The result display of the table screen: hand points with their voices, the winning side and
// positions, the winners list two seconds later, the user's win with the chips paid out or
// collected, and the all-players totals per position. The dealing sequence calls ShowSubPoint
// and ShowResult; the observer lists let tests of the deal follow them too.
#include <fmt/format.h>
#include "cards/BChipAniManager.h"
#include "platform/Context.h"
#include "platform/Tweener.h"
#include "table/BBetTotalResultPos.h"
#include "table/BGameResultUserList.h"
#include "table/BResultMoneyLabel.h"
#include "table/BResultShow.h"
#include "table/BRoom.h"
#include "table/BRoomTop.h"

namespace bac {

using platform::Node;
using platform::Ref;

namespace {
constexpr int kEffectResult = 7;
constexpr int kVoiceBanker = 11;
constexpr int kVoiceTie = 12;
constexpr int kVoicePlayer = 17;
constexpr int kNumberNaturalEight = 13;
constexpr int kNumberNaturalNine = 14;
constexpr float kUserListLife = 5;

// Gives null both for an unset node and for a node without the component, so callers need one test
// before use.
BResultMoneyLabel* money_label(const Ref<Node>& n) {
    return n ? n->get<BResultMoneyLabel>() : nullptr;
}
BBetTotalResultPos* totals(const Ref<Node>& n) {
    return n ? n->get<BBetTotalResultPos>() : nullptr;
}
}  // namespace

// Gives the chip manager and the money label a callback that plays effects through this screen.
// They keep it after this call returns, so it holds a Ref and tests it on each use instead of
// relying on a bare this.
void BRoom::ResultAwake() {
    Ref<BRoom> self(this);
    auto play = [self](int id) {
        if (self)
            self->EffectPlay(id);
    };
    if (BChipAniManager* c = chips())
        c->effectPlay = play;
    if (auto* m = money_label(LabelResultMoney))
        m->effectPlay = play;
}

// Positions 2 and 4 show the two-card points of Player and Banker, 5 and 6 their final points. Any
// other position returns before the observers hear of it.
void BRoom::ShowSubPoint(int iCardPos) {
    if (iCardPos != 2 && iCardPos != 4 && iCardPos != 5 && iCardPos != 6)
        return;
    // Observers are told before the header is checked, so they follow the deal even when roomTop
    // is unset.
    onShowSubPoint(iCardPos);
    if (!roomTop)
        return;
    BRoomTop& top = *roomTop;
    const bool player = iCardPos == 2 || iCardPos == 5;
    const bool two_cards = iCardPos == 2 || iCardPos == 4;
    const int point = iCardPos == 2   ? m_PlayStart.byPlayer2sheetPoint
                      : iCardPos == 4 ? m_PlayStart.byBanker2sheetPoint
                      : iCardPos == 5 ? m_PlayStart.byPlayerLastPoint
                                      : m_PlayStart.byBankerLastPoint;
    if (const auto& label = player ? top.labelPlayerSub : top.labelBankerSub) {
        label->node().set_active(true);
        label->set_text(fmt::format("{}", point));
        if (auto* pop = label->node().get<BResultShow>())
            pop->ShowResult();
    }
    // The clip number is the point itself, except that a two-card 8 or 9 has its own clip. A point
    // of 8 plays clip 13 at position 2 but clip 8 at position 5.
    int clip = point;
    if (two_cards && point == 8)
        clip = kNumberNaturalEight;
    else if (two_cards && point == 9)
        clip = kNumberNaturalNine;
    PlayNum(clip);
    // Naturals and pairs are marked with the two-card points only; going on for positions 5 and 6
    // would sound and pulse the same marks again.
    if (!two_cards)
        return;
    platform::Tweener* tw = context().tweener;
    // The sound depends on the flag alone, so it plays even without a sprite. A hand that is both
    // a natural and a pair runs this twice, once for each sprite.
    auto mark = [&](bool flag, const Ref<Node>& sprite) {
        if (!flag)
            return;
        EffectPlay(ui::sound::kEffectNatural);
        if (!sprite)
            return;
        sprite->set_active(true);
        if (tw)
            tw->punch_scale(*sprite, {2, 2, 2}, {.duration = 0.5f});
    };
    mark(player ? m_PlayStart.bIsPlayerNatural != 0 : m_PlayStart.bIsBankerNatural != 0,
         player ? top.spriteNaturalPlayer : top.spriteNaturalBanker);
    mark(player ? m_PlayStart.bIsPlayerPair != 0 : m_PlayStart.bIsBankerPair != 0,
         player ? top.spritePairPlayer : top.spritePairlBanker);
}

// Starts a short timeline: markers, winner sprites and the result effect at once, the winner's
// voice after one second and the winners list after two. The delayed steps need the tweener;
// without one they do not run.
void BRoom::ShowResult() {
    onShowResult();
    // Reveal moves the dealt coup into the history list, so it has to come before history_changed
    // for the refresh to find the coup there.
    m_CoupHistory.Reveal();
    history_changed();
    InitBetSelectToggle(false);
    const auto& r = m_PlayStart.result;
    if (auto* m = money_label(LabelResultMoney)) {
        const auto markers = m->Markers();
        // Losing positions are switched off here as well, which removes markers left from an
        // earlier round. Only a flag of exactly 1 lights a marker, while the winner sprites below
        // accept any non-zero flag.
        for (std::size_t i = 0; i < markers.size(); ++i)
            if (markers[i])
                markers[i]->set_active(r[i] == 1);
    }
    platform::Tweener* tw = context().tweener;
    Ref<BRoom> self(this);
    auto winner = [&](std::uint8_t flag, const Ref<Node>& sprite) {
        if (flag == 0)
            return;
        if (sprite) {
            sprite->set_active(true);
            if (tw)
                tw->punch_scale(*sprite, {3, 3, 3}, {.delay = 1, .duration = 1});
        }
        // The wait is started even when the sprite is missing, so the voice does not depend on the
        // artwork. The callback copies self because it runs after this function's locals are gone.
        if (tw)
            tw->wait(&node(), {.duration = 1, .on_complete = [self] {
                                   if (self)
                                       self->ShowGameResult();
                               }});
    };
    if (roomTop) {
        winner(r[1], roomTop->spriteWinPlayer);
        winner(r[2], roomTop->spriteTie);
        winner(r[3], roomTop->spriteWinBanker);
    }
    EffectPlay(kEffectResult);
    if (tw)
        tw->wait(&node(), {.duration = 2, .on_complete = [self] {
                               if (self)
                                   self->onstartMoneyCalculage();
                           }});
}

// Reads m_PlayStart when the wait ends, not when it was started, so the record must stay in place
// for that second.
void BRoom::ShowGameResult() {
    const auto& r = m_PlayStart.result;
    if (r[1] != 0)
        VoicePlay(kVoicePlayer);
    if (r[2] != 0)
        VoicePlay(kVoiceTie);
    if (r[3] != 0)
        VoicePlay(kVoiceBanker);
}

void BRoom::onstartMoneyCalculage() {
    ShowSucessUserList();
}

void BRoom::ShowSucessUserList() {
    auto* list = m_ResultUserList ? m_ResultUserList->get<BGameResultUserList>() : nullptr;
    if (!list)
        return;
    list->Show(kUserListLife);
    list->SetList(m_recvinfo);
}

// Only stores the winners; nothing is drawn until ShowSucessUserList reads m_recvinfo at the end
// of the two-second wait.
void BRoom::recvResultUserList(const PTGAME_ROUND_WIN& info) {
    m_recvinfo.byWinnerCount = info.byWinnerCount;
    m_recvinfo.nTotalWinProfit = info.nTotalWinProfit;
    m_recvinfo.byListCount = info.byListCount;
    m_recvinfo.winners = info.winners;
}

// The balance is replaced by the server's nPoint, not adjusted by the win: with nPoint 12000 it
// becomes 12000 whatever it was before. nAlterPoint goes to the history as the amount returned for
// the open coup.
void BRoom::BetResult(const PTGAME_PLAY_FINAL_BETRESULT& info) {
    GetMyInfo().fMyCurrentGameMoney = info.nPoint;
    m_CoupHistory.Settled(info.nAlterPoint);
    history_changed();
    // The stakes of the round are the server's totals after the last accepted bet or partial
    // cancel; with no bet standing (none placed, or all cleared) there are none.
    const std::int64_t staked = mapBetHistory.empty() ? 0 : GetMyInfo().fMySaveBetMoney;
    if (auto* m = money_label(LabelResultMoney))
        m->SetResult(info, staked);
    UpdateBottomInfo();
}

void BRoom::ResultClearWinDisplay() {
    if (auto* m = money_label(LabelResultMoney))
        m->BetResultEnd();
}

// Amounts go to labelResultPosMg and bet counts to labelUserTotal, both in bet position order from
// 0 (PP) to 4 (BP). Keep that order, as the arguments carry no names.
void BRoom::ResultSetTotals(const PTGAME_STATE& s) {
    if (auto* t = totals(labelResultPosMg))
        t->SetValue(s.nTotalBetMoney_PP, s.nTotalBetMoney_Player, s.nTotalBetMoney_Tie,
                    s.nTotalBetMoney_Banker, s.nTotalBetMoney_BP);
    if (auto* t = totals(labelUserTotal))
        t->SetValue(s.nBetCount_PP, s.nBetCount_Player, s.nBetCount_Tie, s.nBetCount_Banker,
                    s.nBetCount_BP);
}

void BRoom::ResultClearTotals() {
    // Keep the 64-bit type of these zeros: the counts below pass int, and the argument type can
    // decide which SetValue is called.
    if (auto* t = totals(labelResultPosMg))
        t->SetValue(std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, std::int64_t{0},
                    std::int64_t{0});
    if (auto* t = totals(labelUserTotal))
        t->SetValue(0, 0, 0, 0, 0);
}

// When delBanker is unset or has no BResultShow the choice is dropped, not remembered for later.
void BRoom::ResultSetCommissionLook(int iType) {
    if (auto* look = delBanker ? delBanker->get<BResultShow>() : nullptr)
        look->SetCommissionType(iType);
}

void BRoom::ChipsInit() {
    if (BChipAniManager* c = chips())
        c->InitChip();
}

}  // namespace bac
