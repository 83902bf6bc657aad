/*
 * Checks how parse_scoreboard_text turns a text of numbers, each closed by "|", into the result
 * codes of a ScoreCodes. A table of inputs pins the error, the codes kept and the count of numbers
 * left out. The other two tests reuse one ScoreCodes over several calls, because what a refused
 * text does to codes already held matters as much as the error it returns.
 */
#include "roads/ScoreboardText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace bac::roads {
namespace {

std::vector<int> codes_of(const ScoreCodes& c) {
    return {c.begin(), c.end()};
}

struct ParseCase {
    std::string text;
    ScoreboardError error;
    std::vector<int> codes;
    int skipped;
};

TEST(ScoreboardText, ParsesCodesAndRejectsBadPieces) {
    const std::vector<ParseCase> cases = {
        {"", ScoreboardError::None, {}, 0},
        {"9|9|5|1|10|", ScoreboardError::None, {9, 9, 5, 1, 10}, 0},
        // the piece after the last "|" is dropped even when it is a number
        {"9|12|7", ScoreboardError::None, {9, 12}, 0},
        {"11", ScoreboardError::None, {}, 0},
        {"|", ScoreboardError::NotANumber, {}, 0},
        {"9||1|", ScoreboardError::NotANumber, {}, 0},
        {"9|x|", ScoreboardError::NotANumber, {}, 0},
        {" 9|", ScoreboardError::NotANumber, {}, 0},
        {"9 |", ScoreboardError::NotANumber, {}, 0},
        {"+9|", ScoreboardError::NotANumber, {}, 0},
        {"99999999999999999999|", ScoreboardError::NotANumber, {}, 0},
        // numbers outside 1-12 are no result codes: left out and counted
        {"0|13|-1|1|100|", ScoreboardError::None, {1}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture and a new ScoreCodes for each case keep the counts of one case out of the
        // next.
        test::LogCapture log;
        ScoreCodes out;
        EXPECT_EQ(parse_scoreboard_text(c.text, out), c.error);
        EXPECT_EQ(codes_of(out), c.codes);
        EXPECT_EQ(out.skipped, c.skipped);
        // Each number left out must also show in the log: "0|13|-1|1|100|" keeps 1 and counts
        // four, both in the field and in the log.
        EXPECT_EQ(log.count("skipped"), c.skipped);
    }
}

TEST(ScoreboardText, FailureLeavesPreviousCodes) {
    ScoreCodes out;
    ASSERT_EQ(parse_scoreboard_text("1|9|", out), ScoreboardError::None);
    // The 5 is a good code ahead of the bad piece, so a parser that filled the output as it read
    // would leave 5 here instead of 1 and 9.
    EXPECT_EQ(parse_scoreboard_text("5|oops|", out), ScoreboardError::NotANumber);
    EXPECT_EQ(codes_of(out), (std::vector<int>{1, 9}));
}

TEST(ScoreboardText, HoldsAFullFieldAndRefusesMore) {
    std::string full;
    for (std::size_t i = 0; i < ScoreCodes::kCapacity; ++i) {
        full += "9|";
    }
    ScoreCodes out;
    ASSERT_EQ(parse_scoreboard_text(full, out), ScoreboardError::None);
    EXPECT_EQ(out.size(), ScoreCodes::kCapacity);
    // One code more than fits refuses the whole text; it does not return None with a shortened
    // list.
    EXPECT_EQ(parse_scoreboard_text(full + "1|", out), ScoreboardError::TooManyCodes);
    EXPECT_EQ(out.size(), ScoreCodes::kCapacity);
}

}  // namespace
}  // namespace bac::roads
