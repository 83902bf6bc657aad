#pragma once
// The parts of a "ws://" or "wss://" address that the connect sequence needs.

#include <optional>
#include <string>
#include <string_view>

namespace bac::net {

struct WsUrl {
    bool secure = false;
    std::string host;         // for the resolver and certificate checks: no brackets around IPv6
    std::string port;         // always set: the default port of the scheme when none is given
    std::string host_header;  // what the handshake's Host field carries
    std::string target;       // path and query, at least "/"
};

// nullopt for anything that is not a well-formed ws/wss address (other schemes, user info,
// a bad port, control characters or spaces that would end up in the handshake).
std::optional<WsUrl> parse_ws_url(std::string_view url);

}  // namespace bac::net
