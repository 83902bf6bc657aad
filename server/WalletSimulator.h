#pragma once
// Stands in for the wallet app and its web service: every request that needs the player's
// consent waits here until it is approved, automatically after a delay or by a person on a
// small web page (or a script through the JSON API). Single-threaded: the server's io_context
// owns it.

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

    WalletSimulator(bool manual, double approval_delay_seconds);

    // A login is pending for this QID from now on; returns the request's id.
    int64_t add_login(const std::string& qid, Clock::time_point now);
    // Approves one pending request for that account (or the account named after its QID when
    // none is given). False when there is no such pending request or the name is not allowed.
    bool approve(int64_t id, const std::optional<std::string>& account);
    // Approves, in auto mode, every request whose delay has passed.
    void tick(Clock::time_point now);
    // When the next auto approval is due, if any.
    std::optional<Clock::time_point> next_due() const;

    // The account approved for this QID, handed out once; the request is gone afterwards.
    std::optional<std::string> take_login(const std::string& qid);
    // The QID's connection went away: its request goes too.
    void forget(const std::string& qid);

    size_t pending_count() const;

    HttpReply handle(const HttpRequest& request);

    // 1 to 20 of A-Z a-z 0-9 _ . - : fits the nickname field and needs no escaping anywhere.
    static bool valid_account_name(const std::string& name);
    static std::string account_for_qid(const std::string& qid);

  private:
    struct Request {
        std::string kind;
        std::string qid;
        Clock::time_point due;
        std::optional<std::string> account;  // set once approved
    };

    HttpReply page_for_qid(const std::string& what, const std::string& qid) const;
    HttpReply index_page() const;
    HttpReply approve_request(const std::string& id_text, const HttpRequest& request);

    bool manual_;
    Clock::duration delay_;
    int64_t next_id_ = 1;
    std::map<int64_t, Request> requests_;
};

}  // namespace bac::server
