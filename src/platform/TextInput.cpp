/*
 * Holds an input field's text within a byte limit and a list of lines within a line limit. The
 * field notifies listeners after a change made through its setter.
 */
#include "platform/TextInput.h"

namespace bac::platform {

void TextInput::set_text(std::string text) {
    if (max_length_ > 0 && text.size() > max_length_) {
        std::size_t cut = max_length_;
        // Steps back over UTF-8 continuation bytes (10xxxxxx). With a limit of 4, "abcé" has 5
        // bytes and byte 4 is the second half of "é", so the cut moves to 3 and leaves "abc".
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    if (text == text_)
        return;
    text_ = std::move(text);
    on_change(text_);
}

const FieldTable& TextInput::field_table() {
    static const FieldTable table{
        field<&TextInput::text_>("text").shown(),
        field<&TextInput::max_length_>("max_length"),
    };
    return table;
}

void TextList::add(std::string line) {
    lines_.push_back(std::move(line));
    set_max_lines(max_lines_);
}

void TextList::set_max_lines(std::size_t n) {
    max_lines_ = n;
    // With 5 lines and n = 3 the first 2 go.
    if (n > 0 && lines_.size() > n)
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(lines_.size() - n));
}

const FieldTable& TextList::field_table() {
    static const FieldTable table{
        field<&TextList::lines_>("lines").shown(),
        field<&TextList::max_lines_>("max_lines"),
    };
    return table;
}

void TextList::describe(nlohmann::json& out) const {
    Component::describe(out);
    std::string joined;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            joined += '\n';
        joined += lines_[i];
    }
    // Adds the lines as one string, with no newline after the last.
    out["text"] = joined;
}

}  // namespace bac::platform
