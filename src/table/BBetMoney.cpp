#include "table/BBetMoney.h"

#include "ui/Global.h"

namespace bac {

void BBetMoney::awake() {
    labelMoney = paths_.get<platform::Label>(*this, "labelMoney");
}

bool BBetMoney::configure(const nlohmann::json& fields, std::string& error) {
    return paths_.configure(fields, error);
}

void BBetMoney::SetMoney(std::int64_t iBetMoney) {
    if (!labelMoney)
        return;
    if (iBetMoney <= 0) {
        labelMoney->node().set_active(false);
        labelMoney->set_text("");
        return;
    }
    labelMoney->node().set_active(true);
    labelMoney->set_text(ui::Global::ConvMoney(iBetMoney));
}

}  // namespace bac
