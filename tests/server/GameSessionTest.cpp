/*
 * Drives GameSession without a network: a TestClient builds real encrypted frames, hands them to
 * the session and collects the answers. The fixture supplies the context, account store, wallet
 * simulator and captured log that the clients of one test share, which is how one connection can
 * affect another. Time moves only when a test advances the client's now and calls on_tick or sends
 * something. A login takes three steps: the client asks for a QID, the wallet approves it, and the
 * client polls with that QID. Many tests lean on the failure limit: bad input is counted per
 * connection, and the failure after kMaxFailures closes it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "TestClient.h"
#include "protocol/BetProtocol.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "transport/DataManager.h"
#include "transport/FrameFormat.h"
#include "transport/JvCrypt.h"

namespace bac::server {
namespace {

namespace bp = BetProtocol;
using testing::Bodies;
using testing::TestClient;
using testing::text;

// Turns each pair of hex digits into one byte; a single digit left at the end is ignored, and a
// pair that does not start with a number makes stoul throw.
std::vector<uint8_t> from_hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

using GameSessionTest = testing::SessionFixture;

TEST_F(GameSessionTest, LoginBringsResultCatalogueInventoryOptionsAndTenLobbyEntries) {
    TestClient c(ctx, 1);
    auto got = login(c, "alice");
    // One login result, the goods, the inventory and the options make 4 bodies; the ten table
    // entries bring the total to 14.
    ASSERT_EQ(got.size(), 14u);
    auto res = CMarshal::decode<PTLOGIN_RESULT>(got[0]);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->byCode, bp::PTS_LOGIN_RESULT);
    EXPECT_EQ(res->nResult, 1);
    EXPECT_EQ(res->nPoint, 50'000);
    EXPECT_EQ(text(res->szNickName), "alice");
    auto goods = CMarshal::decode<PTSHOP_INFO_RESULT>(got[1]);
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->byCode, bp::PTS_SHOP_INFO_RESULT);
    EXPECT_EQ(goods->nGoodsCount, 3);
    auto inventory = CMarshal::decode<PTSHOP_INVEN_LIST_RESULT>(got[2]);
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->nCount, 0);
    EXPECT_EQ(got[3][0], bp::PTS_USER_OPTION_GET_RESULT);
    for (uint8_t n = 1; n <= 10; ++n) {
        // Table entries follow the four fixed answers, so table 1 is got[4] and table 10 is
        // got[13].
        auto info = CMarshal::decode<PTTABLE_LIST_INFO>(got[3 + n]);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->byCode, bp::PTS_TABLELIST_ONE_RESULT);
        EXPECT_EQ(info->byTableNo, n);
        EXPECT_LT(info->nMinBetMoney, info->nMaxBetMoney);
    }

    PTBALANCE balance;
    c.send(balance);
    got = c.take();
    ASSERT_EQ(got.size(), 1u);
    auto b = CMarshal::decode<PTBALANCE_RESULT>(got[0]);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->nResult, 1);
    EXPECT_EQ(b->nPoint, 50'000);
    EXPECT_EQ(b->nBalance, 2'000);  // the starting tokens
    EXPECT_EQ(c.session.stats().frames_dropped, 0u);
}

TEST_F(GameSessionTest, AcceptsTheReferenceFramesOfTheClient) {
    // Frame 2 of the shared vectors: keys 1234567890123 / -987654321, sequence 5, a QID request.
    TestClient c(ctx, 1);
    // The keys must be the ones the recorded bytes were encrypted with, so they are passed in
    // here.
    c.start(std::pair<int64_t, int64_t>{1234567890123, -987654321});
    // The little-endian lengths can be checked by hand: the frame has 36 bytes, the first length
    // 0x20 counts the 32 after the main header, and the second, 0x1c, counts the 28 after both
    // headers.
    c.session.on_message(
        from_hex("2000ffff1c00f3ff77d359351f20c2e3c492d198385fa6df133d3fddddae274f61ab5adf"),
        c.now);
    auto got = c.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], bp::PTS_QID_RESULT);
    EXPECT_EQ(c.session.stats().frames_ok, 1u);

    // Frame 1: keys 0 / 0, sequence 0, body 01 02 03 — a good frame with a body we do not take.
    TestClient d(ctx, 2);
    d.start(std::pair<int64_t, int64_t>{0, 0});
    d.session.on_message(from_hex("0d00ffff0900f3ff7fc9c60975bae5b55a"), d.now);
    // The two counters are separate: a frame that decrypts and passes its checks counts as ok even
    // when its body is then refused.
    EXPECT_EQ(d.session.stats().frames_ok, 1u);
    EXPECT_EQ(d.session.stats().bodies_bad, 1u);
}

TEST_F(GameSessionTest, SequenceWindow) {
    struct Case {
        uint16_t last, seq;
        bool ok;
    } cases[] = {
        {65535, 0, true}, {65535, 9, true},  {65535, 10, false},    {5, 6, true},
        {5, 15, true},    {5, 16, false},    {5, 5, false},         {5, 4, false},
        {65530, 4, true}, {65530, 5, false}, {65535, 65535, false}, {0, 65535, false},
    };
    // A sequence is accepted when it lies 1 to 10 ahead of the last one, counted modulo 65536.
    // From 65530, sequence 4 is 10 ahead and passes, while 5 is 11 ahead and fails. An equal
    // sequence is 0 ahead and an older one nearly 65536 ahead, so both are refused.
    for (const auto& c : cases) {
        EXPECT_EQ(GameSession::sequence_in_window(c.last, c.seq), c.ok)
            << c.last << " -> " << c.seq;
    }
}

TEST_F(GameSessionTest, SplitAndJoinedFramesAreAllAccepted) {
    TestClient c(ctx, 1);
    c.start();
    // Three keepalive answers and a QID request, written by the client and delivered re-cut.
    const uint8_t ka[] = {bp::PTC_KEEPALIVE};
    for (int i = 0; i < 3; ++i) {
        c.socket.Send(ka);
    }
    PTQID_REQ q;
    c.socket.Send(CMarshal::getByteFromObject(q));
    std::vector<uint8_t> stream;
    for (auto& f : c.take_frames()) {
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Joined: the first two frames in one message; then the rest one byte at a time.
    size_t first_two = 2 * (8 + 6 + 1);
    // A keepalive frame is 15 bytes, one of them body, so the first message is 30 bytes. The
    // single bytes that follow make the session keep a partial frame, even a partial header,
    // between calls.
    c.session.on_message(std::span(stream).first(first_two), c.now);
    for (size_t i = first_two; i < stream.size(); ++i) {
        c.session.on_message(std::span(stream).subspan(i, 1), c.now);
    }
    // Three keepalives and the QID request are four good frames, but only the request gets an
    // answer.
    EXPECT_EQ(c.session.stats().frames_ok, 4u);
    EXPECT_EQ(c.session.stats().frames_dropped, 0u);
    auto got = c.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], bp::PTS_QID_RESULT);
}

TEST_F(GameSessionTest, BadInputIsDroppedCountedAndNeverTouchesTheAccount) {
    TestClient c(ctx, 1);
    ASSERT_EQ(login(c, "bob").size(), 14u);
    const int64_t id = *c.session.account_id();
    const auto before = *store.find(id);
    const auto ledger_before = store.ledger(id).size();

    // A good frame of the client, taken apart below.
    auto frame_of = [&](std::span<const uint8_t> body) {
        // Sending through the client's own socket gives each frame the next sequence and a valid
        // CRC, so a case fails only for the damage it adds itself.
        c.socket.Send(body);
        return c.take_frames().at(0);
    };
    PTC_USEROPTION_SAVE_REQ opt;
    opt.nMusic = 1;
    opt.nVoice = 2;
    opt.nSound = 3;
    auto opt_body = CMarshal::getByteFromObject(opt);

    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        const char* log;
    };
    std::vector<uint8_t> replay;
    // The cases share one connection and must run in this order, since each make moves the
    // client's sequence on. Frames the server refuses still use up a sequence, which the window of
    // ten absorbs.
    const Case cases[] = {
        {"wrong main marker",
         [&] {
             auto f = frame_of(opt_body);
             f[3] = 0x00;
             return f;
         },
         "main marker"},
        {"wrong CRC",
         [&] {
             auto f = frame_of(opt_body);
             // Byte 10 lies behind the 8 header bytes, so both markers stay intact and the flipped
             // bit is caught by the CRC check.
             f[10] ^= 0x40;
             return f;
         },
         "bad CRC"},
        {"replayed sequence",
         [&] {
             replay = frame_of(std::vector<uint8_t>{bp::PTC_KEEPALIVE});
             // The first delivery happens inside make and succeeds; only the second, done by the
             // loop below, costs a failure.
             c.session.on_message(replay, c.now);  // accepted once
             return replay;
         },
         "replayed"},
        {"skipped sequence",
         [&] {
             // The last accepted sequence is the replayed frame's. Eleven extra steps put the next
             // frame 12 ahead of it, outside the window of ten.
             for (int i = 0; i < 11; ++i) {
                 c.socket.crypt().IncSequence();
             }
             auto f = frame_of(opt_body);
             // 11 skipped steps, 1 for the frame and 65524 here add up to 65536, so the 16-bit
             // counter is back where it was before this case. Without this, the later cases would
             // fail as skipped and not for their own reason.
             for (int i = 0; i < 65536 - 12; ++i) {  // back in step with the server
                 c.socket.crypt().IncSequence();
             }
             return f;
         },
         "skipped"},
        {"short body", [&] { return frame_of(std::span(opt_body).first(5)); }, "short option save"},
        {"unknown code",
         [&] {
             return frame_of(std::vector<uint8_t>{0x77, 1, 2});
         },
         "unknown code"},
        {"unknown request",
         [&] {
             return frame_of(std::vector<uint8_t>{bp::BCR, 0x99});
         },
         "unknown request"},
        {"text without zero byte",
         [&] {
             PTQRLOGIN_CHECK check;
             // Fills the whole field, leaving no room for the terminating zero byte.
             check.szQID.fill('A');
             return frame_of(CMarshal::getByteFromObject(check));
         },
         "without its zero byte"},
        {"volume out of range",
         [&] {
             auto o = opt;
             // One above 100, which the option test below stores successfully.
             o.nSound = 101;
             return frame_of(CMarshal::getByteFromObject(o));
         },
         "volume outside"},
    };
    // Each case costs one failure; the one after kMaxFailures closes the connection.
    static_assert(std::size(cases) == GameSession::kMaxFailures + 1);
    int failures = 0;
    for (const auto& k : cases) {
        // Counted before make runs, so the comparison below sees just the lines this case adds.
        int lines = log.count(k.log);
        c.session.on_message(k.make(), c.now);
        ++failures;
        EXPECT_EQ(log.count(k.log), lines + 1) << k.what;
        // With nine cases and a limit of eight, the connection must stay open through the eighth
        // failure and close on the ninth.
        EXPECT_EQ(c.closed_with.has_value(), failures > GameSession::kMaxFailures) << k.what;
    }
    EXPECT_EQ(c.closed_with, GameSession::kCloseTooManyFailures);
    auto after = *store.find(id);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(std::tie(after.music, after.voice, after.sound),
              std::tie(before.music, before.voice, before.sound));
    EXPECT_EQ(store.ledger(id).size(), ledger_before);
    EXPECT_TRUE(c.take().empty());  // nothing was answered
}

// Whatever a frame or a table message gets wrong, it counts: the connection that keeps sending
// it is closed, and every line names the connection.
TEST_F(GameSessionTest, EveryKindOfBadInputCountsTowardsTheClose) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>(TestClient&)> make;
    };
    auto frame_of = [](TestClient& c, std::vector<uint8_t> body) {
        c.socket.Send(body);
        return c.take_frames().at(0);
    };
    const Case cases[] = {
        {"part without its marker",
         [&](TestClient& c) {
             auto f = frame_of(c, {bp::PTC_KEEPALIVE});
             f[7] = 0x00;  // the high byte of the part header's marker
             return f;
         }},
        {"message longer than the receive ring",
         [&](TestClient&) { return std::vector<uint8_t>(9'000, 0x20); }},
        {"short bet",
         [&](TestClient& c) {
             // Only the two codes, the table number and one more byte: the code is known, but the
             // body ends before the bet data is complete.
             return frame_of(c, {bp::PTS_GAME_BCR_PROTOCOL, bp::PTC_GAME_BET, 3, 0x10});
         }},
        {"unknown game code",
         [&](TestClient& c) {
             return frame_of(c, {bp::PTS_GAME_BCR_PROTOCOL, 99, 3});
         }},
        {"bet at a table where the player does not sit",
         [&](TestClient& c) {
             PTGAME_BET bet;
             // The loop below seats the player at table 3, so a bet at table 4 is complete and
             // well formed but has no seat behind it.
             bet.byTableNo = 4;
             bet.nBetData[1] = 100;
             return frame_of(c, CMarshal::getByteFromObject(bet));
         }},
    };
    uint64_t id = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh connection and account per case, so the failures of one case cannot help to
        // close the next.
        TestClient c(ctx, id);
        login(c, "case" + std::to_string(id));
        PTTABLE_IN in;
        in.byTableNo = 3;
        c.send(in);
        c.take();
        // Taken after the login and table entry, since lines naming this connection may already be
        // in the log by then.
        const int named = log.count(fmt::format("game connection {} from", id));
        for (int i = 0; i <= GameSession::kMaxFailures; ++i) {
            EXPECT_FALSE(c.closed_with) << i;
            // make is called anew each round so that the frame carries a fresh sequence; sending
            // the same bytes again would test the replay check instead.
            c.session.on_message(k.make(c), c.now);
        }
        EXPECT_EQ(c.closed_with, GameSession::kCloseTooManyFailures);
        EXPECT_GT(log.count(fmt::format("game connection {} from", id)), named);
        ++id;
    }
}

TEST_F(GameSessionTest, AFloodOfSmallFramesNeitherCrashesNorChangesTheAccount) {
    TestClient c(ctx, 1);
    ASSERT_EQ(login(c, "carol").size(), 14u);
    const int64_t id = *c.session.account_id();
    // Thousands of good keepalive answers in one message are simply taken...
    std::vector<uint8_t> flood;
    const uint8_t ka[] = {bp::PTC_KEEPALIVE};
    for (int i = 0; i < 400; ++i) {
        c.socket.Send(ka);
        for (auto& f : c.take_frames()) {
            flood.insert(flood.end(), f.begin(), f.end());
        }
        // Keeps each message well under the 9000 bytes that overflow the receive ring in the test
        // above. At 15 bytes a frame, the first message goes out after 267 frames with 4005 bytes,
        // and the remaining 133 follow after the loop.
        if (flood.size() > 4000) {
            c.session.on_message(flood, c.now);
            flood.clear();
        }
    }
    c.session.on_message(flood, c.now);
    EXPECT_EQ(c.session.stats().frames_dropped, 0u);
    EXPECT_FALSE(c.closed_with);
    // ...while a flood of frames that fail closes the connection after a handful.
    std::vector<uint8_t> junk;
    for (int i = 0; i < 500; ++i) {
        // Both markers and both lengths are right (7 bytes after the first header, 3 after the
        // second), but 3 bytes cannot hold the 6 that a frame carries besides its body.
        const uint8_t f[] = {0x07, 0x00, 0xff, 0xff, 0x03, 0x00, 0xf3, 0xff, 1, 2, 3};
        junk.insert(junk.end(), std::begin(f), std::end(f));
    }
    c.session.on_message(junk, c.now);
    EXPECT_EQ(c.closed_with, GameSession::kCloseTooManyFailures);
    // 500 bad frames arrive in one message, yet only nine are counted: the session must stop
    // reading its buffer once it has closed.
    EXPECT_EQ(c.session.stats().frames_dropped, GameSession::kMaxFailures + 1u);
    EXPECT_EQ(store.find(id)->points, 50'000);
}

TEST_F(GameSessionTest, OptionsAreStoredAndComeBackAtTheNextLogin) {
    {
        // The block ends this client before the next one logs in, so the options have to come from
        // the store and not from a live session.
        TestClient c(ctx, 1);
        login(c, "dora");
        PTC_USEROPTION_SAVE_REQ opt;
        opt.nMusic = 75;
        opt.nVoice = 0;
        opt.nSound = 100;
        c.send(opt);
    }
    TestClient c(ctx, 2);
    auto got = login(c, "dora");
    ASSERT_GE(got.size(), 4u);
    auto o = CMarshal::decode<PTS_USEROPTION_GET_RESULT>(got[3]);
    ASSERT_TRUE(o);
    EXPECT_EQ(std::tie(o->nMusic, o->nVoice, o->nSound), std::make_tuple(75, 0, 100));
}

TEST_F(GameSessionTest, ASecondLoginClosesTheOlderConnection) {
    TestClient first(ctx, 1);
    login(first, "erin");
    TestClient second(ctx, 2);
    login(second, "erin");
    auto got = first.take();
    ASSERT_EQ(got.size(), 1u);
    auto note = CMarshal::decode<PTSYSMSG_NOTIFY>(got[0]);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->nMsgType, bp::SYSMSG_TYPE_DUPLEID);
    EXPECT_EQ(first.closed_with, GameSession::kCloseDuplicateLogin);
    EXPECT_FALSE(second.closed_with);
    // The late close of the old session must not remove the account's entry in logged_in, which by
    // now points to the second session.
    first.session.on_closed();  // the old socket goes away later; the new login stays
    ASSERT_TRUE(ctx.logged_in.count(*second.session.account_id()));
    EXPECT_EQ(ctx.logged_in[*second.session.account_id()], &second.session);
}

TEST_F(GameSessionTest, AQidWorksOnlyOnTheConnectionItWasIssuedTo) {
    TestClient owner(ctx, 1);
    PTQRLOGIN_CHECK check = ask_qid(owner);
    approve("frank");
    TestClient thief(ctx, 2);
    thief.start();
    // The QID is already approved, so the connection it arrives on is the only thing wrong with
    // it. The owner's poll afterwards shows that the failed attempt did not use it up.
    thief.send(check);
    EXPECT_TRUE(thief.take().empty());
    EXPECT_FALSE(thief.session.account_id());
    owner.send(check);
    EXPECT_EQ(owner.take().at(0)[0], bp::PTS_LOGIN_RESULT);
}

TEST_F(GameSessionTest, PollsStillOnTheWayAfterTheLoginAreIgnored) {
    TestClient c(ctx, 1);
    PTQRLOGIN_CHECK check = ask_qid(c);
    approve("gina");
    // More polls than the connection may fail: the first logs in, the rest were already sent.
    for (int i = 0; i <= GameSession::kMaxFailures + 1; ++i) {
        // Ten polls in all: one logs in and nine come late, just enough to close the connection if
        // late polls counted as failures.
        c.send(check);
    }
    auto got = c.take();
    ASSERT_EQ(got.size(), 14u);  // one login's answer, nothing for the late polls
    EXPECT_EQ(got[0][0], bp::PTS_LOGIN_RESULT);
    EXPECT_EQ(c.session.stats().bodies_bad, 0u);
    EXPECT_FALSE(c.closed_with);
    EXPECT_EQ(log.count("failure"), 0);
    c.send(PTBALANCE{});
    EXPECT_EQ(c.take().at(0)[0], bp::PTS_BALANCE_RESULT);
}

TEST_F(GameSessionTest, ALoginDeniedOrExpiredInTheWalletIsRefusedOnce) {
    for (bool deny : {true, false}) {
        TestClient c(ctx, deny ? 1 : 2);
        PTQRLOGIN_CHECK check = ask_qid(c);
        if (deny) {
            auto pending =
                nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
            ASSERT_EQ(pending.size(), 1u);
            ASSERT_TRUE(wallet.deny(pending[0]["id"].get<int64_t>()));
        } else {
            // Hands the wallet a time 181 seconds ahead, so the request expires without the test
            // having to wait.
            wallet.tick(WalletSimulator::Clock::now() + std::chrono::seconds(181));
        }
        c.send(check);
        c.send(check);  // a poll already on the way
        auto got = c.take();
        // The first poll gets the refusal; the second gets no answer and is not counted as bad
        // input either.
        ASSERT_EQ(got.size(), 1u) << deny;
        auto res = CMarshal::decode<PTLOGIN_RESULT>(got[0]);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->nResult, 0);
        EXPECT_EQ(text(res->szMsg),
                  deny ? "The login was denied in the wallet." : "The login request expired.");
        EXPECT_FALSE(c.session.account_id());
        EXPECT_EQ(c.session.stats().bodies_bad, 0u);
    }
}

TEST_F(GameSessionTest, RequestsBeforeLoginAreRefused) {
    TestClient c(ctx, 1);
    c.start();
    c.send(PTBALANCE{});
    PTTABLE_IN in;
    in.byTableNo = 1;
    c.send(in);
    EXPECT_TRUE(c.take().empty());
    // Both requests are well formed; they count as bad bodies only because no account is logged in
    // yet.
    EXPECT_EQ(c.session.stats().bodies_bad, 2u);
}

TEST_F(GameSessionTest, TableEntryAndExitAreAnswered) {
    TestClient c(ctx, 1);
    login(c, "gina");
    struct Case {
        bool in;
        uint8_t table;
        int32_t result;
    } cases[] = {{true, 3, 1}, {false, 4, 0}, {false, 3, 1}, {false, 3, 0}, {true, 11, 0}};
    // The cases build on each other: after entering table 3, leaving table 4 fails, leaving 3
    // works once, and leaving it again fails because the seat is gone. Table 11 is outside the ten
    // tables.
    for (const auto& k : cases) {
        PTTABLE_IN req;
        req.bySubCode = k.in ? bp::PTC_TABLE_IN : bp::PTC_TABLE_OUT;
        req.byTableNo = k.table;
        c.send(req);
        auto got = c.take();
        ASSERT_EQ(got.size(), 1u);
        auto res = CMarshal::decode<PTTABLE_IN_RESULT>(got[0]);
        EXPECT_EQ(res->byCode, k.in ? bp::PTS_TABLE_IN_RESULT : bp::PTS_TABLE_OUT_RESULT);
        EXPECT_EQ(res->byTableNo, k.table);
        EXPECT_EQ(res->nResult, k.result) << k.in << " " << int(k.table);
    }
}

TEST_F(GameSessionTest, KeepaliveGoesOutEachPeriodAndSilenceCloses) {
    TestClient c(ctx, 1);
    c.start();
    const auto period = std::chrono::seconds(ctx.settings.keepalive_seconds);
    c.now += period;
    c.session.on_tick(c.now);
    auto got = c.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::vector<uint8_t>{bp::PTS_KEEPALIVE_ASK});
    c.send_body(std::vector<uint8_t>{bp::PTC_KEEPALIVE});  // answered: heard now
    // Exactly three periods of silence are still tolerated; one second more closes the connection.
    c.now += 3 * period;
    c.session.on_tick(c.now);
    EXPECT_FALSE(c.closed_with);
    c.now += std::chrono::seconds(1);
    c.session.on_tick(c.now);
    EXPECT_EQ(c.closed_with, GameSession::kCloseKeepalive);
}

TEST_F(GameSessionTest, AConnectionThatNeverLogsInIsClosedAfterTheTimeOut) {
    TestClient c(ctx, 1);
    c.start();
    const auto timeout = std::chrono::seconds(ctx.settings.login_timeout_seconds);
    // Keepalives answered all along hold a connection that is not logged in no longer.
    for (auto t = std::chrono::seconds(0); t < timeout; t += std::chrono::seconds(20)) {
        // Steps of 20 seconds end exactly on the timeout only if it is a multiple of 20, for
        // example three steps for 60. With any other value the last step would overshoot and close
        // the connection too early for the check after the loop.
        c.now += std::chrono::seconds(20);
        c.send_body(std::vector<uint8_t>{bp::PTC_KEEPALIVE});
        c.session.on_tick(c.now);
    }
    EXPECT_FALSE(c.closed_with);
    c.now += std::chrono::seconds(1);
    c.session.on_tick(c.now);
    EXPECT_EQ(c.closed_with, GameSession::kCloseNotLoggedIn);

    TestClient logged(ctx, 2);
    login(logged, "alice");
    logged.now += 2 * timeout;
    // Sent before the tick so that the silence rule cannot close the connection; what remains is
    // the login timeout, which must not apply after a login.
    logged.send_body(std::vector<uint8_t>{bp::PTC_KEEPALIVE});
    logged.session.on_tick(logged.now);
    EXPECT_FALSE(logged.closed_with);
}

// Each QID request opens a login in the wallet: a flood of them is refused past the budget,
// leaves one pending login, and the budget fills again with time.
TEST_F(GameSessionTest, LoginRequestsPastTheWriteBudgetAreRefused) {
    TestClient c(ctx, 1);
    c.start();
    auto ask = [&] {
        c.send(PTQID_REQ{});
        auto got = c.take();
        EXPECT_EQ(got.size(), 1u);
        auto r = got.empty() ? std::nullopt : CMarshal::decode<PTQID_RESULT>(got[0]);
        // Returns -1 when there is no readable answer, so a missing answer is not mistaken for an
        // issued QID.
        return r ? r->nResult : -1;
    };
    const int burst = static_cast<int>(ctx.settings.write_burst);
    int issued = 0;
    // The clock stands still during the loop, so nothing is refilled and exactly the starting
    // burst can be issued.
    for (int i = 0; i < 10 * burst; ++i) {
        issued += ask() == 1;
    }
    EXPECT_EQ(issued, burst);
    auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
    EXPECT_EQ(pending.size(), 1u);
    EXPECT_FALSE(c.closed_with);  // refused, not counted as bad input
    EXPECT_EQ(c.session.stats().bodies_bad, 0u);
    // One second refills the budget by at least one request.
    c.now += std::chrono::seconds(1);
    EXPECT_EQ(ask(), 1);
}

}  // namespace
}  // namespace bac::server
