/*
 * Runs the HTTP client against a loopback server. get() and post_form() start a transfer, and its
 * callback runs from a later poll(), so the tests pump the client until a result has landed in an
 * optional. The cases cover plain replies, failures, charset conversion, form encoding,
 * certificate checks and destroying a client in mid-transfer.
 */
#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "LoopbackServers.h"
#include "NetTestSupport.h"

namespace bac::net::test {
namespace {

using Reply = LoopbackHttpServer::Reply;
using Request = LoopbackHttpServer::Request;
using platform::HttpResponse;

// "안녕하세요 똠" in CP949; the last syllable is one that plain EUC-KR cannot encode.
const std::string kKoreanCp949 = "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4 \x8c\x63";
const std::string kKoreanUtf8 = "안녕하세요 똠";

// Runs the client's frame step until the transfer's callback has run (bounded).
std::optional<HttpResponse> pump(CurlHttpClient& client, std::optional<HttpResponse>& out) {
    for (int i = 0; i < 2000 && !out; ++i) {
        client.poll();
        // Tested again because poll() may just have run the callback, which makes the sleep
        // pointless.
        if (!out) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return out;
}

HttpResponse fetch(CurlHttpClient& client, const std::string& url) {
    std::optional<HttpResponse> out;
    client.get(url, [&](const HttpResponse& r) { out = r; });
    pump(client, out);
    // Records the failure but lets the test go on; the default response below then stands in for
    // the one that never came.
    EXPECT_TRUE(out.has_value()) << url;
    return out.value_or(HttpResponse{});
}

// A path that isn't listed here answers 404, which the failure test uses. /silent accepts a
// request and never replies, and /big returns 5000 bytes to exceed a limit of 1000.
LoopbackHttpServer feed_server() {
    return LoopbackHttpServer({
        {"/version", [](const Request&) { return Reply{.body = "<GOOGLE>12</GOOGLE>\n"}; }},
        {"/notice-kr",
         [](const Request&) {
             return Reply{.content_type = "text/xml; charset=euc-kr", .body = kKoreanCp949};
         }},
        {"/silent", [](const Request&) { return Reply{.never = true}; }},
        {"/big", [](const Request&) { return Reply{.body = std::string(5000, 'x')}; }},
        {"/form",
         [](const Request& r) {
             // Echoes what arrived as method, content type and body, so that one comparison covers
             // the whole request.
             return Reply{.body = r.method + "|" + r.content_type + "|" + r.body};
         }},
    });
}

TEST(CurlHttpClient, GetDeliversTheBodyThroughPollOnTheCallersThread) {
    auto server = feed_server();
    CurlHttpClient client;
    std::optional<HttpResponse> out;
    std::thread::id ran_on;
    client.get(server.url("/version"), [&](const HttpResponse& r) {
        out = r;
        // Compared below with the test's own thread, since callers may touch their state in the
        // callback without a lock.
        ran_on = std::this_thread::get_id();
    });
    ASSERT_TRUE(pump(client, out));
    EXPECT_TRUE(out->ok) << out->error;
    EXPECT_EQ(out->status, 200);
    EXPECT_EQ(out->body, "<GOOGLE>12</GOOGLE>\n");
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(CurlHttpClient, FailuresAreReportedAsFailures) {
    auto server = feed_server();
    struct Case {
        const char* name;
        std::string url;
        long status;
        const char* error_part;
    };
    // Status 0 means that no HTTP answer arrived. The body over the limit still reports 200,
    // because the status came before the body was refused, so a caller has to test ok and not the
    // status.
    const Case cases[] = {
        {"not found", server.url("/missing"), 404, "404"},
        {"server never answers", server.url("/silent"), 0, "timed out"},
        {"refused", "http://127.0.0.1:" + std::to_string(unused_port()) + "/version", 0, ""},
        {"body over the limit", server.url("/big"), 200, "larger than"},
        {"not a web scheme", "file:///etc/hostname", 0, ""},
    };
    // The 300 ms timeout ends the silent transfer long before pump() would give up.
    CurlHttpClient client({.timeout = std::chrono::milliseconds(300), .max_body_bytes = 1000});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = fetch(client, c.url);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
        // Needed besides the search above, so that a failure carries some text even where the row
        // asks for no particular wording.
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(CurlHttpClient, BodyInTheNamedCharsetArrivesAsUtf8) {
    auto server = feed_server();
    CurlHttpClient client;
    HttpResponse r = fetch(client, server.url("/notice-kr"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, kKoreanUtf8);
}

TEST(CurlHttpClient, PostsEmptyAndUrlEncodedForms) {
    auto server = feed_server();
    struct Case {
        platform::HttpClient::Form form;
        std::string body;
    };
    // Fields are expected in key order, so amount comes before qid although it was added second. A
    // space becomes %20, not "+". The first three bytes of the Korean text are one whole syllable,
    // giving three escapes.
    const Case cases[] = {
        {{}, ""},
        {{{"qid", "Q 1&2"}, {"amount", "100"}, {"memo", kKoreanUtf8.substr(0, 3)}},
         "amount=100&memo=%EC%95%88&qid=Q%201%262"},
    };
    CurlHttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::optional<HttpResponse> out;
        client.post_form(server.url("/form"), c.form, [&](const HttpResponse& r) { out = r; });
        ASSERT_TRUE(pump(client, out));
        EXPECT_TRUE(out->ok) << out->error;
        // An empty form must still go out as a POST with the form content type.
        EXPECT_EQ(out->body, "POST|application/x-www-form-urlencoded|" + c.body);
    }
}

TEST(CurlHttpClient, HttpsChecksTheServerCertificate) {
    ScratchDir dir("https");
    // Names the address in the server's URL, so the host check passes and the rows differ only in
    // their TLS settings.
    const auto cert = make_test_certificate("IP:127.0.0.1", dir.path);
    LoopbackHttpServer server({{"/version", [](const Request&) { return Reply{.body = "v"}; }}},
                              &cert);
    struct Case {
        const char* name;
        TlsSettings tls;
        bool ok;
    };
    const Case cases[] = {
        {"trusted by the CA file", {.verify = true, .ca_file = cert.cert_file}, true},
        {"not in the system store", {.verify = true, .ca_file = ""}, false},
        {"verification off", {.verify = false, .ca_file = ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CurlHttpClient client({.tls = c.tls});
        HttpResponse r = fetch(client, server.url("/version"));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        // After a failed certificate check no part of the body may reach the caller.
        EXPECT_EQ(r.body, c.ok ? "v" : "");
        EXPECT_EQ(log.count("verification is off"), c.tls.verify ? 0 : 1);
    }
}

TEST(CurlHttpClient, DestroyingTheClientCancelsRunningTransfers) {
    auto server = feed_server();
    // Declared outside the inner block, so it outlives the client and can still be checked once
    // the client is gone.
    bool called = false;
    {
        CurlHttpClient client;
        client.get(server.url("/silent"), [&](const HttpResponse&) { called = true; });
        // One step gets the transfer going, so that the destructor has something to cancel. The
        // callback must not run then, not even to report a failure.
        client.poll();
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace bac::net::test
