/*
 * Pins the exact text of the money, option and time formatters in Global and CGame. The tests are
 * tables: each row gives an input and the strings wanted from one or more functions, so a change
 * of wording, rounding or sign shows up as a named value. The 64-bit extremes are included because
 * the smallest value has no positive counterpart to format.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/CGame.h"
#include "ui/Global.h"

using namespace bac::ui;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(Format, AmountsInEveryForm) {
    struct Case {
        std::int64_t v;
        const char *grouped, *shrt, *bet, *man;
    };
    // 123456789 splits into 1 hundred-million (M), 2345 ten-thousands (tenK), 6 thousands (K), 7
    // hundreds (H) and 89; units with a zero count are left out. The bet form adds a plus sign
    // above zero only. The last column divides by 10,000 and cuts toward zero, so -1200 gives 0
    // without a sign.
    const Case cases[] = {
        {0, "0", "0", "0", "0만"},
        {50, "50", "50", "+50", "0만"},
        {100, "100", "1H", "+1백", "0만"},
        {999, "999", "9H99", "+9백99", "0만"},
        {1000, "1,000", "1K", "+1천", "0만"},
        {100000, "100,000", "10tenK", "+10만", "10만"},
        {1234567, "1,234,567", "123tenK4K5H67", "+123만4천5백67", "123만"},
        {100000000, "100,000,000", "1M", "+1억", "10,000만"},
        {123456789, "123,456,789", "1M2345tenK6K7H89", "+1억2345만6천7백89", "12,345만"},
        {-1, "-1", "-1", "-1", "0만"},
        {-1200, "-1,200", "-1K2H", "-1천2백", "0만"},
        {-1500, "-1,500", "-1K5H", "-1천5백", "0만"},
        {-123456789, "-123,456,789", "-1M2345tenK6K7H89", "-1억2345만6천7백89", "-12,345만"},
        {kMax, "9,223,372,036,854,775,807", "92233720368M5477tenK5K8H7",
         "+92233720368억5477만5천8백7", "922,337,203,685,477만"},
        {kMin, "-9,223,372,036,854,775,808", "-92233720368M5477tenK5K8H8",
         "-92233720368억5477만5천8백8", "-922,337,203,685,477만"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Global::ConvMoney(c.v), c.grouped) << c.v;
        EXPECT_EQ(CGame::ConvMoney(c.v), c.grouped) << c.v;
        EXPECT_EQ(Global::ConvMoneyShort(c.v), c.shrt) << c.v;
        EXPECT_EQ(Global::ConvMoneyBetResult(c.v), c.bet) << c.v;
        EXPECT_EQ(Global::ConvMoneyMan(c.v), c.man) << c.v;
    }
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(Global::ConvMoney(std::int32_t{-2147483647 - 1}), "-2,147,483,648");
    EXPECT_EQ(Global::ConvMoney(std::int32_t{1500}), "1,500");
}

TEST(Format, KoreanLargeNumberForms) {
    struct Case {
        int clip;
        std::int64_t v;
        bool won;
        const char* want;
    };
    // The first number limits how many four-digit groups are written, from the highest down: with
    // 2, 123456789 loses its 6789. A limit of zero or less gives "0".
    const Case cases[] = {
        {2, 123456789, false, "1억 2345만"},
        {5, 123456789, false, "1억 2345만 6789"},
        {1, 10001, false, "1만"},
        {1, 0, false, "0"},
        {0, 123, false, "0"},
        {-3, -123, false, "0"},  // "0" replaces the sign
        {2, -123456789, true, "-1억 2345만냥"},
        {5, 10000000000000001, false, "1경 1"},
        {5, kMax, false, "922경 3372조 368억 5477만 5807"},
        {5, kMin, false, "-922경 3372조 368억 5477만 5808"},
    };
    for (const Case& c : cases) {
        // Filled beforehand to prove that the result replaces the old text and is not appended.
        std::string out = "stale";
        CGame::MoneyToString(c.clip, out, c.v, c.won);
        EXPECT_EQ(out, c.want) << c.v << " clip " << c.clip;
    }
    struct Ins {
        std::int64_t v;
        bool sign;
        const char* want;
    };
    // With the sign asked for, a nonzero amount gets "+ " or "- "; without it, a single space
    // stands in front. Zero gets neither.
    for (Ins c : {Ins{0, true, "0냥"}, Ins{123456789, true, "+ 1억 2345만 6789냥"},
                  Ins{-20000, true, "- 2만냥"}, Ins{5, false, " 5냥"},
                  Ins{1000000000000, false, " 1조냥"}}) {
        std::string out;
        CGame::InsMoneyInNum(c.v, out, c.sign);
        EXPECT_EQ(out, c.want) << c.v;
    }
}

TEST(Format, TableWordsAndTimes) {
    EXPECT_EQ(CGame::IsCommission(2), "NoCommission");
    EXPECT_EQ(CGame::IsCommission(1), "Commission");
    EXPECT_EQ(CGame::IsSqueeze(2), "NoSqueeze");
    EXPECT_EQ(CGame::IsSqueeze(0), "Squeeze");
    struct Case {
        std::int32_t v;
        const char *limit, *limit_min, *admin;
    };
    // The first form takes seconds and rounds up to days, so 86401 gives 2. The second takes
    // minutes and rounds down: 86400 / 1440 = 60. The third splits minutes into days, hours and
    // minutes, 1500 being 1 day and 1 hour; 0 gives an empty text and -1 a word of its own.
    for (Case c : {Case{0, "0일", "0일", ""}, Case{1, "1일", "0일", "1분"},
                   Case{61, "1일", "0일", "1시간1분"}, Case{1440, "1일", "1일", "1일"},
                   Case{1500, "1일", "1일", "1일1시간"}, Case{86400, "1일", "60일", "60일"},
                   Case{86401, "2일", "60일", "60일1분"}, Case{-1, "0일", "0일", "영구"},
                   Case{-1500, "0일", "0일", "-1일-1시간"},
                   Case{2147483647, "24856일", "1491308일", "1491308일2시간7분"}}) {
        EXPECT_EQ(Global::ConvLimitTime(c.v), c.limit) << c.v;
        EXPECT_EQ(Global::ConvLimitTimeMin(c.v), c.limit_min) << c.v;
        EXPECT_EQ(Global::ConvertAdminTime(c.v), c.admin) << c.v;
    }
    EXPECT_EQ(Global::ConvTime(3, 20, 5), "3분-20초5회");
}

}  // namespace
