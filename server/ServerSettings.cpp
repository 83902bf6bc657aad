/*
 * Builds a ServerSettings from the TOML settings file and the overrides, or returns a text with
 * the first error it meets. load_settings() walks the sections and looks each key up in the table
 * from keys(), whose rows pair a section and a name with a function that tests the value and
 * stores it in one field. Those functions come from the helpers ending in _into or stand in the
 * row as lambdas. A setting that isn't given keeps the value ServerSettings starts with.
 */
#include "ServerSettings.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <toml++/toml.h>
#include <charconv>
#include <functional>
#include <limits>
#include "platform/TomlSettings.h"
#include "server/EventDesk.h"

namespace bac::server {
namespace {

using Error = std::optional<std::string>;
using Apply = std::function<Error(const toml::node&, ServerSettings&)>;

// One row of the settings table. apply returns nothing once the value is stored, or a text saying
// what is wrong, and then it has left the field alone.
struct Key {
    const char* section;
    const char* name;
    Apply apply;
};

// The text carries no setting name, because load_settings() puts that in front: a bad
// rounds.stagger reads "setting rounds.stagger: expected true or false".
Error want(const char* what) {
    return std::string("expected ") + what;
}

template <typename Field>
Apply string_into(Field ServerSettings::*field) {
    return [field](const toml::node& n, ServerSettings& s) -> Error {
        auto v = n.value<std::string>();
        if (!n.is_string() || !v) {
            return want("a string");
        }
        s.*field = *v;
        return std::nullopt;
    };
}

// Makes the apply function for a whole number from lo to hi, both included. The range must fit
// Field, since the cast that stores the value checks nothing itself.
template <typename Field>
Apply int_into(Field ServerSettings::*field, int64_t lo, int64_t hi) {
    return [field, lo, hi](const toml::node& n, ServerSettings& s) -> Error {
        auto v = n.value<int64_t>();
        // value<int64_t>() also converts true and 3.0, so the is_integer() test is what keeps
        // those out.
        if (!n.is_integer() || !v || *v < lo || *v > hi) {
            return fmt::format("expected a whole number from {} to {}", lo, hi);
        }
        s.*field = static_cast<Field>(*v);
        return std::nullopt;
    };
}

Apply bool_into(bool ServerSettings::*field) {
    return [field](const toml::node& n, ServerSettings& s) -> Error {
        auto v = n.value<bool>();
        if (!n.is_boolean() || !v) {
            return want("true or false");
        }
        s.*field = *v;
        return std::nullopt;
    };
}

Apply endpoint_into(Endpoint ServerSettings::*field) {
    return [field](const toml::node& n, ServerSettings& s) -> Error {
        auto v = n.value<std::string>();
        // A value that is no string and a string that doesn't parse both leave ep empty, so one
        // error covers them. Port 0 passes; binding to it lets the system pick a free port.
        auto ep = v && n.is_string() ? parse_endpoint(*v) : std::nullopt;
        if (!ep) {
            return want("\"HOST:PORT\" with a port from 0 to 65535");
        }
        s.*field = *ep;
        return std::nullopt;
    };
}

bool valid_address(const std::string& text) {
    // Sixteen bytes hold an IPv6 address, the larger of the two kinds. Only the verdict of
    // inet_pton() is used, so host names and ranges with a /8 suffix are refused.
    unsigned char buf[16];
    return inet_pton(AF_INET, text.c_str(), buf) == 1 ||
           inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

bool valid_date(const std::string& d) {
    // Length and digits come first: std::stoi() throws on text that isn't a number, and the cuts
    // below count on twelve characters.
    if (d.size() != 12 || d.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // The month sits at positions 4 and 5, so 13 there fails. Hours end at 23 and minutes at 59:
    // midnight is 0000, not 2400.
    auto num = [&](size_t at, size_t len) { return std::stoi(d.substr(at, len)); };
    return num(4, 2) >= 1 && num(4, 2) <= 12 && num(6, 2) >= 1 && num(6, 2) <= 31 &&
           num(8, 2) <= 23 && num(10, 2) <= 59;
}

// The notice document is read line by line with substring tests, so a value must not carry a
// line break, a tag or one of the record end markers; it would end or corrupt its record.
bool safe_feed_text(const std::string& t) {
    return t.find_first_of("<>\r\n") == std::string::npos &&
           t.find("/NOTICE") == std::string::npos && t.find("/POPUP") == std::string::npos &&
           t.find("/user_info") == std::string::npos;
}

Error notice_into(const toml::node& n, ServerSettings& s) {
    const auto* arr = n.as_array();
    if (!arr) {
        return want("an array of tables ([[feeds.notice]])");
    }
    // Entries gather here and replace s.notices only after the last one has passed, so an error
    // leaves the old list whole.
    std::vector<NoticeSetting> out;
    for (const auto& item : *arr) {
        const auto* t = item.as_table();
        if (!t) {
            return want("an array of tables ([[feeds.notice]])");
        }
        NoticeSetting ns;
        for (const auto& [k, v] : *t) {
            const std::string key(k.str());
            // Empty for a value that is no string. The branches below read *text only after their
            // is_string() test, and that order has to stay.
            auto text = v.value<std::string>();
            // Key name and value are tested together, so a known key with a bad value falls
            // through to the same error as an unknown key: type = 101 ends there.
            if (key == "flag" && v.is_boolean()) {
                ns.flag = *v.value<bool>();
            } else if (key == "type" && v.is_integer() && *v.value<int64_t>() >= 0 &&
                       *v.value<int64_t>() <= 100) {
                ns.type = static_cast<int>(*v.value<int64_t>());
            } else if ((key == "start" || key == "end") && v.is_string() && valid_date(*text)) {
                (key == "start" ? ns.start : ns.end) = *text;
            } else if (key == "message" && v.is_string() && safe_feed_text(*text)) {
                ns.message = *text;
            } else if (key == "ip" && v.is_string() && safe_feed_text(*text) && text->size() < 20) {
                ns.ip = *text;
            } else {
                return fmt::format(
                    "notice key \"{}\": unknown, or a bad value (flag: bool, type: 0-100, "
                    "start/end: yyyyMMddHHmm, message: text without line breaks, '<' or '>', "
                    "ip: up to 19 characters)",
                    key);
            }
        }
        out.push_back(ns);
    }
    s.notices = std::move(out);
    return std::nullopt;
}

Apply seconds_into(double ServerSettings::*field, double lo, double hi) {
    return [field, lo, hi](const toml::node& n, ServerSettings& s) -> Error {
        auto v = n.value<double>();
        // Whole numbers are taken too, so 5 and 5.0 mean the same. The range test is a negated
        // "inside" because TOML has nan, for which both comparisons are false: written this way,
        // it is refused.
        if (!(n.is_integer() || n.is_floating_point()) || !v || !(*v >= lo && *v <= hi)) {
            return fmt::format("expected a number from {} to {}", lo, hi);
        }
        s.*field = *v;
        return std::nullopt;
    };
}

// [tables] list = [{commission = 1, squeeze = 2, min_bet = 100, max_bet = 10000}, ...]
Error tables_into(const toml::node& n, ServerSettings& s) {
    const auto* arr = n.as_array();
    // LobbyTable keeps its table number in a uint8_t, which ends at 255. A list that passes has at
    // least one table.
    if (!arr || arr->empty() || arr->size() > 255) {
        return want("an array of 1 to 255 inline tables");
    }
    std::vector<TableSetting> out;
    for (const auto& item : *arr) {
        const auto* t = item.as_table();
        if (!t) {
            return want("an array of inline tables");
        }
        TableSetting ts;
        for (const auto& [k, v] : *t) {
            const std::string key(k.str());
            auto i = v.value<int64_t>();
            // All four keys take whole numbers, so the type is tested before the name. A misspelt
            // key with a text value therefore gets this error and not the one that lists the keys.
            if (!v.is_integer() || !i) {
                return fmt::format("table key \"{}\": expected a whole number", key);
            }
            if ((key == "commission" || key == "squeeze") && (*i == 1 || *i == 2)) {
                (key == "commission" ? ts.commission_type : ts.squeeze_type) = static_cast<int>(*i);
            } else if ((key == "min_bet" || key == "max_bet") && *i > 0) {
                (key == "min_bet" ? ts.min_bet : ts.max_bet) = *i;
            } else {
                return fmt::format(
                    "table key \"{}\": unknown, or a bad value (commission, squeeze: 1 or 2; "
                    "min_bet, max_bet: positive)",
                    key);
            }
        }
        out.push_back(ts);
    }
    s.tables = std::move(out);
    return std::nullopt;
}

// [shop] goods = [{id = 1100, price = 10000, name = "Mirvo", days = 7}, ...]
Error goods_into(const toml::node& n, ServerSettings& s) {
    const auto* arr = n.as_array();
    if (!arr) {
        return want("an array of inline tables");
    }
    std::vector<Goods> out;
    for (const auto& item : *arr) {
        const auto* t = item.as_table();
        if (!t) {
            return want("an array of inline tables");
        }
        Goods g;
        // TOML allows a key once per table and unknown keys return below, so a count of 4 means
        // id, price, name and days are all there.
        int found = 0;
        for (const auto& [k, v] : *t) {
            const std::string key(k.str());
            auto i = v.value<int64_t>();
            // The number is cast to int32_t below, so the range is tested on the 64-bit value
            // first: a price of 2147483648 is refused and doesn't wrap to a negative number.
            auto fits = v.is_integer() && i && *i >= std::numeric_limits<int32_t>::min() &&
                        *i <= std::numeric_limits<int32_t>::max();
            if (key == "name" && v.is_string()) {
                g.name = *v.value<std::string>();
            } else if ((key == "id" || key == "price" || key == "days") && fits) {
                (key == "id" ? g.id : key == "price" ? g.price : g.days) = static_cast<int32_t>(*i);
            } else {
                return fmt::format(
                    "goods {}: key \"{}\" unknown, or a bad value (id, price, days: whole "
                    "numbers; name: text)",
                    out.size() + 1, key);
            }
            ++found;
        }
        if (found != 4) {
            return fmt::format("goods {}: give id, price, name and days", out.size() + 1);
        }
        out.push_back(g);
    }
    // Runs on the complete list, after each entry has passed by itself and before s.shop_goods
    // changes.
    if (auto bad = check_goods(out)) {
        return *bad;
    }
    s.shop_goods = std::move(out);
    return std::nullopt;
}

// The settings load_settings() knows: a new one needs a row here, or its key is refused as
// unknown. Keep each pair of section and name to one row, since the search runs to the end and a
// later match would win. The static is built at the first call and then stays, so pointers to its
// rows remain valid.
const std::vector<Key>& keys() {
    static const std::vector<Key> k = {
        {"listen", "game", endpoint_into(&ServerSettings::listen_game)},
        {"listen", "feeds", endpoint_into(&ServerSettings::listen_feeds)},
        {"listen", "wallet", endpoint_into(&ServerSettings::listen_wallet)},
        {"tls", "cert", string_into(&ServerSettings::tls_cert)},
        {"tls", "key", string_into(&ServerSettings::tls_key)},
        {"database", "path", string_into(&ServerSettings::database_path)},
        {"database", "retry_seconds", seconds_into(&ServerSettings::store_retry_seconds, 0.05, 60)},
        {"database", "wal_limit_mib", int_into(&ServerSettings::wal_limit_mib, 1, 65'536)},
        {"scrambler", "seed", int_into(&ServerSettings::scrambler_seed, 0, 0xFFFF)},
        {"scrambler", "multiplier", int_into(&ServerSettings::scrambler_multiplier, 0, 0xFFFF)},
        {"scrambler", "length_factor", int_into(&ServerSettings::scrambler_length_factor, 0, 0xFF)},
        {"session", "keepalive_seconds", int_into(&ServerSettings::keepalive_seconds, 1, 3600)},
        {"session", "io_threads", int_into(&ServerSettings::io_threads, 0, 256)},
        {"wallet", "approval",
         [](const toml::node& n, ServerSettings& s) -> Error {
             auto v = n.value<std::string>();
             if (!n.is_string() || !v || (*v != "auto" && *v != "manual")) {
                 return want("\"auto\" or \"manual\"");
             }
             s.wallet_manual = *v == "manual";
             return std::nullopt;
         }},
        {"wallet", "approval_delay_seconds",
         [](const toml::node& n, ServerSettings& s) -> Error {
             auto v = n.value<double>();
             if (!(n.is_integer() || n.is_floating_point()) || !v || *v < 0 || *v > 3600) {
                 return want("a number of seconds from 0 to 3600");
             }
             s.approval_delay_seconds = *v;
             return std::nullopt;
         }},
        {"wallet", "request_expiry_seconds",
         seconds_into(&ServerSettings::request_expiry_seconds, 1, 86400)},
        {"accounts", "starting_points",
         int_into(&ServerSettings::starting_points, 0, std::numeric_limits<int64_t>::max() / 4)},
        {"accounts", "starting_tokens",
         int_into(&ServerSettings::starting_tokens, 0, std::numeric_limits<int64_t>::max() / 4)},
        {"feeds", "published_build",
         int_into(&ServerSettings::published_build, 0, std::numeric_limits<int32_t>::max())},
        {"feeds", "channel_name",
         [](const toml::node& n, ServerSettings& s) -> Error {
             auto v = n.value<std::string>();
             if (!n.is_string() || !v || !safe_feed_text(*v)) {
                 return want("a text without line breaks, '<' or '>'");
             }
             s.channel_name = *v;
             return std::nullopt;
         }},
        {"feeds", "notice", notice_into},
        {"rounds", "bet_seconds", seconds_into(&ServerSettings::bet_seconds, 1, 65)},
        {"rounds", "shuffle_seconds", seconds_into(&ServerSettings::shuffle_seconds, 0, 600)},
        {"rounds", "pace", seconds_into(&ServerSettings::pace, 0.001, 100)},
        {"rounds", "cut_card_from_end", int_into(&ServerSettings::cut_card_from_end, 12, 300)},
        {"rounds", "head_start_seconds",
         seconds_into(&ServerSettings::head_start_seconds, 0, 86'400)},
        {"rounds", "stagger", bool_into(&ServerSettings::stagger_tables)},
        {"tables", "list", tables_into},
        {"shop", "goods", goods_into},
        {"rng", "seed",
         [](const toml::node& n, ServerSettings& s) -> Error {
             auto v = n.value<int64_t>();
             // TOML integers are signed 64-bit, so seeds run from 0 to 2^63 - 1. The sign test
             // keeps the cast below from turning -1 into 2^64 - 1.
             if (!n.is_integer() || !v || *v < 0) {
                 return want("a whole number from 0");
             }
             s.rng_seed = static_cast<uint64_t>(*v);
             return std::nullopt;
         }},
        {"events", "attendance_points",
         int_into(&ServerSettings::events_attendance_points, 0, 1'000'000'000)},
        {"events", "bet_mission_points",
         int_into(&ServerSettings::events_bet_mission_points, 0, 1'000'000'000)},
        {"events", "day_offset_minutes",
         int_into(&ServerSettings::events_day_offset_minutes, -14 * 60, 14 * 60)},
        {"events", "period_start",
         [](const toml::node& n, ServerSettings& s) -> Error {
             auto v = n.value<std::string>();
             if (!n.is_string() || !v || !day_number(*v)) {
                 return want("a date \"YYYY-MM-DD\"");
             }
             s.events_period_start = *v;
             return std::nullopt;
         }},
        {"events", "period_days", int_into(&ServerSettings::events_period_days, 1, 36'600)},
        {"marquee", "big_win_points",
         int_into(&ServerSettings::big_win_points, 0, std::numeric_limits<int64_t>::max() / 4)},
        {"operator", "token",
         [](const toml::node& n, ServerSettings& s) -> Error {
             auto v = n.value<std::string>();
             if (!n.is_string() || !v || v->size() > 200 ||
                 v->find_first_of(" \t\r\n") != std::string::npos) {
                 // The text leaves the value out, so a refused token doesn't show up in the error
                 // that load_settings() returns.
                 return want("a text of at most 200 characters without spaces");
             }
             s.operator_token = *v;
             return std::nullopt;
         }},
        {"limits", "max_connections", int_into(&ServerSettings::max_connections, 1, 1'000'000)},
        {"limits", "connections_per_address",
         int_into(&ServerSettings::connections_per_address, 1, 1'000'000)},
        {"limits", "login_timeout_seconds",
         int_into(&ServerSettings::login_timeout_seconds, 1, 86'400)},
        {"limits", "max_outgoing_kib", int_into(&ServerSettings::max_outgoing_kib, 4, 1'048'576)},
        {"limits", "writes_per_second",
         seconds_into(&ServerSettings::writes_per_second, 0.1, 100'000)},
        {"limits", "write_burst", seconds_into(&ServerSettings::write_burst, 1, 100'000)},
        {"access", "blocked",
         [](const toml::node& n, ServerSettings& s) -> Error {
             const auto* arr = n.as_array();
             std::vector<std::string> out;
             // A null arr skips the loop and is refused after it. One bad entry refuses the whole
             // list; an empty array is accepted and empties s.blocked.
             for (size_t i = 0; arr && i < arr->size(); ++i) {
                 auto v = (*arr)[i].value<std::string>();
                 if (!(*arr)[i].is_string() || !v || !valid_address(*v)) {
                     return want("a list of IPv4 or IPv6 addresses");
                 }
                 out.push_back(*v);
             }
             if (!arr) {
                 return want("a list of IPv4 or IPv6 addresses");
             }
             s.blocked = std::move(out);
             return std::nullopt;
         }},
    };
    return k;
}

}  // namespace

// Splits "HOST:PORT" at the last colon, so that an IPv6 host may hold colons itself: "[::1]:8080"
// gives host ::1 and port 8080. The host isn't looked up here.
std::optional<Endpoint> parse_endpoint(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned port = 0;
    const char* b = text.data() + colon + 1;
    const char* e = text.data() + text.size();
    // from_chars() takes no plus sign or leading space and reports overflow through ec. p != e
    // refuses trailing text such as "80x"; 70000 fits an unsigned and needs the explicit limit.
    // The host can be empty again by now, from "[]".
    auto [p, ec] = std::from_chars(b, e, port);
    if (ec != std::errc{} || p != e || port > 65535 || host.empty()) {
        return std::nullopt;
    }
    return Endpoint{host, static_cast<uint16_t>(port)};
}

std::variant<ServerSettings, std::string> load_settings(const std::optional<std::string>& file,
                                                        const std::vector<std::string>& overrides) {
    auto read = platform::read_toml_settings(file, overrides);
    if (auto* err = std::get_if<std::string>(&read)) {
        return *err;
    }
    const toml::table& root = std::get<toml::table>(read);
    ServerSettings s;
    for (const auto& [sec_name, sec_node] : root) {
        const auto* sec = sec_node.as_table();
        // A key written above the first [section] is a plain value at the top level and lands
        // here.
        if (!sec) {
            return fmt::format("setting {}: unknown (expected a [section])", sec_name.str());
        }
        for (const auto& [key_name, node] : *sec) {
            const Key* found = nullptr;
            for (const auto& k : keys()) {
                if (sec_name.str() == k.section && key_name.str() == k.name) {
                    found = &k;
                }
            }
            if (!found) {
                return fmt::format("setting {}.{}: unknown", sec_name.str(), key_name.str());
            }
            // apply writes straight into s. An error drops s as a whole, so the values stored
            // before it never reach the caller.
            if (auto err = found->apply(node, s)) {
                return fmt::format("setting {}.{}: {}", sec_name.str(), key_name.str(), *err);
            }
        }
    }
    // Tested after the loop, because the two keys arrive one at a time and only the finished
    // settings show whether one is missing.
    if (s.tls_cert.empty() != s.tls_key.empty()) {
        return std::string("settings tls.cert and tls.key: set both or neither");
    }
    return s;
}

}  // namespace bac::server
