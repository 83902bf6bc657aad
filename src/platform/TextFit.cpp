/*
 * Breaks a text into lines for a box, working on byte offsets into the text and copying strings
 * only for the result. The text is split into paragraphs, each paragraph into pieces, and the
 * pieces are packed greedily into lines. This is repeated one pixel smaller at a time until the
 * lines fit the box. If no size fits, the smallest one is used with long pieces split and the
 * surplus shortened to an ellipsis.
 */
#include "platform/TextFit.h"

#include <algorithm>
#include <cmath>

#include "platform/Utf8.h"

namespace bac::platform {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool hangul_syllable(char32_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}

// A part of the text, by byte offsets.
struct Span {
    // Half-open: end is one past the last byte, so begin == end is an empty line.
    std::size_t begin, end;
};

// Lines as the text breaks them: "\r\n", "\n" and "\r" each end one.
std::vector<Span> paragraphs(std::string_view t) {
    std::vector<Span> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\n' && t[i] != '\r')
            continue;
        out.push_back({start, i});
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Pushed even when empty, so the result has at least one span: "" gives one empty line and
    // "a\n" gives "a" and an empty line.
    out.push_back({start, t.size()});
    return out;
}

Span trim_right(std::string_view t, Span s) {
    while (s.end > s.begin && t[s.end - 1] == ' ')
        --s.end;
    return s;
}

// Where a line may end within a paragraph: after its spaces, or between two Hangul syllables.
std::vector<Span> pieces(std::string_view t, Span p) {
    std::vector<Span> out;
    std::size_t start = p.begin;
    for (std::size_t i = p.begin; i < p.end;) {
        const Utf8Char c = utf8_at(t, i);
        const std::size_t j = i + c.len;
        bool cut = false;
        if (j < p.end) {
            const Utf8Char next = utf8_at(t, j);
            // In a run of spaces only the last one allows a break, so the whole run stays with the
            // word before it.
            cut = (c.cp == ' ' && next.cp != ' ') ||
                  (hangul_syllable(c.cp) && hangul_syllable(next.cp));
        }
        if (cut) {
            out.push_back({start, j});
            start = j;
        }
        i = j;
    }
    // An empty paragraph still yields one empty piece, which keeps blank lines in the output.
    if (start < p.end || out.empty())
        out.push_back({start, p.end});
    return out;
}

// Wraps paragraphs at one font size. It keeps a view of the text and a reference to the metrics,
// so both must outlive it.
class Wrapper {
  public:
    Wrapper(std::string_view text, int width, int px, TextMetrics& m)
        : t_(text), width_(width), px_(px), m_(m) {}

    int width_of(Span s) { return m_.width(t_.substr(s.begin, s.end - s.begin), px_); }
    // Trailing spaces don't count, so a word that fills the line exactly still fits with the space
    // after it.
    bool fits(Span s) { return width_of(trim_right(t_, s)) <= width_; }

    // Lines of one paragraph, greedily filled. A piece wider than a line is split between
    // characters when `split`; otherwise the paragraph does not fit (false).
    bool wrap(Span para, bool split, std::vector<Span>& out) {
        Span line{para.begin, para.begin};
        bool open = false;  // the line holds something
        for (const Span& piece : pieces(t_, para)) {
            if (open && fits({line.begin, piece.end})) {
                line.end = piece.end;
                continue;
            }
            if (open)
                out.push_back(trim_right(t_, line));
            line = piece;
            open = true;
            if (fits(piece))
                continue;
            // Lines already pushed stay in `out`; the caller clears them before the next attempt.
            if (!split)
                return false;
            // Character by character; each line takes at least one.
            line = {piece.begin, piece.begin};
            for (std::size_t i = piece.begin; i < piece.end;) {
                const std::size_t j = i + utf8_at(t_, i).len;
                // The first test lets a character wider than the box through on a line of its own;
                // without it an empty line would be pushed before it.
                if (line.end > line.begin && !fits({line.begin, j})) {
                    out.push_back(trim_right(t_, line));
                    line = {i, i};
                }
                line.end = j;
                i = j;
            }
        }
        // The last line is still open here. After a split it holds the tail of the long piece, and
        // following pieces may join it.
        out.push_back(trim_right(t_, line));
        return true;
    }

  private:
    std::string_view t_;
    int width_, px_;
    TextMetrics& m_;
};

// The longest start of `rest` that fits before an ellipsis, and the ellipsis.
std::string shortened(std::string rest, int width, int px, TextMetrics& m) {
    // The remainder may span several paragraphs but is drawn as one line, so its breaks become
    // spaces.
    for (char& c : rest)
        if (c == '\n' || c == '\r')
            c = ' ';
    // ends[n] is the byte length of the first n characters, so a cut never lands inside one.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < rest.size();) {
        i += utf8_at(rest, i).len;
        ends.push_back(i);
    }
    auto with_ellipsis = [&](std::size_t n) {
        std::string s = rest.substr(0, ends[n]);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s + std::string(kEllipsis);
    };
    // Widths grow with the characters kept: the last count that fits.
    std::size_t lo = 0, hi = ends.size() - 1;
    // The upper middle is taken so that the range shrinks each time: with lo = 0 and hi = 1, mid
    // is 1, while rounding down would give 0 and could loop forever. If nothing fits, lo stays 0
    // and the ellipsis stands alone.
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (m.width(with_ellipsis(mid), px) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return with_ellipsis(lo);
}

}  // namespace

FittedText fit_text(std::string_view text, const TextBox& box, TextMetrics& metrics) {
    FittedText out;
    const std::vector<Span> paras = paragraphs(text);
    auto finish = [&](const std::vector<Span>& lines, int px) {
        out.px = px;
        out.line_height = metrics.line_height(px);
        for (const Span& s : lines)
            out.lines.emplace_back(text.substr(s.begin, s.end - s.begin));
    };
    const int biggest = std::max(box.px, 1);
    // Without a width there is no wrapping, shrinking or cutting, and the box height is ignored.
    if (box.width <= 0) {
        finish(paras, biggest);
    } else {
        const int width = int(std::floor(box.width));
        // A min_px above the drawing size is lowered to it, so the loop below runs at least once.
        const int smallest = std::clamp(box.min_px, 1, biggest);
        auto max_lines = [&](int px) {
            const int lh = std::max(metrics.line_height(px), 1);
            // A height of 50 with a line height of 20 gives 2 lines; a box lower than one line
            // still gets 1.
            return box.height > 0 ? std::max(1, int(std::floor(box.height / float(lh)))) : 1;
        };
        std::vector<Span> lines;
        bool done = false;
        for (int px = biggest; px >= smallest && !done; --px) {
            Wrapper w(text, width, px, metrics);
            lines.clear();
            done = true;
            // Stops at the first paragraph that has too wide a piece or brings the total above the
            // limit.
            for (const Span& p : paras)
                if (!w.wrap(p, false, lines) || int(lines.size()) > max_lines(px)) {
                    done = false;
                    break;
                }
            if (done)
                finish(lines, px);
        }
        if (!done) {
            // Smallest size, long words split; what is left past the last line is cut.
            Wrapper w(text, width, smallest, metrics);
            lines.clear();
            for (const Span& p : paras)
                w.wrap(p, true, lines);
            const auto keep = std::size_t(max_lines(smallest));
            const bool cut = lines.size() > keep;
            std::size_t rest = 0;
            if (cut) {
                rest = lines[keep - 1].begin;
                lines.resize(keep - 1);
            }
            finish(lines, smallest);
            if (cut) {
                out.lines.push_back(
                    shortened(std::string(text.substr(rest)), width, smallest, metrics));
                out.cut = true;
            }
        }
    }
    for (const std::string& l : out.lines)
        out.width = std::max(out.width, l.empty() ? 0 : metrics.width(l, out.px));
    return out;
}

}  // namespace bac::platform
