#pragma once
// The events. The attendance reward at a player's first login of each day and the bet mission
// when the player's confirmed stakes (those of settled coups) of the day first reach 1000 BP are
// credited through the ledger, kinds "attendance" and "bet_mission" with the reference
// "day YYYY-MM-DD", and recorded once per account and day by the reward book. The rankings of
// the current event period (periods of a set number of days from a set first day) are the 20
// highest net profits and the 10 longest runs of consecutive winning coups; they are rebuilt
// from the stored coups at start and kept up to date by every settlement, and when a period ends
// its results go to the ticker.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ShopRecords.h"
#include "server/AccountStore.h"
#include "server/ServerContext.h"

namespace bac::server {

// The day number (days since 1970-01-01) of a "YYYY-MM-DD" date, or nullopt.
std::optional<int64_t> day_number(const std::string& date);

// Days and event periods on the clock of the events: a day starts at midnight of UTC plus the
// offset setting.
struct EventCalendar {
    int64_t offset_ms = 0;
    int64_t first_day = 0;  // the first day of the first period
    int64_t period_days = 7;

    static EventCalendar of(const ServerSettings& settings);
    int64_t day_of(int64_t unix_ms) const;
    std::string day_text(int64_t day) const;
    // The milliseconds from the start of day first to the start of day end.
    std::pair<int64_t, int64_t> span_ms(int64_t first, int64_t end) const;
    // The period that day belongs to, counted from 0; nullopt before the first period.
    std::optional<int64_t> period_of(int64_t day) const;
};

// The rewards of the events, one per account, kind and day, each with its ledger row.
class RewardBook {
  public:
    explicit RewardBook(AccountStore& accounts);

    // Credits amount of kind for that day in one transaction with its ledger row; the points
    // after, or nullopt when the account already had it (or is gone).
    std::optional<int64_t> credit(int64_t account_id, const std::string& kind,
                                  const std::string& day, int64_t amount);
    // The same for each account, all in one transaction: a coup whose bettors earn a reward
    // together commits once, not once per bettor. An account whose statements fail is left out
    // (failed, nothing of it written) and does not hold back the others; a failed commit throws.
    struct Credit {
        bool failed = false;
        std::optional<int64_t> after;  // as credit() answers, when not failed
    };
    std::vector<Credit> credit_all(const std::vector<int64_t>& account_ids, const std::string& kind,
                                   const std::string& day, int64_t amount);
    bool has(int64_t account_id, const std::string& kind, const std::string& day);

    struct Reward {
        std::string kind;
        std::string day;
        int64_t amount = 0;
    };
    std::vector<Reward> recall(const std::string& account_name, int limit);
    // One line per reward whose ledger row is missing, doubled or different, and per reward
    // row of the ledger the book does not know; checked, when given, takes the number of
    // rewards looked at.
    std::vector<std::string> audit(int64_t* checked = nullptr);

  private:
    // Inside a transaction.
    std::optional<int64_t> credit_within(int64_t account_id, const std::string& kind,
                                         const std::string& day, int64_t amount);

    AccountStore& accounts_;
    SQLite::Database& db_;
};

class EventDesk final : public CoupWatcher {
  public:
    using Clock = std::function<int64_t()>;  // milliseconds since 1970
    static constexpr int64_t kMissionStakes = 1000;
    static constexpr size_t kProfitRanks = 20;
    static constexpr size_t kRunRanks = 10;

    struct Ranked {
        int64_t account_id = 0;
        std::string name;
        int64_t value = 0;
    };
    struct Rankings {
        std::vector<Ranked> profit;  // net profit > 0, highest first
        std::vector<Ranked> runs;    // longest run of won coups, at least 1, longest first
    };

    // clock defaults to the system clock.
    EventDesk(ServerContext& context, AccountStore& store, Clock clock = {});

    // Today's stakes and the current period's figures from the stored coups.
    void start();
    // The attendance reward of a login, at most once a day: credited at once (account.points
    // takes the points after), the message to send after the login's answer returned.
    std::optional<PTEVENT230704_ATTEND_RESULT> attend(Account& account);
    void coup_settled(uint8_t table_no, int64_t coup_id,
                      const std::vector<SettledBet>& bets) override;
    // Ends the period when its last day is over: its results go to the ticker.
    void tick();

    Rankings rankings();
    // PTEVENT2026_POPUP_REQ -> PTEVENT2026_POPUP_RESULT.
    void popup(GameSession& session);
    // PTGAME_INFO_POPUP -> PTGAME_EVENT_INFO_POPUP_RESULT_VER2.
    void info_popup(GameSession& session, const PTGAME_INFO_POPUP& request);

  private:
    struct Score {
        std::string name;
        int64_t profit = 0;
        int64_t run = 0;
        int64_t best_run = 0;
    };
    struct Today {
        int64_t day = 0;
        int64_t staked = 0;
        bool mission = false;
    };

    // Starts the day and the period of now when the figures are of others; a period that ends
    // gives its results to the ticker.
    void roll(int64_t now);
    Rankings rank() const;
    void score(int64_t account_id, const std::string& name, int64_t net);
    Today& today_of(int64_t account_id, int64_t day);

    ServerContext& ctx_;
    AccountStore& store_;
    RewardBook rewards_;
    EventCalendar calendar_;
    Clock clock_;
    std::optional<int64_t> day_;
    std::optional<int64_t> period_;
    std::map<int64_t, Score> scores_;
    std::map<int64_t, Today> today_;
    std::optional<Rankings> ranked_;  // until the next settlement
};

}  // namespace bac::server
