#pragma once
// The card panel of one round and the sequencer of its deal: the four first cards fly in, the
// first Player and Banker cards turn face up, the second cards are squeezed, the third cards
// follow when the round has them, and the result is shown one second after the last card.
// There is no state variable: each step starts when a card reports the end of its motion.
#include <array>
#include <cstdint>
#include <string>
#include "cards/BMove.h"
#include "platform/Component.h"
#include "platform/Node.h"

namespace bac::cards {
class CardTable;
}

namespace bac {

class BRoomCardMove : public platform::Cloneable<BRoomCardMove, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BRoomCardMove";
    // The name the panel's instance has in the scene; the cards look their sequencer up by it.
    static constexpr const char* kSceneName = "PanelCardCut(Clone)";

    platform::Ref<BMove> objCard1, objCard2, objCard3, objCard4, objCard5, objCard6;
    platform::Ref<BMove> objCardCut;
    platform::Ref<platform::Node> objForm;
    std::array<std::uint8_t, 6> byCardPos{};
    std::array<std::uint8_t, 5> byResult{};
    int m_iCutPos = 0;

    static BRoomCardMove* Find(platform::Scene& scene);

    void SetCardPos(std::uint8_t Player3, std::uint8_t Player1, std::uint8_t Player2,
                    std::uint8_t Banker1, std::uint8_t Banker2, std::uint8_t Banker3, int iCutPos);
    // The cards of the round set by SetCardPos that leave the shoe: four, and each third card
    // the round has. The cut card is not one of them.
    int CardsToDeal() const;
    void SetCardName(const std::string& strPlayer3, const std::string& strPlayer1,
                     const std::string& strPlayer2, const std::string& strBanker1,
                     const std::string& strBanker2, const std::string& strBanker3);
    void SetResult(std::uint8_t result0, std::uint8_t result1, std::uint8_t result2,
                   std::uint8_t result3, std::uint8_t result4);
    void MoveCard();
    void MoveOut();
    void InitPos();

    // Called by the cards.
    void NextStepCardOpen();
    void End4Card();
    void NextStepCardSqueeze2();
    void NextStepCardSqueeze4();
    void NextStepCardSqueezeSide();
    void IsResult(int iPos);

    void MoveCutCard();
    void MoveCutMoveSide();
    void ShowResult();
    void oncomDelayShowResult();

    void awake() override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    cards::CardTable* room() const;
};

}  // namespace bac
