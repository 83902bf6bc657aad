#pragma once
// The user's own stake on one bet position; hidden while there is none.
#include <cstdint>
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Label.h"

namespace bac {

class BBetMoney : public platform::Cloneable<BBetMoney, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BBetMoney";
    platform::Ref<platform::Label> labelMoney;

    void SetMoney(std::int64_t iBetMoney);

    static const platform::FieldTable& field_table();

  private:
};

}  // namespace bac
