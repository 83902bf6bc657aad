/*
 * Keeps wallet requests in one map and moves each out of the pending state at most once. Requests
 * enter through add; approvals and denials all pass through settle, whether they come from a
 * direct call, from HTTP through handle or from the automatic mode in tick, while expiry is set by
 * tick itself. Nothing here starts a timer, so the owner has to call tick with the current time,
 * and next_due offers a moment for it. A settled record stays in the map, and on the pages, until
 * take or forget removes it by trade id.
 */
#include "server/WalletSimulator.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

namespace bac::server {
namespace {

using Outcome = WalletSimulator::Outcome;

// Escapes the title, which is used for both the tab and the heading, but inserts the content as
// markup; callers must escape any text they put into it.
HttpReply html(int status, const std::string& title, const std::string& content) {
    return {status, "text/html; charset=utf-8",
            fmt::format("<!doctype html><html><head><meta charset=\"utf-8\"><title>{0}</title>"
                        "</head><body><h1>{0}</h1>{1}</body></html>\n",
                        html_escape(title), content)};
}

HttpReply json_reply(int status, const nlohmann::json& j) {
    return {status, "application/json", j.dump() + "\n"};
}

// Only a login gets a name field, prefilled with the name settle would choose by default. The
// other kinds post no account, so settle skips its comparison with the request's owner.
std::string settle_forms(const WalletSimulator::Request& r) {
    std::string account_field;
    if (r.kind == "login") {
        account_field = fmt::format(
            "<label>Account <input name=\"account\" value=\"{}\" maxlength=\"20\"></label> ",
            html_escape(WalletSimulator::account_for_qid(r.trade_id)));
    }
    return fmt::format(
        "<form method=\"post\" action=\"/api/approve/{0}\">{1}"
        "<button type=\"submit\">Approve</button></form>"
        "<form method=\"post\" action=\"/api/deny/{0}\"><button type=\"submit\">Deny</button>"
        "</form>",
        r.id, account_field);
}

// account=NAME of an HTML form; names are plain ASCII, so only '+' and %XX need decoding.
std::optional<std::string> form_account(const std::string& body) {
    // The match must open the body or follow '&', so that a field such as subaccount= is not taken
    // for it. In "account=bob&x=1" the '&' is at 11, and 11 - 0 - 8 leaves the 3 characters of
    // "bob". Without a later '&' the length wraps to a huge number, which substr cuts at the end
    // of the body.
    auto at = body.find("account=");
    if (at != 0 && (at == std::string::npos || body[at - 1] != '&')) {
        return std::nullopt;
    }
    std::string raw = body.substr(at + 8, body.find('&', at) - at - 8);
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
            out += ' ';
        } else if (raw[i] == '%' && i + 2 < raw.size()) {
            // Both digits must be consumed: %5F gives an underscore, while %5G stops after one
            // digit and makes the whole name empty.
            unsigned v = 0;
            auto [p, ec] = std::from_chars(raw.data() + i + 1, raw.data() + i + 3, v, 16);
            if (ec != std::errc{} || p != raw.data() + i + 3) {
                return std::string{};  // refused by the name check
            }
            out += static_cast<char>(v);
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// Milliseconds since 1970 of a point on the steady clock, for people and scripts.
int64_t wall_ms(WalletSimulator::Clock::time_point t) {
    // A steady clock has no calendar date, so the distance from its present is added to the system
    // clock's present: a point 3 seconds ahead gives the current time plus 3000 ms. The result is
    // computed afresh on each call and shifts if the system clock is adjusted.
    auto wall = std::chrono::system_clock::now() +
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    t - WalletSimulator::Clock::now());
    return std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
}

nlohmann::json json_of(const WalletSimulator::Request& r) {
    return {{"id", r.id},           {"kind", r.kind},
            {"account", r.account}, {"trade_id", r.trade_id},
            {"detail", r.detail},   {"created", wall_ms(r.created)},
            {"due", wall_ms(r.due)}};
}

// The wallet-service addresses and the request kinds they stand for.
constexpr std::pair<const char*, const char*> kAddressKinds[] = {
    {"login", "login"},
    {"buy-point", "point_purchase"},
    {"nft-minting", "mint"},
    {"nft-burn", "burn"},
};

}  // namespace

// The settings may hold fractions, such as 0.5 seconds; they are converted once to the clock's own
// ticks, so later comparisons work on whole ticks.
WalletSimulator::WalletSimulator(bool manual, double approval_delay_seconds, double expiry_seconds)
    : manual_(manual),
      delay_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(approval_delay_seconds))),
      expiry_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(expiry_seconds))) {}

bool WalletSimulator::valid_account_name(const std::string& name) {
    if (name.empty() || name.size() > 20) {
        return false;
    }
    // The characters are read as unsigned because std::isalnum is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

// At most 6 + 8 = 14 characters, within the limit of 20; a QID shorter than 8 is used whole.
std::string WalletSimulator::account_for_qid(const std::string& qid) {
    return "guest_" + qid.substr(0, 8);
}

const char* WalletSimulator::outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::Pending:
            return "pending";
        case Outcome::Approved:
            return "approved";
        case Outcome::Denied:
            return "denied";
        case Outcome::Expired:
            return "expired";
    }
    return "?";
}

// Ids count up and are not reused, so the map's order is the order of arrival. With a delay of 3
// and an expiry of 180 seconds, the due time is 3 seconds away in automatic mode and 180 in manual
// mode. A trade id already present is not rejected.
int64_t WalletSimulator::add(const std::string& kind, const std::string& account,
                             const std::string& trade_id, const std::string& detail,
                             Clock::time_point now) {
    int64_t id = next_id_++;
    Request r{id,
              kind,
              account,
              trade_id,
              detail,
              now,
              now + (manual_ ? expiry_ : delay_),
              Outcome::Pending};
    requests_[id] = std::move(r);
    return id;
}

int64_t WalletSimulator::add_login(const std::string& qid, Clock::time_point now) {
    return add("login", "", qid, "log in", now);
}

// Every check comes before the outcome is written, so a refused name leaves the request pending
// and open to another attempt. A login takes its account here; the other kinds already have one,
// and a given name must match it exactly. Denial ignores the account.
int WalletSimulator::settle(int64_t id, Outcome outcome,
                            const std::optional<std::string>& account) {
    auto it = requests_.find(id);
    if (it == requests_.end()) {
        return 404;
    }
    Request& r = it->second;
    if (r.outcome != Outcome::Pending) {
        return 409;
    }
    if (outcome == Outcome::Approved) {
        if (r.kind == "login") {
            std::string name = account.value_or(account_for_qid(r.trade_id));
            if (!valid_account_name(name)) {
                return 400;
            }
            r.account = name;
        } else if (account && *account != r.account) {
            return 400;  // the wallet of one account cannot approve another's request
        }
    }
    r.outcome = outcome;
    return 200;
}

bool WalletSimulator::approve(int64_t id, const std::optional<std::string>& account) {
    return settle(id, Outcome::Approved, account) == 200;
}

bool WalletSimulator::deny(int64_t id) {
    return settle(id, Outcome::Denied, std::nullopt) == 200;
}

void WalletSimulator::tick(Clock::time_point now) {
    for (auto& [id, r] : requests_) {
        if (r.outcome != Outcome::Pending) {
            continue;
        }
        // Expiry is tested first and in both modes, so a tick that comes too late expires a
        // request instead of approving it. With a delay of 3 and an expiry of 180 seconds, a tick
        // at 5 approves and one at 200 expires.
        if (now - r.created >= expiry_) {
            r.outcome = Outcome::Expired;
        } else if (!manual_ && r.due <= now) {
            // Changes the record but adds or removes none, so the loop over the map stays valid.
            // Without an account a login gets its guest name.
            settle(id, Outcome::Approved, std::nullopt);
        }
    }
}

// Settled requests still waiting to be taken do not count; with nothing pending the result is
// empty.
std::optional<WalletSimulator::Clock::time_point> WalletSimulator::next_due() const {
    std::optional<Clock::time_point> due;
    for (const auto& [id, r] : requests_) {
        if (r.outcome == Outcome::Pending && (!due || r.due < *due)) {
            due = r.due;
        }
    }
    return due;
}

std::optional<Outcome> WalletSimulator::outcome(const std::string& trade_id) const {
    // The map is keyed by request id, so a trade id is found by a scan, and the oldest record wins
    // if several share it.
    for (const auto& [id, r] : requests_) {
        if (r.trade_id == trade_id) {
            return r.outcome;
        }
    }
    return std::nullopt;
}

std::optional<WalletSimulator::Request> WalletSimulator::take(const std::string& trade_id) {
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
        if (it->second.trade_id == trade_id && it->second.outcome != Outcome::Pending) {
            // The record is moved out before the erase destroys it, and returning at once avoids
            // stepping the iterator that the erase invalidated.
            Request r = std::move(it->second);
            requests_.erase(it);
            return r;
        }
    }
    return std::nullopt;
}

std::optional<std::string> WalletSimulator::take_login(const std::string& qid) {
    // Has to come before take, which would remove a denied or expired login as well.
    if (outcome(qid) != Outcome::Approved) {
        return std::nullopt;
    }
    auto r = take(qid);
    return r && r->kind == "login" ? std::optional<std::string>(r->account) : std::nullopt;
}

// Removes every record with this trade id, whether pending or settled; an unknown id changes
// nothing.
void WalletSimulator::forget(const std::string& trade_id) {
    std::erase_if(requests_, [&](const auto& kv) { return kv.second.trade_id == trade_id; });
}

size_t WalletSimulator::pending_count() const {
    size_t n = 0;
    for (const auto& [id, r] : requests_) {
        n += r.outcome == Outcome::Pending ? 1 : 0;
    }
    return n;
}

std::string WalletSimulator::row_html(const Request& r) const {
    std::string out =
        fmt::format("<b>{}</b> {} ({})", r.id, html_escape(r.detail), html_escape(r.kind));
    if (!r.account.empty()) {
        out += fmt::format(" for <b>{}</b>", html_escape(r.account));
    }
    out += fmt::format(" <code>{}</code> ", html_escape(r.trade_id));
    // Settled requests show the outcome's name in place of the buttons.
    out += r.outcome == Outcome::Pending ? settle_forms(r) : outcome_name(r.outcome);
    return out;
}

HttpReply WalletSimulator::page_for(const std::string& kind, const std::string& path) const {
    // The identifier sits in a different segment (or query-like part) of each address.
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end so that the last part is stored too, and skips empty parts.
    // "/nft-burn/a=1&b=T7" gives nft-burn, a, 1, b and T7.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '&' || path[i] == '=') {
            if (i > start) {
                parts.push_back(path.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    for (const auto& [id, r] : requests_) {
        // Any part may be the trade id, but the kind must fit the address: a mint's id under
        // /login/ is not found.
        if (r.kind == kind && std::find(parts.begin(), parts.end(), r.trade_id) != parts.end()) {
            return html(200, "Wallet: " + r.detail, "<p>" + row_html(r) + "</p>");
        }
    }
    return html(404, "Wallet: " + kind,
                fmt::format("<p>No request for <code>{}</code>.</p>",
                            html_escape(parts.empty() ? "" : parts.back())));
}

HttpReply WalletSimulator::index_page() const {
    std::string body = "<ul>";
    for (const auto& [id, r] : requests_) {
        body += "<li>" + row_html(r) + "</li>";
    }
    body += "</ul>";
    return html(200, "Wallet simulator", body);
}

HttpReply WalletSimulator::settle_request(const std::string& id_text, Outcome outcome,
                                          const HttpRequest& request) {
    int64_t id = 0;
    // The whole text has to be a number that fits: "12x" stops early, and an empty or overflowing
    // text sets an error.
    auto [p, ec] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    if (ec != std::errc{} || p != id_text.data() + id_text.size()) {
        return json_reply(400, {{"ok", false}, {"error", "bad request id"}});
    }
    bool form = request.content_type.starts_with("application/x-www-form-urlencoded");
    std::optional<std::string> account;
    if (form) {
        account = form_account(request.body);
    } else if (!request.body.empty()) {
        // Parsing without exceptions turns malformed input into a discarded value, answered with
        // 400. An empty body never gets here and simply names no account.
        auto j = nlohmann::json::parse(request.body, nullptr, false);
        if (j.is_discarded() || !j.is_object() ||
            (j.contains("account") && !j["account"].is_string())) {
            return json_reply(400, {{"ok", false}, {"error", "expected {\"account\":\"NAME\"}"}});
        }
        if (j.contains("account")) {
            account = j["account"].get<std::string>();
        }
    }
    // Applies to denials too: a malformed name is refused even though a denial would not use it.
    if (account && !valid_account_name(*account)) {
        return json_reply(400, {{"ok", false}, {"error", "account: 1 to 20 of A-Z a-z 0-9 _ . -"}});
    }
    const int status = settle(id, outcome, outcome == Outcome::Approved ? account : std::nullopt);
    if (status != 200) {
        const char* error = status == 404   ? "no such request"
                            : status == 409 ? "the request is already settled"
                                            : "the request belongs to another account";
        return json_reply(status, {{"ok", false}, {"error", error}});
    }
    // The index operator would insert a blank record for an unknown id; status 200 shows that this
    // one exists.
    const Request& r = requests_[id];
    if (form) {
        return html(200, outcome_name(outcome),
                    fmt::format("<p>Request {} is {}.</p><a href=\"/\">Back</a>", id,
                                outcome_name(outcome)));
    }
    return json_reply(
        200,
        {{"ok", true}, {"id", id}, {"outcome", outcome_name(r.outcome)}, {"account", r.account}});
}

HttpReply WalletSimulator::handle(const HttpRequest& request) {
    std::string path = target_path(request.target);
    bool get = request.method == "GET" || request.method == "HEAD";
    if (path == "/api/pending" && get) {
        auto list = nlohmann::json::array();
        for (const auto& [id, r] : requests_) {
            if (r.outcome == Outcome::Pending) {
                list.push_back(json_of(r));
            }
        }
        return json_reply(200, list);
    }
    if (request.method == "POST") {
        // Settling needs a POST, so merely opening such an address changes nothing and ends in the
        // 404 below. The offsets 13 and 10 are the prefix lengths, leaving "12" of
        // "/api/approve/12".
        if (path.starts_with("/api/approve/")) {
            return settle_request(path.substr(13), Outcome::Approved, request);
        }
        if (path.starts_with("/api/deny/")) {
            return settle_request(path.substr(10), Outcome::Denied, request);
        }
    }
    if (path == "/" && get) {
        return index_page();
    }
    for (const auto& [address, kind] : kAddressKinds) {
        if (path.starts_with(fmt::format("/{}/", address)) && get) {
            return page_for(kind, path);
        }
    }
    return html(404, "Not found", "<p>Nothing here.</p>");
}

}  // namespace bac::server
