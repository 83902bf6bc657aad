#pragma once
// The pop of a hand-point label and the commission look of the Banker position button, with the
// Banker's payout written out where the scene gives it a label.
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace bac {

class BResultShow : public platform::Cloneable<BResultShow, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BResultShow";
    static constexpr const char* kBankerCommission = "바카라_게임룸데이타01_085";
    static constexpr const char* kBankerNoCommission = "바카라_게임룸데이타01_016";

    static constexpr const char* kPayoutCommission = "0.95:1";
    // Without commission a Banker win by 6 pays half: the exception goes on a line of its own.
    static constexpr const char* kPayoutNoCommission = "1:1\n6 pays 1:2";

    platform::Ref<platform::Sprite> spriteBack1;
    // The Banker's payout (scene field "payout"; none by default).
    platform::Ref<platform::Label> labelPayout;

    void ShowResult();
    void SetCommissionType(int iType);

    static const platform::FieldTable& field_table();

  private:
};

}  // namespace bac
