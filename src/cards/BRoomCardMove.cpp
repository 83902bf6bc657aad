/*
 * Decides which card moves next in a round, driven by the calls the cards make when a motion ends.
 * Positions, names and the cut position must be set before MoveCard starts the first four cards;
 * from then on control passes back and forth between this class and BMove. byCardPos is consulted
 * after card 4 opens, and again after card 5, to see whether a third card follows. The last card
 * leads to ShowResult, which waits and then calls the table.
 */
#include "cards/BRoomCardMove.h"

#include "cards/CardTable.h"
#include "platform/Context.h"
#include "platform/Scene.h"
#include "platform/Tweener.h"

namespace bac {

using platform::Node;

BRoomCardMove* BRoomCardMove::Find(platform::Scene& scene) {
    Node* n = scene.find(kSceneName);
    return n ? n->get<BRoomCardMove>() : nullptr;
}

void BRoomCardMove::awake() {
    // Zero keeps the cut card still, as neither MoveCutCard nor MoveCutMoveSide accepts it.
    m_iCutPos = 0;
}

const platform::FieldTable& BRoomCardMove::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BRoomCardMove, objCard1, objCard2, objCard3, objCard4, objCard5, objCard6,
                   objCardCut, objForm),
    };
    return table;
}

void BRoomCardMove::describe(nlohmann::json& out) const {
    out["cutPos"] = m_iCutPos;
}

cards::CardTable* BRoomCardMove::room() const {
    return cards::CardTable::Find(scene());
}

void BRoomCardMove::SetCardPos(std::uint8_t Player3, std::uint8_t Player1, std::uint8_t Player2,
                               std::uint8_t Banker1, std::uint8_t Banker2, std::uint8_t Banker3,
                               int iCutPos) {
    // Index 0 holds the Player's third card and index 5 the Banker's; a zero there means the round
    // has no such card.
    byCardPos = {Player3, Player1, Player2, Banker1, Banker2, Banker3};
    m_iCutPos = iCutPos;
}

int BRoomCardMove::CardsToDeal() const {
    return 4 + (byCardPos[0] != 0 ? 1 : 0) + (byCardPos[5] != 0 ? 1 : 0);
}

void BRoomCardMove::SetCardName(const std::string& strPlayer3, const std::string& strPlayer1,
                                const std::string& strPlayer2, const std::string& strBanker1,
                                const std::string& strBanker2, const std::string& strBanker3) {
    auto give = [](platform::Ref<BMove>& card, const std::string& name) {
        if (card)
            card->strCardName = name;
    };
    // Slot numbers differ from the parameter order: the Player has slots 1, 2 and 5, the Banker 3,
    // 4 and 6.
    give(objCard5, strPlayer3);
    give(objCard1, strPlayer1);
    give(objCard2, strPlayer2);
    give(objCard3, strBanker1);
    give(objCard4, strBanker2);
    give(objCard6, strBanker3);
}

void BRoomCardMove::SetResult(std::uint8_t result0, std::uint8_t result1, std::uint8_t result2,
                              std::uint8_t result3, std::uint8_t result4) {
    byResult = {result0, result1, result2, result3, result4};
}

void BRoomCardMove::MoveCard() {
    // The four calls come at once; the delays in BMove::Move, chosen by iPos, space the cards out.
    for (auto* card : {&objCard1, &objCard3, &objCard2, &objCard4})
        if (*card)
            (*card)->Move();
    MoveCutCard();
}

// Cut positions 1 to 4 go with the first four cards; 5 and above wait for MoveCutMoveSide.
void BRoomCardMove::MoveCutCard() {
    if (m_iCutPos >= 1 && m_iCutPos <= 4 && objCardCut)
        objCardCut->CutMove(m_iCutPos);
}

void BRoomCardMove::MoveCutMoveSide() {
    if (m_iCutPos >= 5 && objCardCut)
        objCardCut->CutMove(m_iCutPos);
}

void BRoomCardMove::MoveOut() {
    for (auto* card :
         {&objCard1, &objCard2, &objCard3, &objCard4, &objCard5, &objCard6, &objCardCut})
        if (*card)
            (*card)->MoveOut();
}

// Returns the six cards to objForm's local place and rotation. Their scale and the cut card are
// not touched.
void BRoomCardMove::InitPos() {
    if (!objForm)
        return;
    for (auto* card : {&objCard1, &objCard2, &objCard3, &objCard4, &objCard5, &objCard6}) {
        if (!*card)
            continue;
        (*card)->node().set_local_position(objForm->local_position());
        (*card)->node().set_local_rotation(objForm->local_rotation());
    }
}

void BRoomCardMove::NextStepCardOpen() {
    End4Card();
}

void BRoomCardMove::End4Card() {
    // The Banker's first card waits half a second itself (its own turn-over delay).
    if (objCard1)
        objCard1->Rotate();
    // The chain goes on from this card, not from card 1: its ChangeCardEnd calls
    // NextStepCardSqueeze2.
    if (objCard3)
        objCard3->Rotate();
}

void BRoomCardMove::NextStepCardSqueeze2() {
    if (objCard2)
        objCard2->SpueezeCardSlow();
}

void BRoomCardMove::NextStepCardSqueeze4() {
    if (cards::CardTable* r = room())
        r->ShowSubPoint(2);
    if (objCard4)
        objCard4->SpueezeCardSlow();
}

void BRoomCardMove::NextStepCardSqueezeSide() {
    if (cards::CardTable* r = room())
        r->ShowSubPoint(4);
    // The Player's third card comes before the Banker's, which then follows from IsResult(5). With
    // only a Banker third card, slot 6 is dealt directly; with neither, the result is due.
    if (byCardPos[0] != 0) {
        if (objCard5)
            objCard5->Move();
        MoveCutMoveSide();
    } else if (byCardPos[5] == 0) {
        ShowResult();
    } else {
        MoveCutMoveSide();
        if (objCard6)
            objCard6->Move();
    }
}

void BRoomCardMove::IsResult(int iPos) {
    if (iPos == 6) {
        if (cards::CardTable* r = room())
            r->ShowSubPoint(6);
        ShowResult();
    } else if (iPos == 5) {
        if (cards::CardTable* r = room())
            r->ShowSubPoint(5);
        if (byCardPos[5] != 0) {
            if (objCard6)
                objCard6->Move();
        } else {
            ShowResult();
        }
    }
}

void BRoomCardMove::ShowResult() {
    // Held as a reference because the panel may be destroyed during the one-second wait.
    platform::Ref<BRoomCardMove> self(this);
    context().tweener->wait(
        &node(), platform::TweenParams{.delay = 0, .duration = 1.0f, .on_complete = [self] {
                                           if (self)
                                               self->oncomDelayShowResult();
                                       }});
}

void BRoomCardMove::oncomDelayShowResult() {
    if (cards::CardTable* r = room())
        r->ShowResult();
}

}  // namespace bac
