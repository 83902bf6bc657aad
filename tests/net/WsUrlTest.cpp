/*
 * Checks parse_ws_url from both sides: well-formed addresses must split into exact parts, and
 * malformed ones must give no value at all.
 */
#include "platform/net/WsUrl.h"

#include <gtest/gtest.h>

namespace bac::net {
namespace {

TEST(WsUrl, SplitsWellFormedAddresses) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        const char* port;
        const char* host_header;
        const char* target;
    };
    // Between them the rows show that the scheme's default port is filled in and left out of the
    // host header, even when written out; that brackets leave the host but stay in the header;
    // that a fragment is dropped; and that a target without a path gains a '/', so "?x" becomes
    // "/?x".
    const Case cases[] = {
        {"wss://game.example/ws", true, "game.example", "443", "game.example", "/ws"},
        {"WS://game.example:8080", false, "game.example", "8080", "game.example:8080", "/"},
        {"wss://game.example:443/a?b=1#frag", true, "game.example", "443", "game.example",
         "/a?b=1"},
        {"ws://[::1]:9000?x", false, "::1", "9000", "[::1]:9000", "/?x"},
        {"ws://127.0.0.1:80/", false, "127.0.0.1", "80", "127.0.0.1", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto u = parse_ws_url(c.url);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->secure, c.secure);
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->host_header, c.host_header);
        EXPECT_EQ(u->target, c.target);
    }
}

TEST(WsUrl, RejectsMalformedAddresses) {
    // Ports 0 and 65536 lie just outside the valid range. The line break in a path must fail
    // because it could otherwise start a header of its own.
    for (const char* url :
         {"", "game.example", "http://game.example/", "ws://", "ws://:80/", "ws://host:/",
          "ws://host:0/", "ws://host:65536/", "ws://host:8a/", "ws://user@host/", "ws://[::1/",
          "ws://[::1]x/", "ws://host/a b", "ws://host/a\r\nX: y", "ws://ho]st/"}) {
        EXPECT_FALSE(parse_ws_url(url).has_value()) << url;
    }
}

}  // namespace
}  // namespace bac::net
