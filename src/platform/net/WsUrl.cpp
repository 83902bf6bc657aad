/*
 * Splits a WebSocket address by taking string views of the input from left to right: scheme,
 * fragment, authority, target, then host and port within the authority. Nothing is copied into the
 * result until each piece has passed its checks, and the first failure returns nullopt, so a
 * caller never sees a half-filled WsUrl. The same pieces serve two uses: bare host and port for
 * connecting, and host_header and target as text for the handshake.
 */
#include "platform/net/WsUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace bac::net {
namespace {

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Anything at or below a space, and DEL, would let an address add lines to the handshake.
bool has_unsafe_char(std::string_view s) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would turn negative and
    // count as at or below a space.
    return std::any_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace

std::optional<WsUrl> parse_ws_url(std::string_view url) {
    WsUrl out;
    auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view scheme = url.substr(0, scheme_end);
    if (iequals(scheme, "wss")) {
        out.secure = true;
    } else if (!iequals(scheme, "ws")) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(scheme_end + 3);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        rest = rest.substr(0, hash);  // fragments never travel
    }
    auto auth_end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, auth_end);
    std::string_view target = auth_end == std::string_view::npos ? "" : rest.substr(auth_end);
    // This runs after the fragment is cut, so a space behind '#' does not refuse the address.
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        has_unsafe_char(authority) || has_unsafe_char(target)) {
        return std::nullopt;
    }

    std::string_view host;
    std::string_view port;
    if (authority.front() == '[') {
        auto close = authority.find(']');
        // A closing bracket at index 1 means "[]", an empty host.
        if (close == std::string_view::npos || close == 1) {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            port = after.substr(1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
    } else {
        // The first colon splits, so an unbracketed "::1" has an empty host and is refused below.
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
        if (host.find_first_of("[]") != std::string_view::npos) {
            return std::nullopt;
        }
    }
    if (host.empty()) {
        return std::nullopt;
    }
    const std::string_view default_port = out.secure ? "443" : "80";
    if (!port.empty()) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first non-digit, so the end must be checked too: "80x" parses as
        // 80 but leaves ptr short. 65536 fits the unsigned value and is refused by range.
        if (ec != std::errc{} || ptr != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
    }

    out.host = std::string(host);
    out.port = std::string(port.empty() ? default_port : port);
    out.host_header =
        std::string(authority.front() == '[' ? authority.substr(0, host.size() + 2) : host);
    if (!port.empty() && port != default_port) {
        out.host_header += ':';
        out.host_header += port;
    }
    out.target = target.empty() ? "/" : std::string(target);
    if (out.target.front() == '?') {
        out.target.insert(out.target.begin(), '/');
    }
    return out;
}

}  // namespace bac::net
