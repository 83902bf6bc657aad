#pragma once
#include <string>

#include "platform/CallbackList.h"
#include "platform/Component.h"

namespace bac::platform {

// A text field the player types into.
class TextInput : public Cloneable<TextInput, Component> {
  public:
    static constexpr const char* kType = "TextInput";

    const std::string& text() const { return text_; }
    // Fires on_change when the text differs; longer texts are cut to max_length (0: no limit)
    // on a UTF-8 character boundary.
    void set_text(std::string text);
    std::size_t max_length() const { return max_length_; }
    void set_max_length(std::size_t n) { max_length_ = n; }

    CallbackList<const std::string&> on_change;

    static const FieldTable& field_table();

  private:
    std::string text_;
    std::size_t max_length_ = 0;
};

// Scrolling lines of text, oldest first; the oldest go when there are more than max_lines
// (0: no limit).
class TextList : public Cloneable<TextList, Component> {
  public:
    static constexpr const char* kType = "TextList";

    const std::vector<std::string>& lines() const { return lines_; }
    void add(std::string line);
    void clear() { lines_.clear(); }
    std::size_t max_lines() const { return max_lines_; }
    void set_max_lines(std::size_t n);

    void describe(nlohmann::json& out) const override;
    static const FieldTable& field_table();

  private:
    std::vector<std::string> lines_;
    std::size_t max_lines_ = 0;
};

}  // namespace bac::platform
