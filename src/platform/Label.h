#pragma once
#include <string>

#include "platform/Component.h"

namespace bac::platform {

// A text on screen, fitted into its box: the box is centred on the node, `width` by `height`
// (0 high: one line of `size`); the text breaks into lines there and shrinks down to
// `min_size` before it is cut with an ellipsis (platform/TextFit.h). A label 0 wide has no box:
// each line is as long as it is.
class Label : public Cloneable<Label, Component> {
  public:
    static constexpr const char* kType = "Label";
    static constexpr int kDefaultSize = 26;
    enum class Align { Center, Left, Right };

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void set_alpha(float a) { color_.a = a; }

    float width() const { return width_; }
    float height() const { return height_; }
    void set_box(float width, float height) {
        width_ = width;
        height_ = height;
    }
    int size() const { return size_; }
    int min_size() const { return min_size_ < size_ ? min_size_ : size_; }
    void set_size(int size, int min_size) {
        size_ = size;
        min_size_ = min_size;
    }
    Align align() const { return align_; }
    void set_align(Align a) {
        align_ = a;
        align_name_ = kAligns[int(a)];
    }

    static const FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    std::string text_;
    Color color_{};
    float width_ = 0, height_ = 0;
    int size_ = kDefaultSize;
    int min_size_ = 14;
    static constexpr const char* kAligns[] = {"center", "left", "right"};
    std::string align_name_ = kAligns[0];
    Align align_ = Align::Center;
};

}  // namespace bac::platform
