/*
 * Lists the fields an entry may set on a label, then checks their values and turns the align name
 * into the enum.
 */
#include "platform/Label.h"

namespace bac::platform {

const FieldTable& Label::field_table() {
    // Color comes before alpha, so an entry with both keeps its red, green and blue and takes the
    // separate alpha.
    static const FieldTable table{
        field<&Label::text_>("text").shown(),
        field<&Label::color_>("color").shown(),
        field<&Label::color_, &Color::a>("alpha").shown(),
        field<&Label::width_>("width"),
        field<&Label::height_>("height"),
        field<&Label::size_>("size"),
        field<&Label::min_size_>("min_size"),
        field<&Label::align_name_>("align"),
    };
    return table;
}

bool Label::on_configured(std::string& error) {
    if (width_ < 0 || height_ < 0 || size_ < 4 || size_ > 200 || min_size_ < 4) {
        error = "a label's width and height are 0 or more, its sizes 4 to 200 pixels";
        return false;
    }
    // The index doubles as the enum value, so kAligns and Align must keep the same order: "right"
    // is found at 2, which is Align::Right.
    for (int i = 0; i < 3; ++i)
        if (align_name_ == kAligns[i]) {
            align_ = Align(i);
            return true;
        }
    error = "align is \"center\", \"left\" or \"right\", not \"" + align_name_ + "\"";
    return false;
}

}  // namespace bac::platform
