/*
 * Shows the user's profit for a round, then sends the chips of the five bet positions to the
 * player or the banker. SetResult stores the record, shows the amount if there is one and starts a
 * wait. When that ends, BetResultEndMoveChip reads the stored record and hands each position to
 * the chip manager found under PanelRoom.
 */
#include "table/BResultMoneyLabel.h"

#include <fmt/format.h>
#include "cards/BChipAniManager.h"
#include "platform/Context.h"
#include "platform/Scene.h"
#include "platform/Tweener.h"
#include "ui/Global.h"

namespace bac {

using platform::Node;
using platform::Ref;

const platform::FieldTable& BResultMoneyLabel::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BResultMoneyLabel, labelWin, labelLose, spriteWinResultBack, spritePP, spriteP,
                   spriteTie, spriteB, spriteBB),
    };
    return table;
}

std::array<Node*, 5> BResultMoneyLabel::Markers() const {
    return {spritePP.get(), spriteP.get(), spriteTie.get(), spriteB.get(), spriteBB.get()};
}

BChipAniManager* BResultMoneyLabel::chips() const {
    Node* room = scene().find("PanelRoom");
    return room ? room->get_in_children<BChipAniManager>(true) : nullptr;
}

void BResultMoneyLabel::SetResult(const PTGAME_PLAY_FINAL_BETRESULT& info, std::int64_t iStaked) {
    // Kept as a copy because the chips move after the wait, when the caller's record may be gone.
    m_info = info;
    if (labelWin)
        labelWin->node().set_active(false);
    if (labelLose)
        labelLose->node().set_active(false);
    // Figures no settlement can give (a difference outside an int64) show no win.
    std::int64_t profit = 0;
    // The built-in returns true on overflow, so such figures fail the first test. A credit of 1950
    // on stakes of 1000 shows +950; a credit of 1000 on the same stakes gives 0 and shows nothing.
    const bool won = !__builtin_sub_overflow(info.nAlterPoint, iStaked, &profit) && profit > 0;
    platform::Tweener* tw = context().tweener;
    if (won) {
        if (labelWin) {
            labelWin->node().set_active(true);
            labelWin->set_text(fmt::format("+{}", ui::Global::ConvMoney(profit)));
            if (tw)
                tw->punch_scale(labelWin->node(), {3, 3, 3}, {.duration = kShowTime});
        }
        if (spriteWinResultBack)
            spriteWinResultBack->set_active(true);
    }
    Ref<BResultMoneyLabel> self(this);
    // Without a tweener there is no wait: the chips move within this call, and BetResultEnd hides
    // the amount just written.
    if (tw)
        tw->wait(&node(), {.duration = kShowTime, .on_complete = [self] {
                               if (self)
                                   self->BetResultEndMoveChip();
                           }});
    else
        BetResultEndMoveChip();
    if (won && effectPlay)
        effectPlay(kEffectWin);
}

void BResultMoneyLabel::BetResultEndMoveChip() {
    for (int pos = 0; pos < 5; ++pos) {
        // A result of 1 or more pays the position; zero and negative values, including a position
        // without a bet, go the banker's way.
        if (m_info.nMyBetFinalResult[static_cast<std::size_t>(pos)] >= 1)
            BetResultEndWinPlayer(pos);
        else
            BetResultEndWinBanker(pos);
    }
}

void BResultMoneyLabel::BetResultEndWinPlayer(int iPos) {
    BetResultEnd();
    if (auto* c = chips())
        c->MovePlayer(iPos);
}

void BResultMoneyLabel::BetResultEndWinBanker(int iPos) {
    BetResultEnd();
    if (auto* c = chips())
        c->MoveBanker(iPos);
}

// Runs once for each position, so five times a round; repeating it changes nothing.
void BResultMoneyLabel::BetResultEnd() {
    for (auto* l : {&labelWin, &labelLose}) {
        if (!*l)
            continue;
        (*l)->set_text("");
        (*l)->node().set_active(false);
    }
    if (spriteWinResultBack)
        spriteWinResultBack->set_active(false);
}

}  // namespace bac
