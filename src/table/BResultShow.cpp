/*
 * Gives a node a short scale punch and switches the Banker button's picture and payout text by
 * commission type, skipping parts that are not bound.
 */
#include "table/BResultShow.h"

#include "platform/Button.h"
#include "platform/Context.h"
#include "platform/Node.h"
#include "platform/Tweener.h"

namespace bac {

const platform::FieldTable& BResultShow::field_table() {
    static const platform::FieldTable table{
        platform::field<&BResultShow::spriteBack1>("spriteBack1"),
        platform::field<&BResultShow::labelPayout>("payout").path("")};
    return table;
}

void BResultShow::ShowResult() {
    if (auto* tw = context().tweener)
        tw->punch_scale(node(), {1.5f, 1.5f, 1.5f}, {.duration = 0.5f});
}

void BResultShow::SetCommissionType(int iType) {
    // Only type 1 counts as commission; other values get the no-commission picture and text.
    const char* name = iType == 1 ? kBankerCommission : kBankerNoCommission;
    if (spriteBack1)
        spriteBack1->set_sprite_name(name);
    // The button holds a normal sprite of its own, so it gets the same name as spriteBack1.
    if (auto* b = node().get<platform::Button>())
        b->set_normal_sprite(name);
    if (labelPayout)
        labelPayout->set_text(iType == 1 ? kPayoutCommission : kPayoutNoCommission);
}

}  // namespace bac
