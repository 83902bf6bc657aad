#pragma once
// The user's own stake on one bet position; hidden while there is none.
#include <cstdint>
#include "platform/Component.h"
#include "platform/FieldPaths.h"
#include "platform/Label.h"

namespace bac {

class BBetMoney : public platform::Cloneable<BBetMoney, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BBetMoney";
    platform::Ref<platform::Label> labelMoney;

    void SetMoney(std::int64_t iBetMoney);

    void awake() override;
    bool configure(const nlohmann::json& fields, std::string& error) override;

  private:
    platform::FieldPaths paths_{"labelMoney"};
};

}  // namespace bac
