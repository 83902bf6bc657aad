/*
 * Pays the daily attendance and bet mission rewards, and ranks players by profit and winning run
 * within each event period. The calendar turns clock times into shifted days and periods. Settled
 * coups feed the scores and the stakes of the day, which are kept in memory and rebuilt by start()
 * from the stored coups. roll() has to run before they are used, since it drops what belongs to a
 * past day or period. The reward book writes each reward and its balance change in one
 * transaction, and its primary key allows one reward per account, kind and day.
 */
#include "server/EventDesk.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <tuple>

#include "server/GameSession.h"
#include "server/Marquee.h"
#include "server/SessionText.h"
#include "transport/CMarshal.h"

namespace bac::server {
namespace {

constexpr int64_t kDayMs = 86'400'000;
// Both texts are stored as the kind in event_rewards and in the ledger, and the audit selects
// ledger rows by them. Changing one would separate the rows already written from the new ones.
constexpr const char* kAttendance = "attendance";
constexpr const char* kBetMission = "bet_mission";

// Rounds down where / rounds toward zero, so that times before 1970 fall in the right day. For a =
// -1 and b = kDayMs the quotient is 0 with a remainder, the signs differ, and the result is -1.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The sum of a stored stakes text ("PP,P,T,B,BP"); nullopt when it is not one.
std::optional<int64_t> stake_sum(const std::string& text) {
    int64_t sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        int64_t v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        // A number must end at a comma or at the end of the text, so "100,0,50" gives 150 while
        // "100;50" gives nullopt. An empty text never enters the loop and gives 0.
        if (ec != std::errc{} || (next != end && *next != ',')) {
            return std::nullopt;
        }
        sum += v;
        p = next == end ? end : next + 1;
    }
    return sum;
}

}  // namespace

// Turns YYYY-MM-DD into days since 1970-01-01, so "1970-01-02" gives 1. Anything of another shape,
// or a date that is not in the calendar, gives nullopt.
std::optional<int64_t> day_number(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return std::nullopt;
    }
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    const char* s = date.data();
    // The parse must also end exactly at the end of its field, or "1x" would pass as month 1.
    auto ok = [](auto r, const char* want) { return r.ec == std::errc{} && r.ptr == want; };
    if (!ok(std::from_chars(s, s + 4, y), s + 4) || !ok(std::from_chars(s + 5, s + 7, m), s + 7) ||
        !ok(std::from_chars(s + 8, s + 10, d), s + 10)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    // The fields may be numbers and still name no day, such as 2023-02-30.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

// A start date that cannot be read counts as day 0, 1970-01-01. A length of at least one day keeps
// period_of() from dividing by zero.
EventCalendar EventCalendar::of(const ServerSettings& s) {
    EventCalendar c;
    c.offset_ms = int64_t{s.events_day_offset_minutes} * 60'000;
    c.first_day = day_number(s.events_period_start).value_or(0);
    c.period_days = std::max<int64_t>(1, s.events_period_days);
    return c;
}

// With an offset of 540 minutes (32,400,000 ms), 16:00 UTC on 1970-01-01 is 57,600,000 +
// 32,400,000 = 90,000,000 ms, which is already day 1.
int64_t EventCalendar::day_of(int64_t unix_ms) const {
    return floor_div(unix_ms + offset_ms, kDayMs);
}

// This text is the day in the key of a reward, so a change of format would let a day be rewarded
// again. The padding makes the order of texts the order of dates, which recall() sorts by.
std::string EventCalendar::day_text(int64_t day) const {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
}

// The inverse of day_of(): the start is included and the end is not. With an offset of 540
// minutes, days 1 to 2 span 54,000,000 to 140,400,000 ms.
std::pair<int64_t, int64_t> EventCalendar::span_ms(int64_t first, int64_t end) const {
    return {first * kDayMs - offset_ms, end * kDayMs - offset_ms};
}

// Periods follow each other without a gap or a last one. With first_day 100 and 7 days, days 100
// to 106 are period 0 and day 107 opens period 1; day 99 has none.
std::optional<int64_t> EventCalendar::period_of(int64_t day) const {
    if (day < first_day) {
        return std::nullopt;
    }
    return (day - first_day) / period_days;
}

// ---- reward book -----------------------------------------------------------------------------

RewardBook::RewardBook(AccountStore& accounts) : accounts_(accounts), db_(accounts.db()) {
    if (accounts.inspecting()) {
        return;  // a file looked at as it is: audit and recall
    }
    // The primary key is what limits a reward to once per account, kind and day. credit_within()
    // relies on it and does not look first.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS event_rewards("
        " account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " kind TEXT NOT NULL,"
        " day TEXT NOT NULL,"
        " amount INTEGER NOT NULL CHECK(amount > 0),"
        " at INTEGER NOT NULL,"
        " PRIMARY KEY(account_id, kind, day))");
}

// nullopt means that the account had the reward already or that its balance refused the amount. In
// both cases the transaction is dropped, so a reward row just inserted goes with it.
std::optional<int64_t> RewardBook::credit(int64_t account_id, const std::string& kind,
                                          const std::string& day, int64_t amount) {
    SQLite::Transaction tx(db_);
    auto after = credit_within(account_id, kind, day, amount);
    if (after) {
        tx.commit();
    }
    return after;
}

// Pays all accounts in one transaction, so that many rewards cost one commit, with a savepoint
// around each so that one failure does not undo the others. Result i belongs to account_ids[i],
// and callers match them by index.
std::vector<RewardBook::Credit> RewardBook::credit_all(const std::vector<int64_t>& account_ids,
                                                       const std::string& kind,
                                                       const std::string& day, int64_t amount) {
    std::vector<Credit> out(account_ids.size());
    if (account_ids.empty()) {
        return out;
    }
    SQLite::Transaction tx(db_);
    for (std::size_t i = 0; i < account_ids.size(); ++i) {
        // An account that cannot take its reward leaves no row behind, as in credit().
        accounts_.prepared("SAVEPOINT reward")->exec();
        try {
            out[i].after = credit_within(account_ids[i], kind, day, amount);
        } catch (const std::exception& e) {
            spdlog::error("{} reward of account {}: {}", kind, account_ids[i], e.what());
            out[i].failed = true;
        }
        // A refused balance change comes after the reward row was inserted, so a refusal needs
        // undoing as much as an exception does.
        if (out[i].failed || !out[i].after) {
            // Throws when SQLite has given up the whole transaction: nothing is written then.
            accounts_.prepared("ROLLBACK TO reward")->exec();
        }
        // ROLLBACK TO undoes the work but leaves the savepoint open, so it is released on either
        // path. Otherwise the savepoints would nest deeper with each failure.
        accounts_.prepared("RELEASE reward")->exec();
    }
    tx.commit();
    return out;
}

// Books the reward first and pays second. The caller must hold a transaction or savepoint and undo
// it on nullopt, or a refused payment would leave a reward booked that was not paid.
std::optional<int64_t> RewardBook::credit_within(int64_t account_id, const std::string& kind,
                                                 const std::string& day, int64_t amount) {
    {
        auto ins = accounts_.prepared(
            "INSERT OR IGNORE INTO event_rewards(account_id, kind, day, amount, at) "
            "VALUES(?, ?, ?, ?, ?)");
        ins->bind(1, account_id);
        ins->bind(2, kind);
        ins->bind(3, day);
        ins->bind(4, amount);
        ins->bind(5, unix_ms_now());
        // exec() returns the number of rows inserted, and 0 means that the row was ignored. OR
        // IGNORE skips a row that fails the CHECK on amount just the same, so callers must pass an
        // amount above zero.
        if (ins->exec() == 0) {
            return std::nullopt;  // had it already
        }
    }
    // audit() takes the day back out of this reference, so the "day " prefix must match there.
    return accounts_.change_balance_within(account_id, Currency::Points, amount, kind,
                                           "day " + day);
}

bool RewardBook::has(int64_t account_id, const std::string& kind, const std::string& day) {
    auto q = accounts_.prepared(
        "SELECT 1 FROM event_rewards WHERE account_id = ? AND kind = ? AND day = ?");
    q->bind(1, account_id);
    q->bind(2, kind);
    q->bind(3, day);
    return q->executeStep();
}

// Newest first by the time of payment, then by day. SQLite reads a negative limit as no limit.
std::vector<RewardBook::Reward> RewardBook::recall(const std::string& account_name, int limit) {
    std::vector<Reward> out;
    SQLite::Statement q(db_,
                        "SELECT r.kind, r.day, r.amount FROM event_rewards r "
                        "JOIN accounts a ON a.id = r.account_id WHERE a.name = ? "
                        "ORDER BY r.at DESC, r.day DESC LIMIT ?");
    q.bind(1, account_name);
    q.bind(2, limit);
    while (q.executeStep()) {
        out.push_back(
            {q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64()});
    }
    return out;
}

// Compares in both directions: each booked reward must have its payment in the ledger, and each
// payment must be booked. checked may be null; otherwise the number of rewards read is added to
// what it holds.
std::vector<std::string> RewardBook::audit(int64_t* checked) {
    std::vector<std::string> problems;
    using Key = std::tuple<int64_t, std::string, std::string>;  // account, kind, day
    struct Rows {
        int64_t sum = 0;
        int count = 0;
        bool booked = false;
    };
    std::map<Key, Rows> ledger;
    {
        // Grouping by currency as well keeps a payment in the wrong currency in a group of its
        // own, where the test below reports it and leaves it out of the sums.
        SQLite::Statement q(db_,
                            "SELECT account_id, kind, reference, currency, SUM(amount), COUNT(*) "
                            "FROM ledger WHERE kind IN (?, ?) "
                            "GROUP BY account_id, kind, reference, currency");
        q.bind(1, kAttendance);
        q.bind(2, kBetMission);
        while (q.executeStep()) {
            const int64_t account = q.getColumn(0).getInt64();
            const std::string kind = q.getColumn(1).getString();
            const std::string ref = q.getColumn(2).getString();
            if (!ref.starts_with("day ") || q.getColumn(3).getString() != "BP") {
                problems.push_back(fmt::format("account {}: a {} row \"{}\" in {}", account, kind,
                                               ref, q.getColumn(3).getString()));
                continue;
            }
            // Cuts off "day ", so "day 2024-01-05" becomes the day as event_rewards stores it.
            Rows& r = ledger[{account, kind, ref.substr(4)}];
            r.sum += q.getColumn(4).getInt64();
            r.count += q.getColumn(5).getInt();
        }
    }
    SQLite::Statement q(db_, "SELECT account_id, kind, day, amount FROM event_rewards");
    while (q.executeStep()) {
        Key key{q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString()};
        const int64_t amount = q.getColumn(3).getInt64();
        if (checked) {
            ++*checked;
        }
        // A reward without any payment gets an empty entry here, whose count of 0 is then
        // reported. Marking it booked keeps the last loop from reporting the same key again.
        Rows& r = ledger[key];
        r.booked = true;
        // The count matters beside the sum: two rows of 50 add up to a reward of 100 but are still
        // two payments.
        if (r.count != 1 || r.sum != amount) {
            problems.push_back(fmt::format(
                "account {}: the {} reward of {} is {} BP, but the ledger paid {} in {} rows",
                std::get<0>(key), std::get<1>(key), std::get<2>(key), amount, r.sum, r.count));
        }
    }
    for (const auto& [key, r] : ledger) {
        if (!r.booked) {
            problems.push_back(
                fmt::format("account {}: the ledger paid a {} reward of {} ({} BP) "
                            "that is not booked",
                            std::get<0>(key), std::get<1>(key), std::get<2>(key), r.sum));
        }
    }
    return problems;
}

// ---- events ----------------------------------------------------------------------------------

EventDesk::EventDesk(ServerContext& context, AccountStore& store, Clock clock)
    : ctx_(context),
      store_(store),
      rewards_(store),
      calendar_(EventCalendar::of(context.settings)),
      clock_(clock ? std::move(clock) : Clock(unix_ms_now)) {}

// Replaces an entry of another day at its first use, so a new day starts with no stakes. Whether
// the mission is done comes from the book, so a reward paid before a restart is still known
// afterwards.
EventDesk::Today& EventDesk::today_of(int64_t account_id, int64_t day) {
    Today& t = today_[account_id];
    if (t.day != day) {
        t = {day, 0, rewards_.has(account_id, kBetMission, calendar_.day_text(day))};
    }
    return t;
}

// Only a net above zero continues a run, so breaking even ends it. Nets of 50, 20, 0 and 10 give
// runs of 1, 2, 0 and 1, a best run of 2 and a profit of 80. The latest name seen is the one
// shown.
void EventDesk::score(int64_t account_id, const std::string& name, int64_t net) {
    Score& s = scores_[account_id];
    s.name = name;
    s.profit += net;
    s.run = net > 0 ? s.run + 1 : 0;
    s.best_run = std::max(s.best_run, s.run);
}

// Rebuilds the scores and the stakes of the day from the stored coups and pays nothing. A mission
// whose reward is still due is paid at the account's next settlement.
void EventDesk::start() {
    const int64_t now = clock_();
    const int64_t day = calendar_.day_of(now);
    // Set before the rows are read, since the loop compares each row with them, and so that the
    // next roll() does not take the start for a change of period.
    day_ = day;
    period_ = calendar_.period_of(day);
    scores_.clear();
    today_.clear();
    ranked_.reset();
    if (!store_.db().tableExists("coups")) {
        return;
    }
    int64_t from = calendar_.span_ms(day, day + 1).first;
    if (period_) {
        // With first_day 100, periods of 7 days and today at 110, the period is 1 and starts at
        // day 107, so rows are read from there. Outside a period the start of today is enough.
        const int64_t first = calendar_.first_day + *period_ * calendar_.period_days;
        from = std::min(from, calendar_.span_ms(first, first + 1).first);
    }
    // The order is part of the result, because a winning run depends on which coup closed first;
    // the id settles equal times.
    SQLite::Statement q(store_.db(),
                        "SELECT b.account_id, a.nickname, b.stakes, b.alter_points, c.closed_at "
                        "FROM coup_bets b JOIN coups c ON c.id = b.coup_id "
                        "JOIN accounts a ON a.id = b.account_id "
                        "WHERE c.state = 'settled' AND c.closed_at >= ? "
                        "ORDER BY c.closed_at, c.id");
    q.bind(1, from);
    int64_t rows = 0;
    while (q.executeStep()) {
        auto staked = stake_sum(q.getColumn(2).getString());
        if (!staked || q.getColumn(3).isNull()) {
            continue;  // the audit reports such a row
        }
        const int64_t account = q.getColumn(0).getInt64();
        const int64_t closed_day = calendar_.day_of(q.getColumn(4).getInt64());
        // The first test is needed: without a current period, days that have none either would
        // compare equal, nullopt to nullopt, and be scored.
        if (period_ && calendar_.period_of(closed_day) == period_) {
            // The same net as in coup_settled(): what was credited less what was staked.
            score(account, q.getColumn(1).getString(), q.getColumn(3).getInt64() - *staked);
        }
        if (closed_day == day) {
            today_of(account, day).staked += *staked;
        }
        ++rows;
    }
    spdlog::info("events: {} bets of the current period and day read back", rows);
}

// Moves the state on to the day and period of now. It must run before anything is scored or
// ranked, or a coup would be added to the period that has just ended.
void EventDesk::roll(int64_t now) {
    const int64_t day = calendar_.day_of(now);
    if (day_ != day) {
        today_.clear();
        day_ = day;
    }
    const auto period = calendar_.period_of(day);
    if (period == period_) {
        return;
    }
    // The results are taken before the scores are cleared below, and ranked afresh because the
    // cached ranking may be empty. Coming from no period there is nothing to announce.
    if (period_ && ctx_.marquee) {
        const Rankings r = rank();
        std::vector<std::string> parts;
        if (!r.profit.empty()) {
            parts.push_back(
                fmt::format("top profit {} {} BP", r.profit.front().name, r.profit.front().value));
        }
        if (!r.runs.empty()) {
            parts.push_back(fmt::format("longest winning run {} {} coups", r.runs.front().name,
                                        r.runs.front().value));
        }
        if (!parts.empty()) {
            ctx_.marquee->announce(
                fmt::format("Event results: {}.", fmt::join(parts.begin(), parts.end(), "; ")));
        }
    }
    period_ = period;
    scores_.clear();
    ranked_.reset();
}

// Lets a period end and its results be announced even when nobody bets or asks for the rankings.
void EventDesk::tick() {
    roll(clock_());
}

// Accounts without a profit or without a win are left out, so either list may be empty and callers
// must test before using its front.
EventDesk::Rankings EventDesk::rank() const {
    Rankings r;
    for (const auto& [id, s] : scores_) {
        if (s.profit > 0) {
            r.profit.push_back({id, s.name, s.profit});
        }
        if (s.best_run > 0) {
            r.runs.push_back({id, s.name, s.best_run});
        }
    }
    auto order = [](std::vector<Ranked>& v, size_t keep) {
        // The higher value first; between equals, the older account.
        auto before = [](const Ranked& a, const Ranked& b) {
            // The values are swapped between the two sides and the ids are not, which sorts one
            // down and the other up. Values of 500 (id 7), 500 (id 3) and 900 (id 9) come out as
            // ids 9, 3, 7.
            return std::tie(b.value, a.account_id) < std::tie(a.value, b.account_id);
        };
        std::sort(v.begin(), v.end(), before);
        // The minimum keeps resize() from filling a short list up with empty ranks.
        v.resize(std::min(v.size(), keep));
    };
    order(r.profit, kProfitRanks);
    order(r.runs, kRunRanks);
    return r;
}

// Rolls first, which drops a ranking of an ended period, and then sorts only if something has
// cleared the cache since the last call.
EventDesk::Rankings EventDesk::rankings() {
    roll(clock_());
    if (!ranked_) {
        ranked_ = rank();
    }
    return *ranked_;
}

// Gives a result only when this call paid the reward. Rewards switched off, a second login on the
// same day and a failed write all give nullopt, and the login can go on without it.
std::optional<PTEVENT230704_ATTEND_RESULT> EventDesk::attend(Account& account) {
    const int64_t reward = ctx_.settings.events_attendance_points;
    if (reward <= 0) {
        return std::nullopt;
    }
    const std::string day = calendar_.day_text(calendar_.day_of(clock_()));
    std::optional<int64_t> after;
    try {
        after = rewards_.credit(account.id, kAttendance, day, reward);
    } catch (const std::exception& e) {
        // Nothing was written: the next login of the day tries again.
        spdlog::error("attendance reward of {} for {}: {}", day, account.name, e.what());
        return std::nullopt;
    }
    if (!after) {
        return std::nullopt;
    }
    spdlog::info("attendance reward {} BP for {} ({})", reward, account.name, day);
    // The database balance has just changed, so the caller's copy is brought level with it.
    account.points = *after;
    PTEVENT230704_ATTEND_RESULT res;
    res.nPoint = *after;
    res.nEventPoint = reward;
    return res;
}

void EventDesk::coup_settled(uint8_t table_no, int64_t coup_id,
                             const std::vector<SettledBet>& bets) {
    // The clock is read once, so that the roll, the stakes and the reward all use the same day
    // even when midnight passes meanwhile.
    const int64_t now = clock_();
    roll(now);
    ranked_.reset();
    const int64_t day = calendar_.day_of(now);
    const int64_t reward = ctx_.settings.events_bet_mission_points;
    std::vector<int64_t> earned;
    for (const auto& b : bets) {
        if (period_) {
            score(b.account_id, b.name, b.credited - b.staked);
        }
        Today& t = today_of(b.account_id, day);
        t.staked += b.staked;
        // Only collected here and paid after the loop, in one transaction. An account listed twice
        // is paid once, since the book refuses the second row.
        if (!t.mission && t.staked >= kMissionStakes && reward > 0) {
            earned.push_back(b.account_id);
        }
    }
    if (earned.empty()) {
        return;
    }
    std::vector<RewardBook::Credit> credits;
    try {
        credits = rewards_.credit_all(earned, kBetMission, calendar_.day_text(day), reward);
    } catch (const std::exception& e) {
        // Nothing was written: the next settlement of the day tries again.
        spdlog::error("coup {}: bet mission rewards of {} accounts: {}", coup_id, earned.size(),
                      e.what());
        return;
    }
    int credited = 0;
    for (std::size_t i = 0; i < earned.size(); ++i) {
        if (credits[i].failed) {
            continue;  // the account's next settlement of the day tries again
        }
        // Set even when there is no balance after: the account had the reward already or could not
        // take it, and the flag stops further attempts while this entry of the day lasts.
        today_of(earned[i], day).mission = true;
        if (!credits[i].after) {
            continue;
        }
        ++credited;
        // The reward is in the account whether or not the player is logged in; only the message
        // needs a session.
        auto s = ctx_.logged_in.find(earned[i]);
        if (s != ctx_.logged_in.end()) {
            PTGAME_EVENT_BETMISSION_RESULT res;
            res.byTableNo = table_no;
            res.nPoint = *credits[i].after;
            res.nEventPoint = reward;
            s->second->send_body(CMarshal::getByteFromObject(res));
        }
    }
    if (credited > 0) {
        spdlog::info("coup {}: bet mission reward {} BP for {} player{}", coup_id, reward, credited,
                     credited == 1 ? "" : "s");
    }
}

void EventDesk::popup(GameSession& session) {
    const Rankings r = rankings();
    PTEVENT2026_POPUP_RESULT res;
    auto fill = [](auto& slots, const std::vector<Ranked>& ranked) {
        // Stops at the shorter of the two, and slots without a player keep the values the message
        // was built with.
        for (size_t i = 0; i < ranked.size() && i < slots.size(); ++i) {
            slots[i].nRank = static_cast<int32_t>(i + 1);
            put_text(slots[i].szmName, ranked[i].name);
            slots[i].nValue = ranked[i].value;
        }
    };
    fill(res.profit_ranks, r.profit);
    fill(res.conn_win_ranks, r.runs);
    // The lists are sorted from the highest value down, so the first entry is the maximum.
    res.nMaxMoney = r.profit.empty() ? 0 : r.profit.front().value;
    res.nMaxWin = r.runs.empty() ? 0 : r.runs.front().value;
    session.send_body(CMarshal::getByteFromObject(res));
}

void EventDesk::info_popup(GameSession& session, const PTGAME_INFO_POPUP& req) {
    const Rankings r = rankings();
    // The session must be logged in, as its account id is used without a test.
    const int64_t id = *session.account_id();
    const Today& t = today_of(id, calendar_.day_of(clock_()));
    PTGAME_EVENT_INFO_POPUP_RESULT_VER2 res;
    res.byTableNo = req.byTableNo;
    // The mission shows as open only while a reward is set and this account has not yet had it
    // today.
    res.nBetMissionEnable = ctx_.settings.events_bet_mission_points > 0 && !t.mission ? 1 : 0;
    res.nBetMissionMoney = t.staked;
    decltype(res.szCWMission_ID_Rank1)* names[] = {
        &res.szCWMission_ID_Rank1, &res.szCWMission_ID_Rank2, &res.szCWMission_ID_Rank3};
    int64_t* counts[] = {&res.nCWMission_Count_Rank1, &res.nCWMission_Count_Rank2,
                         &res.nCWMission_Count_Rank3};
    for (size_t i = 0; i < 3 && i < r.runs.size(); ++i) {
        put_text(*names[i], r.runs[i].name);
        *counts[i] = r.runs[i].value;
    }
    // Looked up with find(), since operator[] would add an empty score for each player who merely
    // asks.
    auto mine = scores_.find(id);
    res.nCWMission_Count_My = mine == scores_.end() ? 0 : mine->second.best_run;
    session.send_body(CMarshal::getByteFromObject(res));
}

}  // namespace bac::server
