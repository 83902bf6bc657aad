#pragma once
// The chips lying on the table's five bet positions: made and flown in for each accepted stake,
// taken back one per withdrawn position, sent to the player or the house at the result, and
// cleared for the next round.
#include <array>
#include <functional>
#include <string>
#include <vector>
#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "session/BetHistoryInfo.h"

namespace bac {

class BChipAniManager : public platform::Cloneable<BChipAniManager, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BChipAniManager";
    static constexpr int kEffectChip = 5;
    static constexpr float kSettleTime = 3.0f;
    static constexpr float kSettleDistance = 700.f;

    std::string gridItemChip = "Chip";  // template of one chip
    platform::Ref<platform::Node> parent;
    platform::Ref<platform::Node> removeObjPos;
    std::array<std::vector<platform::Ref<platform::Node>>, 5> m_ListChipObjectPos;
    std::vector<platform::Ref<platform::Node>> m_ListChipRemove;

    // Plays a sound effect; the table screen points it at the sound manager.
    platform::RuntimeCallback<void(int)> effectPlay;

    platform::Node* MakeChip(const platform::Node& objForm, const platform::Node& objTo, int iPos);
    void MoveChip(platform::Node& objChip, const platform::Node& objForm,
                  const platform::Node& objTo);
    bool IsBetPos(int iPos) const;
    void RemoveChip(const session::BetHistoryInfo& undoInfo);
    void RemoveChip(platform::Node& objChip);
    void MovePlayer(int iPos);
    void MoveBanker(int iPos);
    void InitChip();

    // Chips lying on a position (0 to 4); 0 for any other index.
    std::size_t ChipCount(int iPos) const;

    void awake() override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    platform::Node* new_chip();
    void settle(int iPos, float y);
    void play(int id) {
        if (effectPlay)
            effectPlay(id);
    }
};

}  // namespace bac
