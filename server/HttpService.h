#pragma once
// The plain request and reply that the HTTP listeners hand to the feed and wallet services, so
// that the services stay free of the network library and are tested as functions.

#include <string>

namespace bac::server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, as sent
    std::string content_type;
    std::string body;
    std::string authorization = {};  // the Authorization header, as sent
    bool loopback = false;           // the peer is this machine
};

struct HttpReply {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;
};

// Only the path of a target: what comes before '?' or '#'.
std::string target_path(const std::string& target);

// Text made safe for HTML element content and attribute values.
std::string html_escape(const std::string& text);

}  // namespace bac::server
