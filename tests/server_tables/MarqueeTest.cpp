// The ticker's ways in: the texts it takes, the operator's HTTP call and the marquee command's
// queue in the database.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "server/Marquee.h"
#include "tests/server_tables/TablesFixture.h"

namespace bac::server::testing {
namespace {

// Sends ticker messages through the operator's request and the database queue and looks at what
// connected players receive, after trying the text rules alone. ticker_of empties a client's
// received messages, keeps the ticker notices and decodes them from EUC-KR; everything else is
// dropped, so a second call sees only what has come since. For the queue, Marquee::post waits for
// an answer while the test itself calls marquee.poll() to deliver the message.
std::vector<std::string> ticker_of(TestClient& c) {
    std::vector<std::string> out;
    for (const auto& b : c.take()) {
        if (!b.empty() && b[0] == bp::PTS_MARQUEE_NOTIFY) {
            auto m = CMarshal::decode<PTS_MARQUEE_NOTIFY_T>(b);
            out.push_back(DataManager::ByteToString_Euckr(m->szMessage).value_or("<bad>"));
        }
    }
    return out;
}

TEST(MarqueeText, OnlyWhatTheClientShowsIsTaken) {
    // The lower limit counts characters, the upper one bytes in EUC-KR, where a Hangul syllable
    // takes two: 199 bytes pass, 200 do not.
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"", false},
        {"short", false},  // five characters: taken from the client's queue, never shown
        {"hello!", true},
        {"한글 여섯 글자", true},
        {"two\nlines", false},
        {"tab\there", false},
        {std::string(199, 'x'), true},
        {std::string(200, 'x'), false},
        {std::string(109, 'x') +
             [] {
                 // In UTF-8 each syllable takes three bytes, 109 + 135 = 244 in all, so this text
                 // passes only because the length is measured after conversion.
                 std::string k;
                 for (int i = 0; i < 45; ++i)
                     k += "가";
                 return k;
             }(),
         true},  // 109 + 45 × 2 bytes
        {std::string(110, 'x') + "가가가가가가가가가가가가가가가가가가가가가가가가가가가가가가가가"
                                 "가가가가가가가가가가가가가",
         false},
        {"\xff\xfe bad bytes", false},
    };
    for (const auto& k : cases) {
        // check_text returns something only when it objects, hence the negation.
        EXPECT_EQ(!Marquee::check_text(k.text), k.ok) << k.text;
    }
}

class MarqueeTest : public TablesFixture {
  protected:
    MarqueeTest() : marquee(*ctx, store->db()) { ctx->marquee = &marquee; }
    Marquee marquee;
};

TEST_F(MarqueeTest, TheOperatorCallNeedsLoopbackAndTheTokenOfTheSettings) {
    auto& a = player("ann");
    auto& b = player("bob");
    // Drops what the logins brought, so that only later messages are looked at.
    a.take();
    b.take();
    const std::string body = R"({"text":"Tables 9 and 10 close at midnight."})";
    // With no token set, an empty credential equals the empty setting and must still be refused.
    // The shortened and the lengthened token show that the whole value has to match. The
    // lower-case "bearer" gets as far as the text check, 400 and not 401, so the scheme's case
    // does not matter.
    struct Case {
        const char* what;
        std::string token;  // the setting
        HttpRequest request;
        int status;
    } cases[] = {
        {"no token set",
         "",
         {"POST", "/api/marquee", "application/json", body, "Bearer ", true},
         403},
        {"from afar", "s3cret", {"POST", "/api/marquee", "", body, "Bearer s3cret", false}, 403},
        {"no token given", "s3cret", {"POST", "/api/marquee", "", body, "", true}, 401},
        {"a wrong token", "s3cret", {"POST", "/api/marquee", "", body, "Bearer s3cre", true}, 401},
        {"a longer token",
         "s3cret",
         {"POST", "/api/marquee", "", body, "Bearer s3cret!", true},
         401},
        {"another scheme", "s3cret", {"POST", "/api/marquee", "", body, "Basic s3cret", true}, 401},
        {"not JSON", "s3cret", {"POST", "/api/marquee", "", "text=hi", "Bearer s3cret", true}, 400},
        {"too short",
         "s3cret",
         {"POST", "/api/marquee", "", R"({"text":"hi"})", "bearer s3cret", true},
         400},
        {"a GET", "s3cret", {"GET", "/api/marquee", "", "", "Bearer s3cret", true}, 405},
        {"all good", "s3cret", {"POST", "/api/marquee", "", body, "Bearer s3cret", true}, 200},
    };
    for (const auto& k : cases) {
        ctx->settings.operator_token = k.token;
        auto reply = marquee.handle_operator(k.request);
        EXPECT_EQ(reply.status, k.status) << k.what << ": " << reply.body;
        // No reply, whether refusal or success, may repeat the token.
        EXPECT_EQ(reply.body.find("s3cret"), std::string::npos) << k.what;
        auto heard = ticker_of(a);
        EXPECT_EQ(heard.size(), k.status == 200 ? 1u : 0u) << k.what;
        if (k.status == 200) {
            EXPECT_EQ(heard[0], "Tables 9 and 10 close at midnight.");
            EXPECT_EQ(nlohmann::json::parse(reply.body)["players"], 2);
            EXPECT_EQ(ticker_of(b).size(), 1u);
        }
    }
}

TEST_F(MarqueeTest, TheCommandQueuesForTheRunningServerAndWithdrawsWhenNoneTakesIt) {
    auto& a = player("ann");
    a.take();
    const std::string db = dir.file("t.db");
    // Queued before the server started: stale, never sent.
    store->db().exec(
        "INSERT INTO marquee(text, state, posted_at) VALUES('yesterday''s news', 'queued', 0)");
    marquee.start();

    std::ostringstream out, err;
    // Written by the command's thread and read only after join(), so it needs no lock.
    int status = -1;
    // post blocks until its message is taken, so it needs a thread of its own while this one
    // polls.
    std::thread command(
        [&] { status = Marquee::post(db, "Welcome to the new tables!", out, err); });
    // The server's poll, as its timer runs it, until the command has its answer.
    for (int i = 0; i < 200 && ticker_of(a).empty(); ++i) {
        marquee.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (i == 199) {
            ADD_FAILURE() << "the queued message never came";
        }
    }
    command.join();
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), "sent to 1 players\n");

    // Nobody polls: the command gives up and takes the message back, so it never goes out late.
    std::ostringstream out2, err2;
    // Status 1 means that nobody took the message within the 200 ms; a text or database that
    // cannot be used gives 2, as below.
    EXPECT_EQ(
        Marquee::post(db, "Nobody will read this one.", out2, err2, std::chrono::milliseconds(200)),
        1);
    EXPECT_NE(err2.str().find("no server running on"), std::string::npos) << err2.str();
    // A poll that comes too late must find nothing to send.
    marquee.poll();
    EXPECT_TRUE(ticker_of(a).empty());

    std::ostringstream out3, err3;
    EXPECT_EQ(Marquee::post(db, "tiny", out3, err3), 2);
    EXPECT_NE(err3.str().find("at least 6 characters"), std::string::npos) << err3.str();
    EXPECT_EQ(Marquee::post(dir.file("none.db"), "No such database here.", out3, err3), 2);
}

}  // namespace
}  // namespace bac::server::testing
