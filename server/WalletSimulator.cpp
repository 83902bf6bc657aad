#include "server/WalletSimulator.h"

#include <fmt/format.h>

#include <charconv>
#include <nlohmann/json.hpp>

namespace bac::server {
namespace {

HttpReply html(int status, const std::string& title, const std::string& content) {
    return {status, "text/html; charset=utf-8",
            fmt::format("<!doctype html><html><head><meta charset=\"utf-8\"><title>{0}</title>"
                        "</head><body><h1>{0}</h1>{1}</body></html>\n",
                        html_escape(title), content)};
}

HttpReply json_reply(int status, const nlohmann::json& j) {
    return {status, "application/json", j.dump() + "\n"};
}

std::string approve_form(int64_t id, const std::string& qid) {
    return fmt::format(
        "<form method=\"post\" action=\"/api/approve/{0}\">"
        "<label>Account <input name=\"account\" value=\"{1}\" maxlength=\"20\"></label> "
        "<button type=\"submit\">Approve</button></form>",
        id, html_escape(WalletSimulator::account_for_qid(qid)));
}

// account=NAME of an HTML form; names are plain ASCII, so only '+' and %XX need decoding.
std::optional<std::string> form_account(const std::string& body) {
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

}  // namespace

WalletSimulator::WalletSimulator(bool manual, double approval_delay_seconds)
    : manual_(manual),
      delay_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(approval_delay_seconds))) {}

bool WalletSimulator::valid_account_name(const std::string& name) {
    if (name.empty() || name.size() > 20) {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

std::string WalletSimulator::account_for_qid(const std::string& qid) {
    return "guest_" + qid.substr(0, 8);
}

int64_t WalletSimulator::add_login(const std::string& qid, Clock::time_point now) {
    int64_t id = next_id_++;
    requests_[id] = Request{"login", qid, now + delay_, std::nullopt};
    return id;
}

bool WalletSimulator::approve(int64_t id, const std::optional<std::string>& account) {
    auto it = requests_.find(id);
    if (it == requests_.end() || it->second.account) {
        return false;
    }
    std::string name = account.value_or(account_for_qid(it->second.qid));
    if (!valid_account_name(name)) {
        return false;
    }
    it->second.account = name;
    return true;
}

void WalletSimulator::tick(Clock::time_point now) {
    if (manual_) {
        return;
    }
    for (auto& [id, r] : requests_) {
        if (!r.account && r.due <= now) {
            r.account = account_for_qid(r.qid);
        }
    }
}

std::optional<WalletSimulator::Clock::time_point> WalletSimulator::next_due() const {
    std::optional<Clock::time_point> due;
    if (manual_) {
        return due;
    }
    for (const auto& [id, r] : requests_) {
        if (!r.account && (!due || r.due < *due)) {
            due = r.due;
        }
    }
    return due;
}

std::optional<std::string> WalletSimulator::take_login(const std::string& qid) {
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
        if (it->second.qid == qid && it->second.kind == "login" && it->second.account) {
            auto account = it->second.account;
            requests_.erase(it);
            return account;
        }
    }
    return std::nullopt;
}

void WalletSimulator::forget(const std::string& qid) {
    std::erase_if(requests_, [&](const auto& kv) { return kv.second.qid == qid; });
}

size_t WalletSimulator::pending_count() const {
    size_t n = 0;
    for (const auto& [id, r] : requests_) {
        n += r.account ? 0 : 1;
    }
    return n;
}

HttpReply WalletSimulator::page_for_qid(const std::string& what, const std::string& qid) const {
    for (const auto& [id, r] : requests_) {
        if (r.qid == qid && r.kind == what) {
            std::string body = fmt::format("<p>Request {} ({}) for QID <code>{}</code></p>", id,
                                           html_escape(r.kind), html_escape(r.qid));
            if (r.account) {
                body += fmt::format("<p>Approved for <b>{}</b>.</p>", html_escape(*r.account));
            } else {
                body += approve_form(id, r.qid);
            }
            return html(200, "Wallet: " + what, body);
        }
    }
    return html(404, "Wallet: " + what,
                fmt::format("<p>No pending request for <code>{}</code>.</p>", html_escape(qid)));
}

HttpReply WalletSimulator::index_page() const {
    std::string body = "<ul>";
    for (const auto& [id, r] : requests_) {
        body +=
            fmt::format("<li>{} {} <code>{}</code> ", id, html_escape(r.kind), html_escape(r.qid));
        body += r.account ? "approved for " + html_escape(*r.account) : approve_form(id, r.qid);
        body += "</li>";
    }
    body += "</ul>";
    return html(200, "Wallet simulator", body);
}

HttpReply WalletSimulator::approve_request(const std::string& id_text, const HttpRequest& request) {
    int64_t id = 0;
    auto [p, ec] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    if (ec != std::errc{} || p != id_text.data() + id_text.size()) {
        return json_reply(400, {{"ok", false}, {"error", "bad request id"}});
    }
    bool form = request.content_type.starts_with("application/x-www-form-urlencoded");
    std::optional<std::string> account;
    if (form) {
        account = form_account(request.body);
    } else if (!request.body.empty()) {
        auto j = nlohmann::json::parse(request.body, nullptr, false);
        if (j.is_discarded() || !j.is_object() ||
            (j.contains("account") && !j["account"].is_string())) {
            return json_reply(400, {{"ok", false}, {"error", "expected {\"account\":\"NAME\"}"}});
        }
        if (j.contains("account")) {
            account = j["account"].get<std::string>();
        }
    }
    if (account && !valid_account_name(*account)) {
        return json_reply(400, {{"ok", false}, {"error", "account: 1 to 20 of A-Z a-z 0-9 _ . -"}});
    }
    if (!approve(id, account)) {
        return json_reply(404, {{"ok", false}, {"error", "no such pending request"}});
    }
    if (form) {
        return html(200, "Approved", "<p>The request is approved.</p><a href=\"/\">Back</a>");
    }
    return json_reply(200, {{"ok", true}, {"id", id}, {"account", *requests_[id].account}});
}

HttpReply WalletSimulator::handle(const HttpRequest& request) {
    std::string path = target_path(request.target);
    bool get = request.method == "GET" || request.method == "HEAD";
    if (path == "/api/pending" && get) {
        auto list = nlohmann::json::array();
        for (const auto& [id, r] : requests_) {
            if (!r.account) {
                list.push_back({{"id", id}, {"kind", r.kind}, {"qid", r.qid}});
            }
        }
        return json_reply(200, list);
    }
    if (path.starts_with("/api/approve/") && request.method == "POST") {
        return approve_request(path.substr(13), request);
    }
    if (path == "/" && get) {
        return index_page();
    }
    // The wallet-service addresses put the request's identifier in the last path segment.
    for (const char* kind : {"login", "buy-point", "nft-minting", "nft-burn"}) {
        std::string prefix = fmt::format("/{}/", kind);
        if (path.starts_with(prefix) && get) {
            std::string last = path.substr(path.rfind('/') + 1);
            return page_for_qid(kind, last);
        }
    }
    return html(404, "Not found", "<p>Nothing here.</p>");
}

}  // namespace bac::server
