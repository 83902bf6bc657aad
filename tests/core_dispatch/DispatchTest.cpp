/*
 * Feeds server messages to a connected client and checks what each one changes: login state,
 * balances, labels, pop-ups, volumes and the requests sent back. A test shakes hands, drains the
 * QID request that this triggers, serves a record for one frame and then reads the game's fields,
 * the scene or the opened outgoing messages. Without that draining, the QID request would be
 * counted among the replies. The last test skips the socket and pushes random bodies straight into
 * the dispatcher.
 */
#include <gtest/gtest.h>

#include <random>

#include "ClientFixture.h"
#include "platform/headless/SoundRecorder.h"
#include "ui/PopupMamager.h"

using namespace bac;
using namespace bac::test;
using Bytes = std::vector<uint8_t>;

namespace {

// A request that is nothing but a code and a sub-code.
Bytes two(uint8_t a, uint8_t b) {
    return {a, b};
}

}  // namespace

TEST(Dispatch, KeyMessageMakesTheQidRequestTheFirstScrambledMessageAndKeepalivesAreAnswered) {
    Client c;
    // A login left over from before must not outlive the key message, so the flag is set first and
    // has to be false after the handshake.
    c.game->m_MyInfo.m_bLogin = true;
    c.handshake();
    EXPECT_TRUE(c.sock.m_bEncrypt);
    EXPECT_TRUE(c.sock.m_bLogin);
    EXPECT_FALSE(c.game->m_MyInfo.m_bLogin);

    auto sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 1u);
    // The key message resets the counter, so the first scrambled message carries 0 and the three
    // keepalive answers below carry 1, 2 and 3.
    EXPECT_EQ(sent[0].sequence, 0);
    PTQID_REQ expected;
    EXPECT_EQ(sent[0].body, CMarshal::getByteFromObject(expected));

    // One keepalive a frame, each answered in that frame with the one byte 254.
    for (uint16_t seq = 1; seq <= 3; ++seq) {
        c.serve(Bytes{254});
        sent = c.take_scrambled();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].sequence, seq);
        EXPECT_EQ(sent[0].body, Bytes{254});
    }
}

TEST(Dispatch, LoginSuccessAsksForTheBalanceBeforeTheNftListAndTheBalanceFillsTheLabel) {
    Client c;
    c.handshake();
    c.take_scrambled();

    PTLOGIN_RESULT login;
    login.nResult = 1;
    login.nPoint = 777;
    login.szNickName = text_field<20>("dealer7");
    c.serve(login);
    EXPECT_TRUE(c.game->m_MyInfo.m_bLogin);
    EXPECT_EQ(c.game->m_MyInfo.m_strID, "dealer7");
    EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, 777);
    EXPECT_EQ(c.text("LobbyList/m_labelID"), "ID : dealer7");
    // The login's 777 points reach the stored money but not the label, which waits for the balance
    // reply.
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "0 BP");
    auto sent = c.take_scrambled();
    // The order matters: 205/7 asks for the balance and has to go out before 205/186, the NFT
    // list.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, two(205, 7));
    EXPECT_EQ(sent[1].body, two(205, 186));

    PTBALANCE_RESULT bal;
    bal.nResult = 1;
    bal.nPoint = 1234567;
    // The two amounts go to different places: nPoint to the stored money and the grouped label,
    // nBalance to the coin.
    bal.nBalance = 42;
    c.serve(bal);
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "1,234,567 BP");
    EXPECT_EQ(c.game->m_MyInfo.fMyCurrentCoin, 42);

    // A refusal takes back the login made above and shows the server's own text.
    PTLOGIN_RESULT refused;
    refused.nResult = 0;
    refused.szMsg = text_field<50>("no such account");
    c.serve(refused);
    EXPECT_FALSE(c.game->m_MyInfo.m_bLogin);
    EXPECT_EQ(c.text("PanelPopupM/Popup/LabelMessage"), "no such account");
}

TEST(Dispatch, ResultsShowTheirPopupsAndKeepBothBalancesInStep) {
    struct Case {
        const char* what;
        Bytes body;
        const char* panel;  // nullptr: no pop-up at all
        const char* text;
        int64_t money, coin;
    };
    // A failed balance carries 99 points, yet the table expects 0 money: its amounts are ignored.
    PTBALANCE_RESULT bal_fail;
    bal_fail.nResult = 3;
    bal_fail.nPoint = 99;
    bal_fail.szMsg = text_field<50>("balance failed");
    // A failed purchase does update the coin, here to 55. Result 2 has a fixed client text, while
    // result 7 shows the server's message.
    PTPOINTBUY_RESULT buy_short;
    buy_short.nResult = 2;
    buy_short.nBalance = 55;
    PTPOINTBUY_RESULT buy_other;
    buy_other.nResult = 7;
    buy_other.nBalance = 56;
    buy_other.szMsg = text_field<50>("wallet busy");
    // Result -2 opens no pop-up but still stores both amounts, 300 and 4.
    PTPOINTBUYFINISH_RESULT fin_quiet;
    fin_quiet.nResult = -2;
    fin_quiet.nPoint = 300;
    fin_quiet.nBalance = 4;
    PTPOINTBUYFINISH_RESULT fin_ok;
    // The pop-up names the 250 points added, while the stored money becomes the new total of 550.
    fin_ok.nResult = 1;
    fin_ok.nAlterPoint = 250;
    fin_ok.nPoint = 550;
    fin_ok.nBalance = 3;
    // A result without a text of its own is shown by its number, and the balances are stored all
    // the same.
    PTPOINTBUYFINISH_RESULT fin_odd;
    fin_odd.nResult = 9;
    fin_odd.nPoint = 551;
    fin_odd.nBalance = 2;
    PTTOKENGAIN_RESULT gain_ok;
    gain_ok.nResult = 1;
    gain_ok.nPoint = 100;
    gain_ok.nBalance = 8;
    PTSYSMSG_NOTIFY sys;
    sys.szMsg = text_field<50>("maintenance at noon");
    // The greeting shows the event's 1000 points; the money takes the full 5000.
    PTEVENT230704_ATTEND_RESULT attend;
    attend.nPoint = 5000;
    attend.nEventPoint = 1000;

    const Case cases[] = {
        {"balance failure", CMarshal::getByteFromObject(bal_fail), "Popup", "balance failed", 0, 0},
        {"purchase short", CMarshal::getByteFromObject(buy_short), "Popup", "not sufficient Points",
         0, 55},
        {"purchase other", CMarshal::getByteFromObject(buy_other), "Popup", "wallet busy", 0, 56},
        {"finish -2", CMarshal::getByteFromObject(fin_quiet), nullptr, nullptr, 300, 4},
        {"finish ok", CMarshal::getByteFromObject(fin_ok), "Popup", "KVT -> BP 250 ADD", 550, 3},
        {"finish other", CMarshal::getByteFromObject(fin_odd), "Popup",
         "PTS_POINTBUYFINISH_RESULT 9", 551, 2},
        {"token gain", CMarshal::getByteFromObject(gain_ok), "Popup", "BP -> HOLD SUCESS", 100, 8},
        {"system message", CMarshal::getByteFromObject(sys), "PopupOK", "maintenance at noon", 0,
         0},
        {"attendance", CMarshal::getByteFromObject(attend), "Popup",
         "Welcome to Zelmi Baccarat.\r\n1000 BP", 5000, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new client for each row keeps balances at 0 and pop-ups closed, so nothing carries
        // over from the row before.
        Client c;
        c.handshake();
        c.take_scrambled();
        c.serve(k.body);
        for (const char* name : {"Popup", "PopupOK"}) {
            auto& panel = c.env.at(std::string("PanelPopupM/") + name);
            // Both panels are checked in each row, so a message that opens the wrong one fails
            // too; without a panel name both must stay closed.
            const bool expected = k.panel && std::string(k.panel) == name;
            EXPECT_EQ(panel.active_self(), expected) << name;
            if (expected) {
                EXPECT_EQ(c.text(panel.path() + "/LabelMessage"), k.text);
            }
        }
        EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, k.money);
        EXPECT_EQ(c.game->m_MyInfo.fMyCurrentCoin, k.coin);
    }
}

TEST(Dispatch, FinishedPurchaseRefreshesTheBalanceAndTheLabel) {
    Client c;
    c.handshake();
    c.take_scrambled();
    PTPOINTBUYFINISH_RESULT fin;
    fin.nResult = 1;
    fin.nAlterPoint = 10;
    fin.nPoint = 12000;
    c.serve(fin);
    // The label already shows this message's total, before the balance request sent below has had
    // any answer.
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "12,000 BP");
    auto sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, two(205, 7));
}

TEST(Dispatch, GameMessagesForAnotherTableChangeNothingButAPartialCancelRefreshesTheMoney) {
    Client c;
    c.handshake();
    c.take_scrambled();
    // Written to the field directly, so the label does not yet show it; that lets the partial
    // cancel at the end prove it redraws the label.
    c.game->m_MyInfo.fMyCurrentGameMoney = 5000;
    const auto before = c.env.at("LobbyList").describe().dump();

    PTGAME_PLAY_BET_START bet_start;
    bet_start.byTableNo = 3;
    bet_start.sRemainTime = 15000;
    PTGAME_BET_RESULT bet_result;
    bet_result.byTableNo = 3;
    bet_result.nResult = 1;
    // An amount unlike 5000, so that storing it by mistake would be noticed.
    bet_result.nPoint = 1;
    PTGAME_PLAY_SETTLE settle;
    settle.byTableNo = 3;
    // The last two bodies are raw: a 208 without its sub-code, and a three-byte body that is no
    // complete record.
    for (const Bytes& b :
         {CMarshal::getByteFromObject(bet_start), CMarshal::getByteFromObject(bet_result),
          CMarshal::getByteFromObject(settle), Bytes{208}, Bytes{208, 250, 3}}) {
        c.serve(b);
        EXPECT_EQ(c.env.at("LobbyList").describe().dump(), before);
        EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, 5000);
    }
    EXPECT_TRUE(c.take_scrambled().empty());

    PTGAME_BET_CANCEL_PART_RESULT part;
    part.byTableNo = 3;
    part.nResult = 1;
    part.nPoint = 1;
    c.serve(part);
    // The label is redrawn from the stored 5000; the message's own nPoint of 1 is not taken.
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "5,000 BP");
    EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, 5000);
}

TEST(Dispatch, StoredListsAreOverwrittenInPlace) {
    Client c;
    c.handshake();
    PTNFT_LIST_RESULT nft;
    nft.nNFTCount = 2;
    nft.items[1].nTokenID = 77;
    c.serve(nft);
    EXPECT_EQ(c.game->m_ListMyNFT.nNFTCount, 2);
    EXPECT_EQ(c.game->m_ListMyNFT.items[1].nTokenID, 77);
    nft.nNFTCount = 1;
    // The count now covers one item, yet the second must be cleared as well: the whole record is
    // replaced, not just the counted items.
    nft.items[1].nTokenID = 0;
    c.serve(nft);
    EXPECT_EQ(c.game->m_ListMyNFT.nNFTCount, 1);
    EXPECT_EQ(c.game->m_ListMyNFT.items[1].nTokenID, 0);
    // A short body leaves the stored list as it was.
    auto shorter = CMarshal::getByteFromObject(nft);
    // The changed byte makes a partial copy visible, and the missing last byte makes the body too
    // short to be accepted.
    shorter[1] = 9;
    shorter.resize(shorter.size() - 1);
    c.serve(shorter);
    EXPECT_EQ(c.game->m_ListMyNFT.nNFTCount, 1);
}

TEST(Dispatch, UserOptionsBecomeVolumes) {
    Client c;
    c.handshake();
    PTS_USEROPTION_GET_RESULT opt;
    opt.nMusic = 5;
    opt.nVoice = 100;
    opt.nSound = 0;
    c.serve(opt);
    auto& s = c.env.sound;
    // Options are percentages, so 5 becomes 0.05. One music value drives both background tracks,
    // and the voice value also drives the spoken numbers.
    EXPECT_FLOAT_EQ(s.volume("bgm_lobby"), 0.05f);
    EXPECT_FLOAT_EQ(s.volume("bgm_game"), 0.05f);
    EXPECT_FLOAT_EQ(s.volume("voice"), 1.0f);
    EXPECT_FLOAT_EQ(s.volume("num"), 1.0f);
    EXPECT_FLOAT_EQ(s.volume("effect"), 0.0f);
}

TEST(Dispatch, BodiesOfAnyLengthAndContentNeverBreakTheDispatch) {
    Client c;
    c.handshake();
    // A fixed seed repeats the same bodies on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // All 256 codes at 8 lengths make 2048 bodies, and the 208 pass adds 1536 more.
    for (int code = 0; code < 256; ++code) {
        for (std::size_t len :
             {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{17},
              std::size_t{130}, std::size_t{700}, std::size_t{4000}}) {
            Bytes body(len);
            for (auto& b : body)
                b = static_cast<uint8_t>(byte(rng));
            if (len > 0)
                body[0] = static_cast<uint8_t>(code);
            c.game->ReceiveChannelPacket(body);
            // The same bytes are sent again as a 208 message with the code as sub-code, which
            // takes at least two bytes.
            if (len > 1) {
                body[0] = 208;
                body[1] = static_cast<uint8_t>(code);
                c.game->ReceiveChannelPacket(body);
            }
        }
    }
    // Still answering afterwards.
    c.ws->take_sent();
    c.serve(Bytes{254});
    EXPECT_EQ(c.ws->take_sent().size(), 1u);
}
