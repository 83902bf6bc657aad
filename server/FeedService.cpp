/*
 * Answers the version and notice requests by building the XML text anew from the settings each
 * time. Nothing is kept between requests, so a reply depends only on the settings and the request
 * passed in.
 */
#include "server/FeedService.h"

#include <fmt/format.h>

namespace bac::server {

// Cuts the query and fragment: "/version?x=1" gives "/version". Without either mark the search
// returns npos and the whole target stays.
std::string target_path(const std::string& target) {
    return target.substr(0, target.find_first_of("?#"));
}

// Goes through the input once and appends to a separate string, so the ampersands it writes are
// not escaped again.
std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The client's reader treats every GOOGLE element as the published build number, so the
// channel line carries only NAVER (the channel name) and SK (the game port).
std::string version_document(const ServerSettings& s) {
    // One build number fills all five fields, since {0} repeats the first argument.
    int b = s.published_build;
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<version_info>\n"
        "<VERSION><GOOGLE>{0}</GOOGLE><SK>{0}</SK><KT>{0}</KT><LG>{0}</LG><IOS>{0}</IOS></"
        "VERSION>\n"
        "<CHANNEL><NAVER>{1}</NAVER><SK>{2}</SK></CHANNEL>\n"
        "</version_info>\n",
        b, s.channel_name, s.listen_game.port);
}

std::string notice_document(const ServerSettings& s) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<user_info>\n";
    // Numbers the notices from 0 in the order of the settings; without notices the document has an
    // empty root element.
    int index = 0;
    for (const auto& n : s.notices) {
        doc += fmt::format(
            "<NOTICE>\n<VERSION>1</VERSION>\n<FLAG>{}</FLAG>\n<TYPE>{}</TYPE>\n<INDEX>{}</INDEX>\n"
            "<DATESTART>{}</DATESTART>\n<DATEEND>{}</DATEEND>\n<MESSAGE>{}</MESSAGE>\n"
            "<IP>{}</IP>\n</NOTICE>\n",
            n.flag ? "true" : "false", n.type, index++, n.start, n.end, n.message, n.ip);
    }
    doc += "</user_info>\n";
    return doc;
}

// The path is checked before the method, so a POST to an unknown path is 404 and a POST to /notice
// is 405. HEAD gets the same reply object as GET, text included.
HttpReply handle_feed_request(const ServerSettings& settings, const HttpRequest& request) {
    std::string path = target_path(request.target);
    if (path != "/version" && path != "/notice") {
        return {404, "text/plain; charset=utf-8", "not found\n"};
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return {405, "text/plain; charset=utf-8", "method not allowed\n"};
    }
    return {200, "text/xml; charset=utf-8",
            path == "/version" ? version_document(settings) : notice_document(settings)};
}

}  // namespace bac::server
