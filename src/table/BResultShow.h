#pragma once
// The pop of a hand-point label and the commission look of the Banker position button.
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace bac {

class BResultShow : public platform::Cloneable<BResultShow, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BResultShow";
    static constexpr const char* kBankerCommission = "바카라_게임룸데이타01_085";
    static constexpr const char* kBankerNoCommission = "바카라_게임룸데이타01_016";

    platform::Ref<platform::Sprite> spriteBack1;

    void ShowResult();
    void SetCommissionType(int iType);

    static const platform::FieldTable& field_table();

  private:
};

}  // namespace bac
