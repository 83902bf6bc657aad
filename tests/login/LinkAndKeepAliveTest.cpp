/*
 * Runs the login scene against simulated Android bridges to check two things: deep links that
 * finish a point purchase, and the calls that keep the app running in the background. A link goes
 * in through the bridge, and the result is read from the scene's sent message bodies, its gate and
 * its log. The keep-alive tests set up the bridge through the scene's setup callback, then read
 * back the calls or service starts it recorded.
 */
#include <gtest/gtest.h>

#include "LoginFixture.h"
#include "login/ForegroundServiceController.h"
#include "platform/headless/SimulatedAndroidBridge.h"
#include "protocol/BetProtocol.h"
#include "transport/DataManager.h"

using namespace bac;
using namespace bac::test;
using platform::PlatformKind;

namespace {
// Gives "?" when the body does not decode or its trade ID does not convert, so a bad message fails
// the comparison instead of stopping the test.
std::string trade_of(const std::vector<uint8_t>& body) {
    auto finish = CMarshal::decode<PTPOINTBUYFINISH>(body);
    return finish ? DataManager::ByteToString_Euckr(finish->szTradeID).value_or("?") : "?";
}
}  // namespace

TEST(DeepLinks, StartLinkAndLaterLinksFinishAPurchase) {
    LoginScene s;
    s.env.android.start_link = "baccarat://gameClient/useToken?tradeId=T1";
    // The start link waits for the first frame, when the controller has wired the sender.
    s.env.step(1.0 / 60);
    EXPECT_EQ(s.log.count("> Launched with deep link. baccarat://gameClient/useToken?tradeId=T1"),
              1);
    ASSERT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(s.sent[0][1], BetProtocol::PTC_POINTBUYFINISH_ASK);
    EXPECT_EQ(trade_of(s.sent[0]), "T1");
    EXPECT_EQ(s.gate().m_strTrade, "T1");

    struct Case {
        std::string link;
        bool sends;
    } cases[] = {
        {"baccarat://gameClient/useToken?tradeId=T2&x=1", true},
        {"baccarat://gameClient?cmd=walletCreated", false},
        {"baccarat://gameClient/useToken", false},
        {"baccarat://gameClient/useToken?tradeId=" + std::string(41, '7'), false},
        {"other://thing?a=b", false},
    };
    for (const Case& c : cases) {
        // Counted afresh for each link because the sent list keeps growing; a link that must not
        // send leaves the size unchanged.
        const size_t before = s.sent.size();
        s.env.android.activate_link(c.link);
        EXPECT_EQ(s.sent.size(), before + (c.sends ? 1 : 0)) << c.link;
    }
    // The four links after T2 send nothing, so T2's request is still the last one. Its ID ends at
    // the "&", without "x=1".
    EXPECT_EQ(trade_of(s.sent.back()), "T2");
    EXPECT_EQ(s.log.count("does not fit its field"), 1);
    EXPECT_EQ(s.log.count("other://thing"), 1);  // an unknown link's parts go to the log
}

TEST(KeepAlive, BatteryRequestAtPageCreationOnAndroidOnly) {
    struct Case {
        PlatformKind kind;
        bool exempt;
        std::vector<std::string> calls;
        std::string log;
    } cases[] = {
        {PlatformKind::Android,
         false,
         {"start_activity android.settings.REQUEST_IGNORE_BATTERY_OPTIMIZATIONS "
          "package:app.package"},
         "배터리 최적화 제외 요청창을 띄웠습니다."},
        {PlatformKind::Android, true, {}, "이미 배터리 최적화에서 제외된 앱입니다."},
        {PlatformKind::Desktop, false, {}, ""},
    };
    for (const Case& c : cases) {
        // The exemption is set in the callback because the request belongs to page creation;
        // setting it on the finished scene would be too late.
        LoginScene s(c.kind, "27", [&](platform::HeadlessEnv& env) {
            env.android.ignoring_battery_optimizations = c.exempt;
        });
        EXPECT_EQ(s.env.android.calls, c.calls);
        if (!c.log.empty()) {
            EXPECT_EQ(s.log.count(c.log), 1);
        }
        s.env.run_for(1);
        EXPECT_EQ(s.env.android.calls.size(), c.calls.size());  // once per page
    }
}

TEST(KeepAlive, EveryLossOfFocusStartsTheServiceByTheRightCall) {
    struct Case {
        int sdk;
        std::string call;  // empty: no device, nothing happens
    } cases[] = {
        {25, "start_service"},
        {26, "start_foreground_service"},
        {0, ""},
    };
    for (const Case& c : cases) {
        // Declared before the scene, which keeps a plain pointer to it, so the bridge is destroyed
        // after the scene.
        platform::SimulatedAndroidBridge bridge(
            platform::AndroidSimulation{c.sdk, true, false, "com.zelmora.baccarat", ""});
        LoginScene s(c.sdk ? PlatformKind::Android : PlatformKind::Desktop, "27",
                     [&](platform::HeadlessEnv& env) { env.context.android = &bridge; });
        // Two rounds of losing and regaining focus must give 2 starts, not 4: only the loss starts
        // the service.
        for (int i = 0; i < 2; ++i) {
            bridge.deliver_focus(false);
            bridge.deliver_focus(true);
        }
        EXPECT_EQ(bridge.services_started(), c.call.empty() ? 0 : 2) << c.sdk;
        EXPECT_EQ(s.log.count("Foreground Service Started."), c.call.empty() ? 0 : 2);
        // SDK 26 is the first to use the foreground call; 25 still takes the plain one.
        const std::string expected_log = c.sdk >= 26 ? "startForegroundService" : "startService";
        EXPECT_EQ(
            s.log.count("android: " + expected_log + " com.zelmora.baccarat.MyForegroundService"),
            c.call.empty() ? 0 : 2);
    }
    // The recording bridge tells the two calls apart too.
    LoginScene s(PlatformKind::Android, "27",
                 [](platform::HeadlessEnv& env) { env.android.sdk = 25; });
    s.env.android.change_focus(false);
    login::ForegroundServiceController::StopPluginService(s.env.android);
    // Only the last two calls are compared, so anything recorded during page creation does not
    // matter.
    EXPECT_EQ(s.env.android.calls.back(), "stop_service com.zelmora.baccarat.MyForegroundService");
    EXPECT_EQ(s.env.android.calls[s.env.android.calls.size() - 2],
              "start_service com.zelmora.baccarat.MyForegroundService");
}
