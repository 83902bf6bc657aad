#pragma once
// Stands in for the wallet app and its web service: every request that needs the player's
// consent (a login, a point purchase, a mint, a burn) waits here until it is approved or denied,
// automatically after a delay or by a person on a small web page (or a script through the JSON
// API), or until it expires. The game logic asks for the outcome by trade id and takes the
// request away once it has acted on it, so that an approval is acted on exactly once.
// Single-threaded: the server's io_context owns it.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "server/HttpService.h"

namespace bac::server {

class WalletSimulator {
  public:
    using Clock = std::chrono::steady_clock;

    enum class Outcome { Pending, Approved, Denied, Expired };

    struct Request {
        int64_t id = 0;
        std::string kind;      // "login", "mint", "burn" or "point_purchase"
        std::string account;   // the player's account; empty for a login until approved
        std::string trade_id;  // the QID for a login
        std::string detail;    // what is asked, for the person who approves it
        Clock::time_point created{};
        Clock::time_point due{};  // when it settles by itself: approval (auto) or expiry (manual)
        Outcome outcome = Outcome::Pending;
    };

    static constexpr double kDefaultExpirySeconds = 180.0;  // the client's QR life

    WalletSimulator(bool manual, double approval_delay_seconds,
                    double expiry_seconds = kDefaultExpirySeconds);

    // A request is pending for this trade id from now on; returns its id.
    int64_t add(const std::string& kind, const std::string& account, const std::string& trade_id,
                const std::string& detail, Clock::time_point now);
    int64_t add_login(const std::string& qid, Clock::time_point now);

    // Approves one pending request; a login for that account (or the account named after its
    // QID when none is given). False when there is no such pending request or the name is not
    // allowed (for other kinds: not the request's own account).
    bool approve(int64_t id, const std::optional<std::string>& account);
    bool deny(int64_t id);
    // In auto mode approves every request whose delay has passed; expires, in either mode,
    // every request still pending after the expiry setting.
    void tick(Clock::time_point now);
    // When the next request settles by itself, if any.
    std::optional<Clock::time_point> next_due() const;

    // The outcome of the request with this trade id; nullopt when there is none.
    std::optional<Outcome> outcome(const std::string& trade_id) const;
    // The settled request with this trade id, handed out once: it is gone afterwards. nullopt
    // while it is pending or when there is none.
    std::optional<Request> take(const std::string& trade_id);
    // The account approved for this QID, handed out once (a denied or expired login stays
    // until it is taken or forgotten).
    std::optional<std::string> take_login(const std::string& qid);
    // Nobody will act on the request any more (its connection went away): it goes.
    void forget(const std::string& trade_id);

    size_t pending_count() const;

    HttpReply handle(const HttpRequest& request);

    // 1 to 20 of A-Z a-z 0-9 _ . - : fits the nickname field and needs no escaping anywhere.
    static bool valid_account_name(const std::string& name);
    static std::string account_for_qid(const std::string& qid);
    static const char* outcome_name(Outcome outcome);

  private:
    // An HTTP status: 200 settled now, 400 a bad name, 404 no such request, 409 already settled.
    int settle(int64_t id, Outcome outcome, const std::optional<std::string>& account);
    HttpReply page_for(const std::string& kind, const std::string& path) const;
    HttpReply index_page() const;
    HttpReply settle_request(const std::string& id_text, Outcome outcome,
                             const HttpRequest& request);
    std::string row_html(const Request& r) const;

    bool manual_;
    Clock::duration delay_;
    Clock::duration expiry_;
    int64_t next_id_ = 1;
    std::map<int64_t, Request> requests_;
};

}  // namespace bac::server
