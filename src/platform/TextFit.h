#pragma once
// Fitting a label's text into its box: lines break where the text says ("\n", "\r\n", "\r")
// and, where a line is too wide, after a space or between two Hangul syllables; a text that
// still does not fit is drawn smaller, down to the box's smallest size, and only then cut with
// an ellipsis. The window draws what this returns, and the layout check measures the same.

#include <string>
#include <string_view>
#include <vector>

namespace bac::platform {

// Sizes of texts in pixels at a font size (the window's fonts; a fixed advance in tests).
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    virtual int width(std::string_view utf8, int px) = 0;
    // Distance from one line to the next.
    virtual int line_height(int px) = 0;
};

struct TextBox {
    float width = 0;   // 0: no box (each line as wide as it is)
    float height = 0;  // 0: one line
    int px = 26;       // the size the text is drawn at when it fits
    int min_px = 26;   // the smallest size it may shrink to
};

struct FittedText {
    int px = 0;
    std::vector<std::string> lines;  // top to bottom
    bool cut = false;                // the end did not fit and the last line ends in "…"
    int width = 0;                   // of the widest line
    int line_height = 0;
    int height() const { return int(lines.size()) * line_height; }
};

FittedText fit_text(std::string_view text, const TextBox& box, TextMetrics& metrics);

}  // namespace bac::platform
