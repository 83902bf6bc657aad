// Fitting texts into label boxes, with a font whose Latin letters take half the size and
// Hangul syllables the whole size, and lines the size and a quarter apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextFit.h"
#include "platform/Utf8.h"

using namespace bac::platform;

namespace {

// Gives sizes that can be worked out by hand, so the expected lines and pixel sizes below are
// exact.
struct HalfWidth : TextMetrics {
    // The range tested is the Hangul syllables. The halving is integer division, so at 17 px a
    // Latin letter is 8 px wide, not 8.5.
    int width(std::string_view t, int px) override {
        int w = 0;
        for (char32_t c : decode_utf8(t))
            w += c >= 0xAC00 && c <= 0xD7A3 ? px : px / 2;
        return w;
    }
    // Also rounds down: 17 px gives 17 + 4 = 21.
    int line_height(int px) override { return px + px / 4; }
};

using Lines = std::vector<std::string>;

TEST(TextFit, BreaksShrinksAndCutsInThatOrder) {
    struct Case {
        const char* why;
        std::string text;
        // Width, height, the size to start from and the smallest size allowed, as the cases use
        // them. A width of 0 means there is no box.
        TextBox box;
        Lines lines;
        // The largest size that fits. Ten letters in a width of 80 need 90 at 18 px but 80 at 17
        // px, so 17 is expected. For "aaaa bbbb cccc", 18 px makes the first two words 81 wide,
        // which forces a third line and 66 px of height in a box of 50; at 17 px they take 72, and
        // two lines take 42.
        int px;
        bool cut;
    };
    // At 20 px a Latin letter is 10 px wide and a line 25 px high.
    const Case cases[] = {
        {"fits as it is", "OK", {100, 0, 20, 10}, {"OK"}, 20, false},
        {"no box: the text's own lines, never cut",
         "a long line\nb",
         {0, 0, 20, 10},
         {"a long line", "b"},
         20,
         false},
        {"\\n, \\r\\n and \\r each end a line",
         "a\r\nb\nc\rd",
         {100, 100, 20, 20},
         {"a", "b", "c", "d"},
         20,
         false},
        {"an empty line stays", "a\n\nb", {100, 75, 20, 20}, {"a", "", "b"}, 20, false},
        {"wraps after spaces, which end no line",
         "one two  three four",
         {90, 75, 20, 20},
         {"one two", "three", "four"},
         20,
         false},
        {"Hangul breaks between syllables",
         "가나다라마바",
         {80, 50, 20, 20},
         {"가나다라", "마바"},
         20,
         false},
        {"a Latin word is not broken while it can shrink",
         "abcdefghij",
         {80, 50, 20, 10},
         {"abcdefghij"},
         17,
         false},
        {"shrinks to one line before wrapping is needed",
         "T-10 NoSqueeze",
         {120, 0, 26, 14},
         {"T-10 NoSqueeze"},
         17,
         false},
        {"shrinks until the lines fit the height",
         "aaaa bbbb cccc",
         {80, 50, 20, 10},
         {"aaaa bbbb", "cccc"},
         17,
         false},
        {"cut at the smallest size: one line keeps as much as fits",
         "NoSqueeze NoCommission",
         {120, 0, 20, 20},
         {"NoSqueeze N…"},
         20,
         true},
        {"cut on the last line that fits; the rest runs on it",
         "aa bb cc dd ee ff",
         {50, 50, 20, 20},
         {"aa bb", "cc d…"},
         20,
         true},
        {"a word longer than the line at the smallest size is split",
         "abcdefghijkl",
         {100, 60, 20, 20},
         {"abcdefghij", "kl"},
         20,
         false},
        {"a character that is not UTF-8 is one character",
         "a\xFF"
         "b",
         {100, 0, 20, 20},
         {"a\xFF"
          "b"},
         20,
         false},
    };
    HalfWidth m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const FittedText f = fit_text(c.text, c.box, m);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.px, c.px);
        EXPECT_EQ(f.cut, c.cut);
        // Without a box there is nothing to stay inside, so the limits are checked only for a real
        // width.
        if (c.box.width > 0) {
            EXPECT_LE(f.width, c.box.width);
            // One line is kept even when the box is lower than a line, as with height 0, so the
            // bound is never less than one line height.
            EXPECT_LE(f.height(), std::max(c.box.height, float(f.line_height)));
        }
    }
}

}  // namespace
