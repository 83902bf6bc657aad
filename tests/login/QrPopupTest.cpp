/*
 * Drives the QR pop-up by handing it server results directly and then looks at the panel, the
 * bodies sent, the opened addresses and the texts encoded. A result opens the panel and starts a
 * wait; while the wait lasts, a poll goes out every two seconds until a completion result or the
 * expiry closes the panel. Time passes only in step and run_for, so the poll counts are exact.
 * Most tests use the headless encoder, which records texts; RealQr swaps in a real one to check
 * the picture itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "LoginFixture.h"
#include "platform/Image.h"
#include "platform/net/QrCodegenEncoder.h"
#include "protocol/BetProtocol.h"
#include "support/QrDecode.h"
#include "transport/DataManager.h"

using namespace bac;
using namespace bac::test;
using Kind = ui::PopupMamager::POPUPTYPE;
using CALLEVENT = login::QrCodemaker::CALLEVENT;
using platform::PlatformKind;

namespace {
// Writes text as EUC-KR into a fixed protocol field. It returns void because ASSERT_EQ needs that,
// and a failure leaves only this helper: the calling test carries on with the field as it is.
template <size_t N>
void put(std::array<uint8_t, N>& field, const std::string& text) {
    ASSERT_EQ(DataManager::StringToByte_Euckr(text, field), TextStatus::Ok);
}

PTQID_RESULT qid_ok(const std::string& qid) {
    PTQID_RESULT r;
    r.nResult = 1;
    put(r.szQID, qid);
    return r;
}

// The server's answer to a mint request of the skin "Red Dealer".
PTNFT_ITEM_MINT_QR_RESULT mint_ok() {
    PTNFT_ITEM_MINT_QR_RESULT mint;
    mint.nResult = 1;
    put(mint.szTradeID, "M-1");
    put(mint.szImageHash, "img");
    put(mint.szMetaHash, "meta");
    put(mint.szName, "Red Dealer");
    return mint;
}

// A login scene whose QR pictures are really encoded, so that a test can decode them again.
struct RealQr : LoginScene {
    net::QrCodegenEncoder encoder;
    explicit RealQr(PlatformKind kind = PlatformKind::Desktop) : LoginScene(kind) {
        // The base constructor has already loaded the scene with the headless encoder, so the real
        // one has to be put in before the first code is drawn.
        env.context.qr = &encoder;
        env.step(1.0 / 60);
    }
    const platform::ImageData& picture() const {
        return env.at("PanelQR/objWebGl/m_QrTexture").get<platform::Image>()->image();
    }
};

}  // namespace

TEST(QrPopup, LoginCodeDecodesToTheRequestAndPollsEveryTwoSeconds) {
    RealQr s;
    s.qr().recvQidResult(qid_ok("Q-123"));
    ASSERT_TRUE(s.env.at("PanelQR").active_self());
    const auto& img = s.picture();
    EXPECT_EQ(img.width, 256);
    EXPECT_EQ(img.height, 256);
    const auto texts = decode_qr(img);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              R"({"type":"vxqs","qid":"Q-123","gcd":"5c1a9e27-3b84-4f06-9d2e-71f0a8c4b6d3",)"
              R"("browser":"Other","platform":"web"})");

    // Polls fall at 2, 4 and 6 seconds, so 6.5 seconds give three, with half a second to spare on
    // either side of a tick.
    s.env.run_for(6.5);
    ASSERT_EQ(s.count_sent(BetProtocol::BCR, BetProtocol::PTC_QRLOGIN_CHECK_ASK), 3);
    auto check = CMarshal::decode<PTQRLOGIN_CHECK>(s.sent.back());
    ASSERT_TRUE(check);
    EXPECT_EQ(DataManager::ByteToString_Euckr(check->szQID), "Q-123");

    // The login result ends the wait: the panel closes and the nickname is stored as the wallet's
    // strEmail.
    PTLOGIN_RESULT login;
    put(login.szNickName, "player@wallet");
    s.qr().recvLoginResult(login);
    EXPECT_FALSE(s.env.at("PanelQR").active_self());
    EXPECT_EQ(login::WalletLinkData::Inst(s.env.scene).myinfo.strEmail, "player@wallet");
    // Five seconds would hold two more polls; the count staying at 3 shows that closing the panel
    // stops them.
    s.env.run_for(5);
    EXPECT_EQ(s.sent.size(), 3u);
}

TEST(QrPopup, EncoderRefusesWhatNoQrCodeHolds) {
    net::QrCodegenEncoder encoder;
    // The largest QR code holds 2953 bytes in byte mode, so 3000 cannot fit.
    EXPECT_FALSE(encoder.encode(std::string(3000, 'x')));
    EXPECT_FALSE(encoder.encode("abc", 0));
    // The smallest QR code is 21 modules wide, so 20 pixels leave less than one pixel for a
    // module.
    EXPECT_FALSE(encoder.encode("abc", 20));  // fewer pixels than modules
    // Text with a zero byte and non-ASCII keeps every byte.
    const std::string odd("a\0b\xED\x95\x9C", 5);
    // The text was built with an explicit length, since a plain C string would stop at its zero
    // byte. Decoding has to give back the same bytes.
    auto img = encoder.encode(odd, 200);
    ASSERT_TRUE(img);
    EXPECT_EQ(decode_qr(*img), std::vector<std::string>{odd});
}

// m_callType selects the request and the trade id fills it. CallEvent is called directly, so
// neither the panel nor the timer takes part and one call gives at most one body.
TEST(QrPopup, EachWaitSendsItsOwnPoll) {
    struct Case {
        CALLEVENT type;
        std::string trade;
        int sub;  // -1: nothing is sent
    } cases[] = {
        {CALLEVENT::CHANGEGAMEPOINT, "T-9", BetProtocol::PTC_POINTBUYFINISH_ASK},
        {CALLEVENT::CHANGEWIN, "T-9", -1},
        {CALLEVENT::CREATENFT, "M-1", BetProtocol::PTC_NFT_CHECK_MINT_QR_REQ},
        {CALLEVENT::BURNNFT, "77", BetProtocol::PTC_NFT_BURN_QR_CHECK_REQ},
        {CALLEVENT::BURNNFT, "77x", -1},  // a token id that is not a number is not guessed at
    };
    for (const Case& c : cases) {
        LoginScene s;
        s.qr().m_callType = c.type;
        s.qr().SetTradeID(c.trade);
        s.qr().CallEvent();
        if (c.sub < 0) {
            EXPECT_TRUE(s.sent.empty());
            continue;
        }
        ASSERT_EQ(s.sent.size(), 1u);
        EXPECT_EQ(s.sent[0][0], BetProtocol::BCR);
        EXPECT_EQ(s.sent[0][1], c.sub);
        // A burn wait carries the id as a number, so the text 77 arrives as nTokenID 77. The other
        // two requests carry the trade id as text and are both read through PTPOINTBUYFINISH.
        if (c.type == CALLEVENT::BURNNFT) {
            EXPECT_EQ(CMarshal::decode<PTNFT_BURN_QR_CHECK_REQ>(s.sent[0])->nTokenID, 77);
        } else {
            EXPECT_EQ(DataManager::ByteToString_Euckr(
                          CMarshal::decode<PTPOINTBUYFINISH>(s.sent[0])->szTradeID),
                      c.trade);
        }
    }
}

TEST(QrPopup, ExpiryClosesAfter180SecondsAndAMintWaitAsksForTheInventory) {
    for (CALLEVENT type : {CALLEVENT::LOGIN, CALLEVENT::CREATENFT}) {
        LoginScene s;
        s.env.step(1.0 / 60);
        if (type == CALLEVENT::LOGIN)
            s.qr().recvQidResult(qid_ok("Q"));
        else
            s.qr().recvMintQrResult(mint_ok());
        // The panel is still open at 179 seconds and closed at 181, which brackets the limit of
        // 180.
        s.env.run_for(179);
        EXPECT_TRUE(s.env.at("PanelQR").active_self());
        s.env.run_for(2);
        EXPECT_FALSE(s.env.at("PanelQR").active_self());
        EXPECT_EQ(s.inventory_list_asks, type == CALLEVENT::CREATENFT ? 1 : 0);
        const size_t sent = s.sent.size();
        // Polling every two seconds for 180 seconds gives 90 ticks. The bound is 89 because the
        // last tick falls together with the expiry and may not be sent.
        EXPECT_GE(sent, 89u);
        s.env.run_for(10);
        EXPECT_EQ(s.sent.size(), sent);
    }
}

// Without the wallet a purchase shows the install text, closes the panel and sends no poll. A
// login shows the pop-up too but keeps its panel open and goes on polling.
TEST(QrPopup, AndroidWithoutTheWalletAbandonsThePurchaseButKeepsTheLogin) {
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        LoginScene s(PlatformKind::Android);
        if (installed)
            s.env.android.installed_packages = {"com.tovana.zelmora.v3"};
        s.env.step(1.0 / 60);
        PTPOINTBUY_RESULT buy;
        buy.nResult = 1;
        buy.nAmountIn = 500;
        buy.nBalance = 42;
        put(buy.szTradeID, "T 1/x");
        s.qr().recvPointBuyResult(buy);
        // The new balance is taken over in both cases, even when the purchase is then abandoned.
        EXPECT_EQ(s.user.fMyCurrentCoin, 42);
        EXPECT_EQ(s.env.at("PanelQR").active_self(), installed);
        EXPECT_EQ(s.shown(Kind::POPUP), !installed);
        if (!installed) {
            EXPECT_EQ(s.text(Kind::POPUP), "install Zelmora wallet!!");
        } else {
            // The slot value loses its space and cannot add a path segment.
            EXPECT_EQ(s.env.urls.urls().back(),
                      std::string(kWallet) +
                          "/buy-point/5c1a9e27-3b84-4f06-9d2e-71f0a8c4b6d3/"
                          "mobile/chrome/KVT/500/T1%2Fx");
        }
        // The first poll is due at 2 seconds, so 2.5 seconds cover exactly one.
        s.env.run_for(2.5);
        EXPECT_EQ(s.count_sent(BetProtocol::BCR, BetProtocol::PTC_POINTBUYFINISH_ASK),
                  installed ? 1 : 0);

        // The purchase may have left this pop-up open; hiding it makes the check below speak for
        // the login alone.
        s.popups().Hide(Kind::POPUP);
        s.qr().recvQidResult(qid_ok("Q"));
        EXPECT_TRUE(s.env.at("PanelQR").active_self());
        EXPECT_EQ(s.shown(Kind::POPUP), !installed);
        s.env.run_for(2.5);
        EXPECT_EQ(s.count_sent(BetProtocol::BCR, BetProtocol::PTC_QRLOGIN_CHECK_ASK), 1);
        if (installed) {
            EXPECT_EQ(s.env.urls.urls().back(),
                      std::string(kWallet) +
                          "/login/5c1a9e27-3b84-4f06-9d2e-71f0a8c4b6d3/mobile/chrome/Q");
        }
    }
}

TEST(QrPopup, MintOnAndroidOpensTheAddressWithoutSpacesAndShowsTheNameInTheCode) {
    LoginScene s(PlatformKind::Android);
    // This package name lacks the .v3 ending used in the purchase test, and the wallet address is
    // opened for it as well.
    s.env.android.installed_packages = {"com.tovana.zelmora"};
    s.env.step(1.0 / 60);
    s.qr().recvMintQrResult(mint_ok());
    ASSERT_FALSE(s.env.qr.texts.empty());
    // The code keeps the name with its space, while the address below carries it as RedDealer: the
    // space is removed for the address and not from the data.
    EXPECT_EQ(nlohmann::json::parse(s.env.qr.texts.back())["name"], "Red Dealer");
    EXPECT_EQ(s.env.urls.urls().back(),
              std::string(kWallet) +
                  "/nft-minting/5c1a9e27-3b84-4f06-9d2e-71f0a8c4b6d3/mobile/"
                  "chrome/M-1/img/meta/RedDealer/baccarat");
}

TEST(QrPopup, CompletionResults) {
    LoginScene s;
    s.env.step(1.0 / 60);
    int balance_asks = 0;
    s.qr().host.GetMyBalance = [&] { ++balance_asks; };
    struct Case {
        int32_t result;
        const char* popup;  // nullptr: nothing shown
    } cases[] = {{-2, nullptr}, {1, "KVT -> BP 500 ADD"}, {7, "PTS_POINTBUYFINISH_RESULT 7"}};
    for (const Case& c : cases) {
        // The scene is shared by the three cases, so the pop-ups are cleared and the panel is
        // shown again; otherwise a case could pass on what the one before it left.
        s.popups().HideAll();
        s.qr().Show();
        s.qr().SetTradeID("T");
        PTPOINTBUYFINISH_RESULT r;
        r.nResult = c.result;
        r.nAlterPoint = 500;
        r.nPoint = 1500;
        s.qr().recvPointBuyFinishResult(r);
        // Closing the panel and taking over nPoint do not depend on the result code; just the
        // pop-up differs.
        EXPECT_FALSE(s.env.at("PanelQR").active_self());
        EXPECT_EQ(s.user.fMyCurrentGameMoney, 1500);
        EXPECT_EQ(s.shown(Kind::POPUP), c.popup != nullptr);
        if (c.popup) {
            EXPECT_EQ(s.text(Kind::POPUP), c.popup);
        }
    }
    // One of the three results asks for the balance. The count is taken after the loop, so it does
    // not tell which.
    EXPECT_EQ(balance_asks, 1);

    // A failed QID result shows the server's text and leaves the player logged out.
    s.user.m_bLogin = true;
    PTQID_RESULT bad;
    bad.nResult = 0;
    put(bad.szMsg, "server busy");
    s.qr().recvQidResult(bad);
    EXPECT_FALSE(s.user.m_bLogin);
    EXPECT_EQ(s.text(Kind::POPUP), "server busy");
    EXPECT_FALSE(s.env.at("PanelQR").active_self());
}

// The button works before any frame has run. Its address has an extra pli=1 that the login page's
// store button does not add.
TEST(QrPopup, DownloadButtonOpensTheStorePage) {
    LoginScene s;
    s.env.at("PanelQR/BtnDown").get<platform::UIButtonDelegate>()->ExecuteDelegate();
    EXPECT_EQ(s.env.urls.urls(), std::vector<std::string>{"http://store.test/store/apps/details?"
                                                          "id=com.tovana.zelmora.v3&pli=1"});
}

// The reference server's wallet simulator has no app to scan with: the line under the code says
// how it approves and where its page is, for a wallet service on this machine only.
TEST(QrPopup, TheGuideNamesTheWalletSimulatorOfThisMachine) {
    constexpr const char* kGuide = "Scan with the wallet app";
    const struct {
        const char* origin;
        const char* page;  // nullptr: the scene's guide alone
    } cases[] = {
        {"http://127.0.0.1:15092", "http://127.0.0.1:15092/"},
        {"http://LOCALHOST:8080/wallet", "http://LOCALHOST:8080/"},
        {"http://[::1]:9000", "http://[::1]:9000/"},
        {"http://user@127.0.0.2", "http://127.0.0.2/"},
        {"https://wallet.test", nullptr},
        {"https://127.0.0.1.example.com", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.origin);
        LoginScene s;
        // The origin is changed after the scene has loaded, which works because the guide is put
        // together when a wait opens.
        login::WalletLinkData::Inst(s.env.scene).settings.wallet.wallet_origin = k.origin;
        // Both waits run in one scene: the second must show the same text, so the lines may not be
        // appended twice.
        for (CALLEVENT wait : {CALLEVENT::LOGIN, CALLEVENT::CREATENFT}) {
            if (wait == CALLEVENT::LOGIN)
                s.qr().recvQidResult(qid_ok("Q-1"));
            else
                s.qr().MetaCreateNFTReq(wait, "{}", "");
            const std::string guide =
                s.env.at("PanelQR/objWebGl/LabelGuide").get<platform::Label>()->text();
            if (k.page) {
                EXPECT_EQ(guide, std::string(kGuide) +
                                     "\nLocal wallet simulator: approves by\nitself in auto "
                                     "mode; in manual mode\napprove on " +
                                     k.page);
            } else {
                EXPECT_EQ(guide, kGuide);
            }
        }
    }
}
