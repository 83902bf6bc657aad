/*
 * Reads the version and notice documents back line by line, as the client would, and checks how
 * requests are routed. lines_of cuts a document into lines and element picks one tagged value from
 * a line, so a value broken over two lines counts as absent. Each test builds its own settings, so
 * no state is shared.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "server/FeedService.h"

namespace bac::server {
namespace {

// The element rule of the client's reader: the value between the first start tag on a line
// and the first end tag after it.
std::optional<std::string> element(const std::string& line, const std::string& name) {
    auto b = line.find("<" + name + ">");
    if (b == std::string::npos) {
        return std::nullopt;
    }
    // Steps over the start tag, which is the name plus two angle brackets: four characters for SK.
    // Searching on from here ignores an end tag earlier in the line, and an empty element gives an
    // empty string, not nullopt.
    b += name.size() + 2;
    auto e = line.find("</" + name + ">", b);
    if (e == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(b, e - b);
}

std::vector<std::string> lines_of(const std::string& doc) {
    std::vector<std::string> out;
    std::istringstream in(doc);
    for (std::string l; std::getline(in, l);) {
        out.push_back(l);
    }
    return out;
}

TEST(FeedService, VersionDocumentCarriesTheBuildOnlyOnTheVersionLine) {
    ServerSettings s;
    s.published_build = 27;
    s.channel_name = "main";
    s.listen_game.port = 4321;
    int google = 0;
    bool channel = false;
    for (const auto& l : lines_of(version_document(s))) {
        if (auto g = element(l, "GOOGLE")) {
            ++google;
            EXPECT_NE(l.find("/VERSION"), std::string::npos);
            EXPECT_EQ(*g, "27");
        }
        if (l.find("/CHANNEL") != std::string::npos) {
            channel = true;
            EXPECT_EQ(element(l, "NAVER"), "main");
            EXPECT_EQ(element(l, "SK"), "4321");
        }
    }
    EXPECT_EQ(google, 1);
    EXPECT_TRUE(channel);
}

TEST(FeedService, NoticeDocumentHasOneRecordPerNoticeInOrder) {
    ServerSettings s;
    s.notices = {{true, 0, "202401010000", "202412312359", "first/line", "10.0.0.1"},
                 {false, 2, "202501010000", "202501012359", "second", ""}};
    struct Rec {
        std::map<std::string, std::string> v;
    };
    std::vector<Rec> recs;
    bool open = false;
    for (const auto& l : lines_of(notice_document(s))) {
        // A line with /NOTICE also contains NOTICE, so it has to be ruled out or an end tag would
        // open a record. The opening line is then skipped, so values on it are not read.
        if (!open && l.find("NOTICE") != std::string::npos &&
            l.find("/NOTICE") == std::string::npos) {
            open = true;
            recs.emplace_back();
            continue;
        }
        if (open &&
            (l.find("/NOTICE") != std::string::npos || l.find("/user_info") != std::string::npos)) {
            open = false;
            continue;
        }
        for (const char* name :
             {"FLAG", "TYPE", "INDEX", "DATESTART", "DATEEND", "MESSAGE", "IP"}) {
            // recs.back() is valid because open is set only together with emplace_back; values
            // outside a record are ignored.
            if (auto v = element(l, name); open && v) {
                recs.back().v[name] = *v;
            }
        }
    }
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].v["FLAG"], "true");
    EXPECT_EQ(recs[0].v["MESSAGE"], "first/line");
    EXPECT_EQ(recs[0].v["IP"], "10.0.0.1");
    EXPECT_EQ(recs[0].v["DATESTART"], "202401010000");
    EXPECT_EQ(recs[1].v["FLAG"], "false");
    EXPECT_EQ(recs[1].v["TYPE"], "2");
    EXPECT_EQ(recs[1].v["INDEX"], "1");
    EXPECT_EQ(recs[1].v["DATEEND"], "202501012359");
}

TEST(FeedService, RoutesOnlyTheTwoDocuments) {
    ServerSettings s;
    struct Case {
        std::string method, target;
        int status;
    } cases[] = {{"GET", "/version", 200}, {"GET", "/notice?x=1", 200}, {"HEAD", "/notice", 200},
                 {"POST", "/notice", 405}, {"GET", "/", 404},           {"GET", "/../etc", 404}};
    // A query string does not affect the route, HEAD is served like GET, a wrong method on a known
    // path gives 405 and an unknown path 404.
    for (const auto& c : cases) {
        EXPECT_EQ(handle_feed_request(s, {c.method, c.target, "", ""}).status, c.status)
            << c.method << " " << c.target;
    }
    EXPECT_EQ(handle_feed_request(s, {"GET", "/notice", "", ""}).body, notice_document(s));
}

}  // namespace
}  // namespace bac::server
