/*
 * Checks how "key=value" overrides become table and round settings, and at which stage a bad value
 * is refused. Both tests go through load_settings, whose variant result holds either an error text
 * or the ServerSettings; table_settings_of and round_settings_of then derive what the tables run
 * on.
 */
#include <gtest/gtest.h>

#include "server/tables/TableRunner.h"

namespace bac::server {
namespace {

// ADD_FAILURE does not end the test, so the caller goes on with default settings after an error.
ServerSettings load(const std::vector<std::string>& sets) {
    auto r = load_settings(std::nullopt, sets);
    if (auto* err = std::get_if<std::string>(&r)) {
        ADD_FAILURE() << *err;
        return {};
    }
    return std::get<ServerSettings>(r);
}

TEST(TableSettingsOf, SettingsBecomeTheTablesAndTheirRounds) {
    auto s = load({"rounds.bet_seconds=3", "rounds.pace=0.25", "rounds.shuffle_seconds=0",
                   "rounds.cut_card_from_end=20", "rng.seed=42",
                   "tables.list=[{commission = 2, squeeze = 2, min_bet = 5, max_bet = 50}, "
                   "{min_bet = 1000, max_bet = 2000}]"});
    const auto tables = table_settings_of(s);
    // Fatal, because the indexing below would run past a shorter list.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].table_no, 1);
    EXPECT_EQ(tables[0].commission, CommissionType::NoCommission);
    EXPECT_EQ(tables[0].squeeze, SqueezeType::NoSqueeze);
    EXPECT_EQ(tables[0].limits.max_bet, 50);
    EXPECT_EQ(tables[1].table_no, 2);
    // The second entry names no commission, so this is the default.
    EXPECT_EQ(tables[1].commission, CommissionType::Commission);
    const auto round = round_settings_of(s);
    EXPECT_EQ(round.bet_seconds, 3);
    // 0.25 has an exact binary form, so plain equality holds.
    EXPECT_EQ(round.pace, 0.25);
    EXPECT_EQ(round.cut_card_from_end, 20);
    EXPECT_EQ(s.rng_seed, 42u);

    EXPECT_EQ(table_settings_of(ServerSettings{}).size(), 10u);  // the built-in ten
}

TEST(TableSettingsOf, BadValuesStopTheServer) {
    const char* refused_by_loader[] = {
        "rounds.bet_seconds=0.5",
        "rounds.bet_seconds=66",
        "rounds.pace=0",
        "rounds.pace=\"fast\"",
        "rounds.cut_card_from_end=11",
        "rounds.head_start_seconds=-1",
        "rng.seed=-1",
        "tables.list=[]",
        "tables.list=[{commission = 3}]",
        "tables.list=[{min_bet = 0}]",
        "tables.list=[{colour = 1}]",
        "tables.list=[1, 2]",
    };
    // Each override is loaded alone, so one refusal cannot hide another that was missed.
    for (const char* set : refused_by_loader) {
        EXPECT_TRUE(std::holds_alternative<std::string>(load_settings(std::nullopt, {set}))) << set;
    }
    // Limits that only make sense together are the tables' to check.
    auto s = load({"tables.list=[{min_bet = 500, max_bet = 100}]"});
    // 500 and 100 each pass the loader; only the minimum exceeding the maximum makes this throw.
    EXPECT_THROW(table_settings_of(s), std::invalid_argument);
}

}  // namespace
}  // namespace bac::server
