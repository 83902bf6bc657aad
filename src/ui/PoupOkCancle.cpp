/*
 * Exposes the two button references of a confirmation panel as configurable fields, with no
 * behaviour of its own.
 */
#include "ui/PoupOkCancle.h"

#include "platform/Node.h"

namespace bac::ui {

using namespace bac::platform;

const FieldTable& PoupOkCancle::field_table() {
    static const FieldTable table{
        field<&PoupOkCancle::delCancle>("delCancle").path(""),
        field<&PoupOkCancle::delOk>("delOk").path(""),
    };
    return table;
}

}  // namespace bac::ui
