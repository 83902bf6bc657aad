// The exchange panel of the shipped scene, opened by the lobby's EXCHANGE button: the typing
// caps and previews, the checks of the EXCHANGE button with their pop-ups, and the requests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/Pointer.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "shop/PanelChange.h"
#include "support/ClientScene.h"
#include "ui/PopupBase.h"

namespace bac {
namespace {

using Bytes = std::vector<std::uint8_t>;
using shop::PanelChange;

constexpr const char* kPanel = "PanelChange";
// The m_objwinwp page spends coins and previews points; the m_objwpwin page goes the other way. On
// the second page POINTinputPoint is what the player types, and POINTinputWin only displays the
// result.
constexpr const char* kCoinAmount = "PanelChange/m_objwinwp/inputWin";
constexpr const char* kCoinPreview = "PanelChange/m_objwinwp/AfterPoint";
constexpr const char* kPointAmount = "PanelChange/m_objwpwin/POINTinputPoint";
constexpr const char* kPointPreview = "PanelChange/m_objwpwin/POINTinputWin";

// The lobby scene with the exchange panel opened by its button. The balances are set before the
// tap because the panel reads them when it opens. The send hook is put in afterwards, so sent
// holds only frames from that point on. The hook captures this, so an Exchange must stay where it
// was built while its panel can still send.
struct Exchange : test::ClientScene {
    std::vector<Bytes> sent;

    Exchange(std::int64_t coins, std::int64_t points, bool points_page = false) {
        game->m_MyInfo.fMyCurrentCoin = coins;
        game->m_MyInfo.fMyCurrentGameMoney = points;
        game->m_MyInfo.fChangeRate = 1;
        env.at("LobbyList").set_active(true);
        tap("LobbyList/delExchange");
        panel().host.send = [this](std::span<const std::uint8_t> b) {
            sent.emplace_back(b.begin(), b.end());
            return true;
        };
        if (points_page)
            tap("PanelChange/Direction/togle1");
    }
    PanelChange& panel() { return *env.at(kPanel).get<PanelChange>(); }
    // A failed ASSERT leaves only this helper, skipping the frame; the calling test goes on.
    void tap(const std::string& path) {
        ASSERT_TRUE(platform::Pointer::tap(env.at(path))) << path;
        env.step(1.0 / 60);
    }
    // Sets the whole text at once, replacing what was there, rather than key by key.
    void type(const std::string& path, const std::string& text) {
        env.at(path).get<platform::TextInput>()->set_text(text);
    }
    // Reads the node through the panel's own text_of, so one helper serves the labels and the
    // amount fields alike.
    std::string text(const std::string& path) {
        return PanelChange::text_of(platform::Ref<platform::Node>(&env.at(path)));
    }
    bool open() { return env.at(kPanel).active_self(); }
    // The timed pop-up's text and lifetime, when it is up.
    std::optional<std::pair<std::string, float>> popup() {
        platform::Node& p = env.at("PanelPopupM/Popup");
        if (!p.active_self())
            return std::nullopt;
        return std::pair{p.get<ui::PopupBase>()->GetMessage(), p.get<ui::PopupBase>()->lifeTime};
    }
};

TEST(Exchange, TheButtonShowsThePanelWithTheBalancesOfTheDirection) {
    Exchange x(1500, 2500);
    EXPECT_TRUE(x.open());
    EXPECT_TRUE(x.env.at("PanelChange/m_objwinwp").active_self());
    EXPECT_FALSE(x.env.at("PanelChange/m_objwpwin").active_self());
    EXPECT_EQ(x.text("PanelChange/m_objwinwp/labelWin"), "1500");
    EXPECT_EQ(x.text("PanelChange/m_objwinwp/labelPoint"), "2500");
    EXPECT_EQ(x.text(kCoinAmount), "0");
    // Turning the direction swaps the visible page. Both pages show the same two balances, 1500
    // coins and 2500 points.
    x.tap("PanelChange/Direction/togle1");
    EXPECT_FALSE(x.env.at("PanelChange/m_objwinwp").active_self());
    EXPECT_TRUE(x.env.at("PanelChange/m_objwpwin").active_self());
    EXPECT_EQ(x.text("PanelChange/m_objwpwin/POINTlabelWin"), "1500");
    EXPECT_EQ(x.text("PanelChange/m_objwpwin/POINTlabelPoint"), "2500");
    // Closing and opening again reads the balances anew, on the page of the toggle.
    x.type(kPointAmount, "700");
    x.tap("PanelChange/delClose");
    EXPECT_FALSE(x.open());
    // Changed while the panel is closed, so the 900 below can only come from reading the balance
    // again on opening. The 700 typed before is gone too.
    x.game->m_MyInfo.fMyCurrentGameMoney = 900;
    x.tap("LobbyList/delExchange");
    EXPECT_EQ(x.text("PanelChange/m_objwpwin/POINTlabelPoint"), "900");
    EXPECT_EQ(x.text(kPointAmount), "0");
}

// What the player types or presses, and what the amount field and the preview then hold.
TEST(Exchange, TypingAndButtonsAreCappedAndPreviewed) {
    struct Case {
        const char* what;
        bool points_page;
        std::int64_t balance;            // of what the page spends
        std::vector<std::string> steps;  // "=TEXT" types, else the button's name
        const char* amount;
        const char* preview;
    };
    // At rate 1 a coin previews as 100 points, and points are divided by 100: 300 coins give
    // 30000, 110 points give 1.1. An amount above the balance is cut down to it, so 1501 of 1500
    // becomes 1500 and two presses of +1000 also stop there. Nothing raises a negative. Text the
    // preview cannot read, such as "3a0" or "1 0", stays in the field while the preview keeps its
    // last value. The same happens with 3000000000, which is above the 32-bit maximum of
    // 2147483647.
    const Case cases[] = {
        {"typed within the balance", false, 1500, {"=300"}, "300", "30000"},
        {"typed above the balance", false, 1500, {"=1501"}, "1500", "150000"},
        {"all of the balance", false, 1500, {"=1500"}, "1500", "150000"},
        {"three presses of +100",
         false,
         1500,
         {"delBtn100", "delBtn100", "delBtn100"},
         "300",
         "30000"},
        {"each button",
         false,
         20000,
         {"delBtn10", "delBtn1000", "delBtn10000"},
         "11010",
         "1101000"},
        {"X clears", false, 1500, {"=300", "delBtnX"}, "0", "0"},
        {"buttons stop at the balance",
         false,
         1500,
         {"delBtn1000", "delBtn1000"},
         "1500",
         "150000"},
        {"a typed negative", false, 1500, {"=-5"}, "-5", "-500"},
        {"letters leave the preview", false, 1500, {"=300", "=3a0"}, "3a0", "30000"},
        {"spaces between digits", false, 1500, {"=300", "=1 0"}, "1 0", "30000"},
        {"beyond 32 bits", false, 5000000000, {"=300", "=3000000000"}, "3000000000", "30000"},
        {"a button on letters", false, 1500, {"=abc", "delBtn100"}, "abc", "0"},
        {"max within the limit", false, 1500, {"delMax"}, "1500", "150000"},
        {"max above the limit", false, 1500000000, {"delMax"}, "1000000000", "100000000000"},
        {"max beyond 32 bits", false, 5000000000, {"delMax"}, "5000000000", "0"},
        {"points typed", true, 2500, {"=300"}, "300", "3"},
        {"points above the balance", true, 2500, {"=3000"}, "2500", "25"},
        {"points by buttons", true, 2500, {"delBtn100", "delBtn10"}, "110", "1.1"},
        {"points max", true, 250, {"delMax"}, "250", "2.5"},
        {"points max above the limit", true, 1500000000, {"delMax"}, "1000000000", "10000000"},
        {"points cleared", true, 250, {"delBtn100", "delBtnX"}, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the side the page spends gets the balance; the other is 0. Each case has a fresh
        // scene, so a preview left unchanged can only come from that case's own steps.
        Exchange x(c.points_page ? 0 : c.balance, c.points_page ? c.balance : 0, c.points_page);
        for (const std::string& step : c.steps) {
            // Looks at the first character, so a step must not be an empty string.
            if (step.front() == '=')
                x.type(c.points_page ? kPointAmount : kCoinAmount, step.substr(1));
            else
                x.tap(std::string("PanelChange/Buttons/") + step);
        }
        EXPECT_EQ(x.text(c.points_page ? kPointAmount : kCoinAmount), c.amount);
        EXPECT_EQ(x.text(c.points_page ? kPointPreview : kCoinPreview), c.preview);
        // Typing and the amount buttons never send; that is left to delChange.
        EXPECT_TRUE(x.sent.empty());
    }
}

// The EXCHANGE button's checks, in their order. The amount is typed while the balance allowed
// it; the balance at the press is the case's (it may have moved since).
TEST(Exchange, TheExchangeButtonChecksThenAsksOrSaysWhyNot) {
    // A case ends in a request or in a pop-up, never both: request is nullopt where nothing may be
    // sent, and popup is null where the request goes out.
    struct Case {
        const char* what;
        bool points_page;
        std::int64_t balance;
        const char* typed;
        std::optional<Bytes> request;
        const char* popup;  // nullptr: none
        float seconds;
    };
    // Builds the expected frame of the coins page with the same encoder the protocol records use,
    // so the comparison covers every byte, not just the two amounts.
    auto buy = [](std::int64_t in, std::int64_t out) {
        PTPOINTBUY r;
        r.nAmountIn = in;
        r.nAmountOut = out;
        return CMarshal::getByteFromObject(r);
    };
    // The points page asks with a different record, PTTOKENGAIN.
    auto gain = [](std::int64_t in, std::int64_t out) {
        PTTOKENGAIN r;
        r.nAmountIn = in;
        r.nAmountOut = out;
        return CMarshal::getByteFromObject(r);
    };
    // An empty balance is reported first, for 3 seconds, whatever was typed; the other refusals
    // stay for 5. Spaces are dropped here, so " 1 5 0 0 " asks for 1500, although the preview does
    // not accept them. The balance is compared in single precision: 123456789 lies between floats
    // that are 8 apart and becomes 123456792, which is the limit shown when 123456800 is refused.
    // "00" and "-5" are turned away as too small. "99999999999999999999" exceeds the 64-bit
    // maximum and is treated like letters.
    const Case cases[] = {
        {"coins, all of them", false, 1500, "1500", buy(1500, 150000), nullptr, 0},
        {"coins, spaces between digits", false, 1500, " 1 5 0 0 ", buy(1500, 150000), nullptr, 0},
        {"coins, one more than there are", false, 1500, "1501", std::nullopt,
         "1500 이하로 입력하세요.", 5},
        {"coins, a big balance in single precision", false, 123456789, "123456800", std::nullopt,
         "123456792 이하로 입력하세요.", 5},
        {"coins, 00", false, 1500, "00", std::nullopt, "0 이상 입력하세요.", 5},
        {"coins, -5", false, 1500, "-5", std::nullopt, "0 이상 입력하세요.", 5},
        {"coins, letters", false, 1500, "12a", std::nullopt, "잘못된 값을 입력하셨습니다.", 5},
        {"coins, beyond 64 bits", false, 1500, "99999999999999999999", std::nullopt,
         "잘못된 값을 입력하셨습니다.", 5},
        {"coins, none at all", false, 0, "10", std::nullopt,
         "WIN 코인이 없습니다.\r\nZelmora에서 구입해주세요.", 3},
        {"points, two", true, 2, "2", gain(200000000, 200000), nullptr, 0},
        {"points, more than there are", true, 100, "200", std::nullopt, "100 이하로 입력하세요.",
         5},
        {"points, none at all", true, 0, "5", std::nullopt, "WP 머니가 없습니다.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Large enough that no typed amount is cut on entry. With the case's own 1500 in place,
        // "1501" would already have become "1500" and the check at the button would never see it.
        const std::int64_t roomy = 1000000000;
        Exchange x(roomy, roomy, c.points_page);
        x.type(c.points_page ? kPointAmount : kCoinAmount, c.typed);
        (c.points_page ? x.game->m_MyInfo.fMyCurrentGameMoney : x.game->m_MyInfo.fMyCurrentCoin) =
            c.balance;
        // The balance has dropped to the case's value since the typing, so the button has to look
        // at the current one.
        x.tap("PanelChange/delChange");
        if (c.request) {
            // ASSERT, because sent[0] is read next and must exist.
            ASSERT_EQ(x.sent.size(), 1u);
            EXPECT_EQ(x.sent[0], *c.request);
        } else {
            EXPECT_TRUE(x.sent.empty());
        }
        const auto shown = x.popup();
        // Has to stop the test on a mismatch: below, shown is dereferenced whenever the case names
        // a pop-up.
        ASSERT_EQ(shown.has_value(), c.popup != nullptr);
        if (c.popup) {
            EXPECT_EQ(shown->first, c.popup);
            EXPECT_EQ(shown->second, c.seconds);
        }
        EXPECT_FALSE(x.open()) << "the panel closes once it has asked or said why not";
    }
    // Nothing but "0": nothing happens and the panel stays.
    Exchange x(1500, 1500);
    // A newly opened panel holds exactly "0", which the button ignores silently. That differs from
    // "00" above, which brings a pop-up and closes the panel.
    x.tap("PanelChange/delChange");
    EXPECT_TRUE(x.open());
    EXPECT_TRUE(x.sent.empty());
    EXPECT_FALSE(x.popup());
    // No coins: the page is reset as well.
    Exchange none(1500, 1500);
    none.type(kCoinAmount, "700");
    // The 700 was typed while there were coins, so the zeros below show that the press cleared the
    // field and read the balance again.
    none.game->m_MyInfo.fMyCurrentCoin = 0;
    none.tap("PanelChange/delChange");
    EXPECT_EQ(none.text(kCoinAmount), "0");
    EXPECT_EQ(none.text("PanelChange/m_objwinwp/labelWin"), "0");
}

TEST(Exchange, TheRateOfTheLoginScalesWhatIsAskedFor) {
    Exchange x(1500, 1500);
    // Set after the panel was opened with rate 1, so the request proves that the rate is not fixed
    // at opening.
    x.game->m_MyInfo.fChangeRate = 3;
    x.type(kCoinAmount, "10");
    x.tap("PanelChange/delChange");
    PTPOINTBUY r;
    r.nAmountIn = 10;
    // Amount times rate times 100: 10 coins at rate 3 ask for 3000 points.
    r.nAmountOut = 10 * 3 * 100;
    ASSERT_EQ(x.sent.size(), 1u);
    EXPECT_EQ(x.sent[0], CMarshal::getByteFromObject(r));
}

}  // namespace
}  // namespace bac
