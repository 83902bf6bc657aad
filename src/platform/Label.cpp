#include "platform/Label.h"

namespace bac::platform {

const FieldTable& Label::field_table() {
    static const FieldTable table{
        field<&Label::text_>("text").shown(),
        field<&Label::color_>("color").shown(),
        field<&Label::color_, &Color::a>("alpha").shown(),
    };
    return table;
}

}  // namespace bac::platform
