/*
 * Checks a stored coup by replaying its cards and comparing what they yield with what was stored.
 * audit_coup rebuilds the Coup through coup_from_draws, compares the result code and any announced
 * cards, and passes the coup to audit_bets, which settles the stakes again. Faults are collected
 * in one report instead of stopping at the first, with card and payout faults flagged apart. If
 * the cards form no coup, there is nothing to settle against and the audit ends early.
 */
#include "game/CoupAudit.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace bac::server {

namespace {

// Why the draw order cannot be a coup, or "" when it is one.
std::string draw_fault(const std::vector<CardCode>& draws) {
    // Runs only after coup_from_draws has refused the cards, so it just has to find the reason: a
    // bad code first, then too few cards, and whatever remains breaks the drawing rules. The text
    // numbers cards from 1.
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (!is_card(draws[i])) {
            return fmt::format("card {} has the code {:#04x}, which is no card", i + 1, draws[i]);
        }
    }
    if (draws.size() < 4) {
        return fmt::format("{} cards are fewer than a coup takes", draws.size());
    }
    return fmt::format("{} cards do not follow the drawing rules", draws.size());
}

void audit_bets(const StoredCoup& stored, const Coup& coup, CoupAuditReport& report) {
    for (const StoredBet& bet : stored.bets) {
        bool in_range = true;
        for (Money s : bet.stakes) {
            in_range = in_range && s >= 0 && s <= kMaxStake;
        }
        if (!in_range) {
            report.payouts_ok = false;
            report.problems.push_back(
                fmt::format("bettor {}: stakes {} out of range", bet.bettor_id, bet.stakes));
            // Stakes out of range never reach settle_stakes, but the next bettor is still checked.
            continue;
        }
        if (bet.stakes[kPosPlayer] > 0 && bet.stakes[kPosBanker] > 0) {
            report.payouts_ok = false;
            report.problems.push_back(
                fmt::format("bettor {}: stakes on both Player and Banker", bet.bettor_id));
        }
        // The coup comes from the replayed cards, so a wrong stored result code does not distort
        // the payout check.
        const Payout due = settle_stakes(bet.stakes, coup, stored.commission);
        if (bet.alter != due.alter) {
            report.payouts_ok = false;
            report.problems.push_back(fmt::format("bettor {}: credited {}, the table gives {}",
                                                  bet.bettor_id, bet.alter, due.alter));
        }
        // Credits that were not stored are no fault; there is just nothing to compare.
        if (bet.credits && *bet.credits != due.credit) {
            report.payouts_ok = false;
            report.problems.push_back(fmt::format("bettor {}: credits {}, the table gives {}",
                                                  bet.bettor_id, *bet.credits, due.credit));
        }
        if (bet.final_result && *bet.final_result != due.final_result) {
            report.payouts_ok = false;
            report.problems.push_back(fmt::format("bettor {}: results {}, the table gives {}",
                                                  bet.bettor_id, *bet.final_result,
                                                  due.final_result));
        }
    }
}

}  // namespace

CoupAuditReport audit_coup(const StoredCoup& stored) {
    CoupAuditReport report;
    // A stored number cast to the enum may match neither type, and payouts depend on it.
    if (stored.commission != CommissionType::Commission &&
        stored.commission != CommissionType::NoCommission) {
        report.payouts_ok = false;
        report.problems.push_back(
            fmt::format("commission type {} is unknown", static_cast<int>(stored.commission)));
    }
    const std::optional<Coup> coup = coup_from_draws(stored.draws);
    if (!coup) {
        report.cards_ok = false;
        report.problems.push_back(draw_fault(stored.draws));
        if (!stored.bets.empty()) {
            report.payouts_ok = false;
            report.problems.push_back("payouts not checked: the cards are not a coup");
        }
        return report;
    }
    if (stored.result_code != result_code(*coup)) {
        report.cards_ok = false;
        report.problems.push_back(fmt::format("result code {} stored, the cards give {}",
                                              stored.result_code, result_code(*coup)));
    }
    if (stored.wire_cards && *stored.wire_cards != wire_cards(*coup)) {
        report.cards_ok = false;
        report.problems.push_back(
            fmt::format("announced cards {:#04x} differ from the draws {:#04x}",
                        fmt::join(*stored.wire_cards, " "), fmt::join(wire_cards(*coup), " ")));
    }
    // At this point payouts_ok is false only for an unknown commission type, which leaves no table
    // to settle by.
    if (report.payouts_ok) {
        audit_bets(stored, *coup, report);
    }
    return report;
}

}  // namespace bac::server
