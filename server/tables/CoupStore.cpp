/*
 * Keeps coups and their bets in the same database as the accounts, so that points, ledger rows and
 * stakes change in one transaction. A coup is opened, has its stakes changed while it is open, and
 * ends either settled or refunded. Ledger rows are tied to their coup only by the text from
 * reference_of and by their kind: bet, cancel, payout or refund. audit_coups reads that text back
 * and compares the sums and row counts with the stored stakes and payouts. Number lists and cards
 * are stored as text, and the parsers here return nullopt for text they cannot read in full.
 */
#include "server/tables/CoupStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <map>
#include <tuple>

#include "game/CoupAudit.h"

namespace bac::server {
namespace {

// Wall-clock milliseconds, used for opened_at and closed_at.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The link between a ledger row and its coup, for example "coup 12". audit_coups finds these rows
// by the prefix and parses the number after its five characters, so the format and that parser
// must change together.
std::string reference_of(int64_t coup_id) {
    return fmt::format("coup {}", coup_id);
}

// The stored form of stakes, credits and final results: 100, 0, 50 becomes "100,0,50". Zeros are
// written too, as a value's place in the list is its position and parse_numbers wants the full
// count.
template <class Array>
std::string join_numbers(const Array& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) {
            out += ',';
        }
        out += std::to_string(v);
    }
    return out;
}

// Exactly N comma-separated whole numbers, or nullopt: a damaged row is a finding, not a crash.
template <class T, std::size_t N>
std::optional<std::array<T, N>> parse_numbers(const std::string& text) {
    std::array<T, N> out{};
    const char* p = text.data();
    const char* end = p + text.size();
    for (std::size_t i = 0; i < N; ++i) {
        // from_chars skips no blanks and reports a number too large for T as an error, so both end
        // in nullopt.
        auto [next, ec] = std::from_chars(p, end, out[i]);
        if (ec != std::errc{}) {
            return std::nullopt;
        }
        p = next;
        if (i + 1 < N) {
            if (p == end || *p != ',') {
                return std::nullopt;
            }
            ++p;
        }
    }
    // Anything after the last number is refused, so with N = 3 both "1,2,3,4" and "1,2,3," fail
    // here.
    if (p != end) {
        return std::nullopt;
    }
    return out;
}

// Two lower-case digits a card, zero-padded, so 0x0a gives "0a". The padding matters because
// parse_hex_cards cuts the text into pairs without a separator.
std::string hex_cards(std::span<const CardCode> cards) {
    std::string out;
    for (CardCode c : cards) {
        out += fmt::format("{:02x}", c);
    }
    return out;
}

// Empty text is a valid empty list, not a failure: it is the column default and what a coup
// without cards holds.
std::optional<std::vector<CardCode>> parse_hex_cards(const std::string& text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<CardCode> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        CardCode c = 0;
        auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, c, 16);
        // from_chars stops quietly at the first character that is no hex digit, so "4g" would read
        // as 4 without the check that both characters were used.
        if (ec != std::errc{} || p != text.data() + i + 2) {
            return std::nullopt;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

// Shares the accounts' connection, which is what lets one transaction cover both stores. With
// accounts.inspecting() true it returns before any statement that would create a table or an index
// in the file.
CoupStore::CoupStore(AccountStore& accounts) : accounts_(accounts), db_(accounts.db()) {
    if (accounts.inspecting()) {
        return;
    }
    db_.exec(
        "CREATE TABLE IF NOT EXISTS coups("
        " id INTEGER PRIMARY KEY,"
        " table_no INTEGER NOT NULL,"
        " shoe_no INTEGER NOT NULL,"
        " round INTEGER NOT NULL,"
        " commission INTEGER NOT NULL,"
        " state TEXT NOT NULL CHECK(state IN ('open', 'settled', 'refunded')),"
        " draws TEXT NOT NULL DEFAULT '',"
        " wire_cards TEXT NOT NULL DEFAULT '',"
        " result_code INTEGER NOT NULL DEFAULT 0,"
        " opened_at INTEGER NOT NULL,"
        " closed_at INTEGER)");
    db_.exec("CREATE INDEX IF NOT EXISTS coups_state ON coups(state)");
    db_.exec("CREATE INDEX IF NOT EXISTS coups_table ON coups(table_no, shoe_no)");
    // One row for each bettor of a coup. alter_points, credits and final_result stay NULL until
    // settle fills them, so a NULL there means no payout was stored.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS coup_bets("
        " coup_id INTEGER NOT NULL REFERENCES coups(id),"
        " account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " stakes TEXT NOT NULL,"
        " alter_points INTEGER,"
        " credits TEXT,"
        " final_result TEXT,"
        " PRIMARY KEY(coup_id, account_id))");
    db_.exec("CREATE INDEX IF NOT EXISTS coup_bets_account ON coup_bets(account_id, coup_id)");
}

int64_t CoupStore::open_coup(int table_no, int64_t shoe_no, int round, CommissionType commission) {
    auto ins = accounts_.prepared(
        "INSERT INTO coups(table_no, shoe_no, round, commission, state, opened_at) "
        "VALUES(?, ?, ?, ?, 'open', ?)");
    ins->bind(1, table_no);
    ins->bind(2, shoe_no);
    ins->bind(3, round);
    ins->bind(4, static_cast<int>(commission));
    ins->bind(5, now_ms());
    ins->exec();
    // The row id belongs to the connection's latest insert, so no other insert may come between
    // exec and this line.
    return db_.getLastInsertRowid();
}

// stakes_after is the bettor's full stakes after the change, not the change itself. A bet of 100
// on top of 50 comes with delta -100 and stakes that add up to 150; the ledger gets a "bet" row of
// -100 and the stored stakes are replaced.
std::optional<Money> CoupStore::change_stakes(int64_t coup_id, int64_t account_id, Money delta,
                                              const Stakes& stakes_after) {
    SQLite::Transaction tx(db_);
    auto after = accounts_.change_balance_within(
        account_id, Currency::Points, delta, delta < 0 ? "bet" : "cancel", reference_of(coup_id));
    if (!after) {
        // Leaving without commit lets the destructor of tx roll back.
        return std::nullopt;
    }
    // A bettor who took everything back keeps no row, so a later refund finds nothing to pay. The
    // ledger rows remain, and audit_coups then demands that they add up to zero.
    if (stake_sum(stakes_after) == 0) {
        auto del = accounts_.prepared("DELETE FROM coup_bets WHERE coup_id = ? AND account_id = ?");
        del->bind(1, coup_id);
        del->bind(2, account_id);
        del->exec();
    } else {
        auto up = accounts_.prepared(
            "INSERT INTO coup_bets(coup_id, account_id, stakes) VALUES(?, ?, ?) "
            "ON CONFLICT(coup_id, account_id) DO UPDATE SET stakes = excluded.stakes");
        up->bind(1, coup_id);
        up->bind(2, account_id);
        up->bind(3, join_numbers(stakes_after));
        up->exec();
    }
    tx.commit();
    return after;
}

// Call it once, for a coup that is still open: the update goes by id alone, and each call books
// the payouts again. settlement.coup must be set. An exception anywhere before commit undoes the
// cards, the state and the payouts together.
std::vector<Money> CoupStore::settle(int64_t coup_id, const CoupSettlement& settlement) {
    std::vector<Money> points;
    points.reserve(settlement.bettors.size());
    const Coup& coup = settlement.coup->coup;
    const std::string reference = reference_of(coup_id);
    SQLite::Transaction tx(db_);
    {
        auto up = accounts_.prepared(
            "UPDATE coups SET state = 'settled', draws = ?, wire_cards = ?, result_code = ?, "
            "closed_at = ? WHERE id = ?");
        // Only the first draw_count entries of draws are cards that were drawn; the rest of the
        // array is left out.
        up->bind(1, hex_cards(std::span(coup.draws.data(), coup.draw_count)));
        up->bind(2, hex_cards(wire_cards(coup)));
        up->bind(3, result_code(coup));
        up->bind(4, now_ms());
        up->bind(5, coup_id);
        up->exec();
    }
    for (const auto& b : settlement.bettors) {
        // Booked for losing bettors too, with an alter of 0, since audit_coups expects exactly one
        // payout row for each bettor of a settled coup.
        auto after = accounts_.change_balance_within(b.id, Currency::Points, b.payout.alter,
                                                     "payout", reference);
        // Only an account that vanished or a balance past int64 gets here; either way the
        // stored coup keeps what was owed and the audit shows the missing row.
        points.push_back(after.value_or(0));
        // The stakes are written again from the settlement, so the row matches what was paid on,
        // and a bettor without a row gets one.
        auto bet = accounts_.prepared(
            "INSERT INTO coup_bets(coup_id, account_id, stakes, alter_points, credits, "
            "final_result) VALUES(?, ?, ?, ?, ?, ?) "
            "ON CONFLICT(coup_id, account_id) DO UPDATE SET "
            "stakes = excluded.stakes, alter_points = excluded.alter_points, "
            "credits = excluded.credits, final_result = excluded.final_result");
        bet->bind(1, coup_id);
        bet->bind(2, b.id);
        bet->bind(3, join_numbers(b.stakes));
        bet->bind(4, b.payout.alter);
        bet->bind(5, join_numbers(b.payout.credit));
        bet->bind(6, join_numbers(b.payout.final_result));
        bet->exec();
    }
    tx.commit();
    return points;
}

// The ids are gathered and the query closed before the first refund, as refund_coup changes the
// very state the query selects on. Each coup has its own transaction: if one throws, those before
// it stay refunded, and a later call picks up only the coups still open.
int CoupStore::refund_unsettled() {
    std::vector<int64_t> open;
    {
        SQLite::Statement q(db_, "SELECT id FROM coups WHERE state = 'open' ORDER BY id");
        while (q.executeStep()) {
            open.push_back(q.getColumn(0).getInt64());
        }
    }
    for (int64_t id : open) {
        if (!refund_coup(id)) {
            throw std::runtime_error(fmt::format("coup {} changed while it was refunded", id));
        }
    }
    return static_cast<int>(open.size());
}

// A coup without bets is still marked refunded and gives an empty list; nullopt is kept for a coup
// that is unknown or no longer open. The exceptions leave before commit, so no bettor is paid
// unless all are.
std::optional<std::vector<std::pair<int64_t, Money>>> CoupStore::refund_coup(int64_t coup_id) {
    SQLite::Transaction tx(db_);
    {
        SQLite::Statement q(db_, "SELECT state FROM coups WHERE id = ?");
        q.bind(1, coup_id);
        // Read inside the transaction, so a second call for the same coup stops here and pays
        // nothing twice.
        if (!q.executeStep() || q.getColumn(0).getString() != "open") {
            return std::nullopt;
        }
    }
    // Holds two things in turn: first the sum of each bettor's stakes, then, once that is
    // credited, the bettor's points after.
    std::vector<std::pair<int64_t, Money>> owed;
    {
        SQLite::Statement q(db_, "SELECT account_id, stakes FROM coup_bets WHERE coup_id = ?");
        q.bind(1, coup_id);
        while (q.executeStep()) {
            auto stakes = parse_numbers<Money, kPositions>(q.getColumn(1).getString());
            if (!stakes) {
                throw std::runtime_error(fmt::format("coup {}: unreadable stakes", coup_id));
            }
            owed.emplace_back(q.getColumn(0).getInt64(), stake_sum(*stakes));
        }
    }
    for (auto& [account, amount] : owed) {
        // One row for the whole sum: stakes of 100 and 50 give a single refund of 150, which is
        // the form audit_coups checks for.
        auto after = accounts_.change_balance_within(account, Currency::Points, amount, "refund",
                                                     reference_of(coup_id));
        if (!after) {
            throw std::runtime_error(
                fmt::format("coup {}: refund to {} refused", coup_id, account));
        }
        amount = *after;
    }
    SQLite::Statement up(db_,
                         "UPDATE coups SET state = 'refunded', closed_at = ? "
                         "WHERE id = ? AND state = 'open'");
    up.bind(1, now_ms());
    up.bind(2, coup_id);
    // exec returns the number of rows changed; anything but 1 means the coup was not open, and the
    // throw takes the credits back.
    if (up.exec() != 1) {
        throw std::runtime_error(fmt::format("coup {} is not open", coup_id));
    }
    tx.commit();
    return owed;
}

// A table without coups gets 1, one whose highest shoe is 7 gets 8. Nothing is reserved: the
// answer stays the same until open_coup stores a coup with the new number.
int64_t CoupStore::next_shoe_no(int table_no) {
    SQLite::Statement q(db_, "SELECT COALESCE(MAX(shoe_no), 0) FROM coups WHERE table_no = ?");
    q.bind(1, table_no);
    q.executeStep();
    return q.getColumn(0).getInt64() + 1;
}

// Newest coup first. Cards or stakes that cannot be parsed are shown as empty or zero rather than
// failing the whole list, and the alter of a coup without a stored payout reads as 0.
std::vector<RecalledCoup> CoupStore::recall(const std::string& account_name, int limit) {
    std::vector<RecalledCoup> out;
    SQLite::Statement q(db_,
                        "SELECT c.id, c.table_no, c.shoe_no, c.round, c.state, c.wire_cards, "
                        "c.result_code, b.stakes, COALESCE(b.alter_points, 0) "
                        "FROM coup_bets b JOIN coups c ON c.id = b.coup_id "
                        "JOIN accounts a ON a.id = b.account_id "
                        "WHERE a.name = ? ORDER BY c.id DESC LIMIT ?");
    q.bind(1, account_name);
    q.bind(2, limit);
    while (q.executeStep()) {
        RecalledCoup r;
        r.coup_id = q.getColumn(0).getInt64();
        r.table_no = q.getColumn(1).getInt();
        r.shoe_no = q.getColumn(2).getInt64();
        r.round = q.getColumn(3).getInt();
        r.state = q.getColumn(4).getString();
        r.wire_cards =
            parse_hex_cards(q.getColumn(5).getString()).value_or(std::vector<CardCode>{});
        r.result_code = q.getColumn(6).getInt();
        r.stakes = parse_numbers<Money, kPositions>(q.getColumn(7).getString()).value_or(Stakes{});
        r.alter = q.getColumn(8).getInt64();
        out.push_back(std::move(r));
    }
    return out;
}

StoreAuditReport CoupStore::audit() {
    StoreAuditReport report;
    report.problems = accounts_.audit();
    try {
        // Fills the report in place, so problems found before an exception are kept beside the one
        // that says reading stopped.
        audit_coups(report);
    } catch (const std::exception& e) {
        report.problems.push_back(fmt::format("coups: cannot be read: {}", e.what()));
    }
    return report;
}

// Works in passes: sum the ledger, load the coups, hold each bet row against both, look at ledger
// rows left without a bet row, then check each closed coup. The bet pass also hands its bets to
// the coups, so it has to come before the last one.
void CoupStore::audit_coups(StoreAuditReport& report) {
    // What the ledger says about each (coup, account): kind -> (sum, rows).
    using Key = std::pair<int64_t, int64_t>;
    std::map<Key, std::map<std::string, std::pair<Money, int>>> ledger;
    {
        SQLite::Statement q(db_,
                            "SELECT reference, account_id, kind, SUM(amount), COUNT(*) FROM ledger "
                            "WHERE reference LIKE 'coup %' GROUP BY reference, account_id, kind");
        while (q.executeStep()) {
            const std::string ref = q.getColumn(0).getString();
            int64_t coup_id = 0;
            // The LIKE pattern guarantees the five characters skipped here. "coup 12x" and a bare
            // "coup " are both reported, as the number must run to the end of the text.
            auto [p, ec] = std::from_chars(ref.data() + 5, ref.data() + ref.size(), coup_id);
            if (ec != std::errc{} || p != ref.data() + ref.size()) {
                report.problems.push_back(
                    fmt::format("ledger reference \"{}\" names no coup", ref));
                continue;
            }
            // Two bets of 100 and 50 with a cancel of 50 give "bet" -> (-150, 2) and "cancel" ->
            // (50, 1).
            ledger[{coup_id, q.getColumn(1).getInt64()}][q.getColumn(2).getString()] = {
                q.getColumn(3).getInt64(), q.getColumn(4).getInt()};
        }
    }
    // A missing kind counts as a sum of 0 in 0 rows, so the checks below need no separate case for
    // it.
    auto rows_of = [&](const Key& key, const std::string& kind) {
        auto it = ledger.find(key);
        if (it == ledger.end()) {
            return std::pair<Money, int>{0, 0};
        }
        auto k = it->second.find(kind);
        return k == it->second.end() ? std::pair<Money, int>{0, 0} : k->second;
    };

    struct CoupRow {
        int table_no = 0;
        int64_t shoe_no = 0;
        int round = 0;
        std::string state;
        StoredCoup stored;
        bool readable = true;
    };
    std::map<int64_t, CoupRow> coups;
    {
        SQLite::Statement q(db_,
                            "SELECT id, table_no, shoe_no, round, commission, state, draws, "
                            "wire_cards, result_code FROM coups");
        while (q.executeStep()) {
            CoupRow& c = coups[q.getColumn(0).getInt64()];
            c.table_no = q.getColumn(1).getInt();
            c.shoe_no = q.getColumn(2).getInt64();
            c.round = q.getColumn(3).getInt();
            c.stored.commission = static_cast<CommissionType>(q.getColumn(4).getInt());
            c.state = q.getColumn(5).getString();
            auto draws = parse_hex_cards(q.getColumn(6).getString());
            auto wire = parse_hex_cards(q.getColumn(7).getString());
            c.stored.result_code = q.getColumn(8).getInt();
            if (draws) {
                c.stored.draws = *draws;
            }
            // The stored coup takes exactly six wire cards; any other count leaves them unset.
            if (wire && wire->size() == 6) {
                std::array<CardCode, 6> w{};
                std::copy(wire->begin(), wire->end(), w.begin());
                c.stored.wire_cards = w;
            }
            // Wire cards are required only of a settled coup, since one that is open or refunded
            // has none stored.
            c.readable = draws && (c.state != "settled" || (wire && wire->size() == 6));
        }
    }

    std::map<Key, bool> seen;
    {
        SQLite::Statement q(db_,
                            "SELECT coup_id, account_id, stakes, alter_points, credits, "
                            "final_result FROM coup_bets");
        while (q.executeStep()) {
            const Key key{q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
            // Marked before the row is checked, so a damaged row is reported once and not again
            // below as ledger rows without stakes.
            seen[key] = true;
            auto c = coups.find(key.first);
            auto stakes = parse_numbers<Money, kPositions>(q.getColumn(2).getString());
            if (c == coups.end() || !stakes) {
                report.problems.push_back(
                    fmt::format("coup {} account {}: {}", key.first, key.second,
                                c == coups.end() ? "bet row of a coup that is not stored"
                                                 : "unreadable stakes"));
                continue;
            }
            const Money staked = stake_sum(*stakes);
            // Bets are negative in the ledger and cancels positive, so the sign is turned: -(-150
            // + 50) = 100, which must equal the stakes that lie.
            const Money debited = -(rows_of(key, "bet").first + rows_of(key, "cancel").first);
            if (debited != staked) {
                report.problems.push_back(
                    fmt::format("coup {} account {}: stakes {} but the ledger took {}", key.first,
                                key.second, staked, debited));
            }
            const auto payout = rows_of(key, "payout");
            const auto refund = rows_of(key, "refund");
            const std::string& state = c->second.state;
            if (state == "settled") {
                StoredBet bet;
                bet.bettor_id = key.second;
                bet.stakes = *stakes;
                // A missing alter becomes -1 so that it cannot pass for a payout of 0.
                bet.alter = q.getColumn(3).isNull() ? -1 : q.getColumn(3).getInt64();
                if (!q.getColumn(4).isNull()) {
                    bet.credits = parse_numbers<Money, kPositions>(q.getColumn(4).getString());
                }
                if (!q.getColumn(5).isNull()) {
                    bet.final_result =
                        parse_numbers<std::int16_t, kPositions>(q.getColumn(5).getString());
                }
                // The row count is checked besides the sum, because a payout of 0 that was never
                // booked has the same sum as one that was.
                if (payout.second != 1 || payout.first != bet.alter || refund.second != 0) {
                    report.problems.push_back(fmt::format(
                        "coup {} account {}: settled for {} but the ledger paid {} in {} rows "
                        "(and {} refund rows)",
                        key.first, key.second, bet.alter, payout.first, payout.second,
                        refund.second));
                }
                // Added even when the ledger disagrees, so audit_coup still sees every readable
                // bet of the coup.
                c->second.stored.bets.push_back(bet);
            } else if (state == "refunded") {
                if (refund.second != 1 || refund.first != staked || payout.second != 0) {
                    report.problems.push_back(fmt::format(
                        "coup {} account {}: stakes {} but the ledger refunded {} in {} rows "
                        "(and {} payout rows)",
                        key.first, key.second, staked, refund.first, refund.second, payout.second));
                }
            } else if (payout.second != 0 || refund.second != 0) {
                report.problems.push_back(fmt::format(
                    "coup {} account {}: open, yet paid or refunded", key.first, key.second));
            }
        }
    }
    // Ledger rows for a coup and account with no stakes stored must cancel out.
    for (const auto& [key, kinds] : ledger) {
        if (seen.count(key)) {
            continue;
        }
        // A bet of -100 fully cancelled by 100 adds up to 0 and is in order; its bet row was
        // deleted by change_stakes.
        Money sum = 0;
        for (const auto& [kind, v] : kinds) {
            sum += v.first;
            if (kind != "bet" && kind != "cancel") {
                report.problems.push_back(fmt::format("coup {} account {}: a {} row without stakes",
                                                      key.first, key.second, kind));
            }
        }
        if (sum != 0) {
            report.problems.push_back(
                fmt::format("coup {} account {}: the ledger moved {} without stakes", key.first,
                            key.second, sum));
        }
    }

    // Each round of a shoe is settled once; a given-up coup never gets cards.
    std::map<std::tuple<int, int64_t, int>, int64_t> settled_round;
    for (auto& [id, c] : coups) {
        if (c.state == "open") {
            ++report.coups_open;
            continue;
        }
        ++report.coups_checked;
        if (c.state != "settled") {
            if (!c.stored.draws.empty()) {
                report.problems.push_back(
                    fmt::format("coup {} (table {}, shoe {}, round {}): {}, yet it holds cards", id,
                                c.table_no, c.shoe_no, c.round, c.state));
            }
            continue;
        }
        // emplace keeps the first entry, and the map of coups runs by id, so a repeated round is
        // reported on the later coup and names the earliest one.
        auto [first, fresh] = settled_round.emplace(std::tuple{c.table_no, c.shoe_no, c.round}, id);
        if (!fresh) {
            report.problems.push_back(
                fmt::format("coup {} (table {}, shoe {}, round {}): the round was settled already "
                            "as coup {}",
                            id, c.table_no, c.shoe_no, c.round, first->second));
        }
        // Cards that could not be parsed are not passed on, so audit_coup is never run on a partly
        // filled coup.
        if (!c.readable) {
            report.problems.push_back(fmt::format("coup {}: unreadable cards", id));
            continue;
        }
        // Checks the cards, result and bets as stored, without the ledger; each finding gets the
        // coup's place put in front.
        CoupAuditReport r = audit_coup(c.stored);
        for (const auto& line : r.problems) {
            report.problems.push_back(fmt::format("coup {} (table {}, shoe {}, round {}): {}", id,
                                                  c.table_no, c.shoe_no, c.round, line));
        }
    }
}

}  // namespace bac::server
