/*
 * Shows a stake as formatted money on a label, or hides the label.
 */
#include "table/BBetMoney.h"

#include "ui/Global.h"

namespace bac {

const platform::FieldTable& BBetMoney::field_table() {
    static const platform::FieldTable table{platform::field<&BBetMoney::labelMoney>("labelMoney")};
    return table;
}

void BBetMoney::SetMoney(std::int64_t iBetMoney) {
    if (!labelMoney)
        return;
    // Negative amounts count as no stake; the text is cleared too, so no old figure remains on the
    // hidden label.
    if (iBetMoney <= 0) {
        labelMoney->node().set_active(false);
        labelMoney->set_text("");
        return;
    }
    labelMoney->node().set_active(true);
    labelMoney->set_text(ui::Global::ConvMoney(iBetMoney));
}

}  // namespace bac
