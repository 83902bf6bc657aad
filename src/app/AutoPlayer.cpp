#include "app/AutoPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "app/ControlChannel.h"
#include "ui/Global.h"

namespace bac::app {

using nlohmann::json;

namespace {

// The pop-ups of "PanelPopupM", topmost first as the manager stacks them.
constexpr std::array<const char*, 6> kPopups = {"Disconnect", "Update",  "NoticeExit",
                                                "OkCancle",   "PopupOK", "Popup"};
constexpr int kTables = 10;
constexpr std::size_t kMaxLabels = 40;
constexpr std::size_t kMaxLabelChars = 48;
// The spots a new bet stakes on, with their names and chips: the main stake is large enough
// that a win on it is a win for the round, and it lies on Player and on Banker in turn (they
// exclude each other); the side spots get small chips.
struct Stake {
    const char* button;
    const char* name;
    int chip;
};
constexpr std::array<Stake, 4> kPlayerSide = {{{"delPPare", "Player pair", 2},
                                               {"delPlayer", "Player", 4},
                                               {"delTie", "Tie", 2},
                                               {"delBPare", "Banker pair", 2}}};
constexpr std::array<Stake, 4> kBankerSide = {{{"delPPare", "Player pair", 2},
                                               {"delBanker", "Banker", 4},
                                               {"delTie", "Tie", 2},
                                               {"delBPare", "Banker pair", 2}}};
// The winner sprites of the table's top bar, with the names the player reads.
constexpr std::array<std::pair<const char*, const char*>, 3> kWinners = {
    {{"spriteWinPlayer", "Player"}, {"spriteWinBanker", "Banker"}, {"spriteTie", "Tie"}}};
// The states at the table a session sets out to see; then the server may close.
constexpr std::array<const char*, 9> kTableStates = {
    "table-betting", "settings-table", "scoreboard", "event",        "deal",
    "result-win",    "result-loss",    "winners",    "table-history"};
// The history panel is opened once this many coups have been played, so that it lists some.
constexpr int kHistoryAfterCoups = 3;
// What the exchange step buys and sells: WIN coins for points, then points back.
constexpr const char* kBuyCoins = "100";
constexpr const char* kSellPoints = "5000";

// The shop's steps, in order (AutoPlayer::shop_step).
enum ShopPhase {
    kShopBuy = 1,      // the cheapest skin the balance affords: its question, then buy
    kShopBought,       // the purchase's answer
    kShopUse,          // the inventory: put the new skin on
    kShopInUse,        // until it shows in use; then back to the lobby
    kShopLobbyDealer,  // the lobby shows its dealer (lobby_step)
    kShopDefault,      // the built-in dealer back on, so that the skin may be minted
    kShopMint,         // mint it: the wallet's QR code and its approval
    kShopNfts,         // the NFT list with the new token: take it back
    kShopBurn,         // the wallet's QR code and its approval; the NFT list is empty
    kShopBack,         // the skin is in the inventory again
    kShopDone,
};
constexpr const char* kGoodsPage = "PanelShop/PanelItem/";
constexpr const char* kInventoryPage = "PanelShop/PanelInventory/";
constexpr const char* kNftPage = "PanelShop/PanelNFT/";

// The state a screen shows, as the screenshots name it.
std::string state_of(const std::string& screen, bool at_table) {
    if (screen == "popup PopupOK")
        return "notice";
    if (screen == "popup NoticeExit")
        return "notice-exit";
    if (screen == "popup OkCancle")
        return "exit-question";
    if (screen == "popup Disconnect")
        return "disconnect";
    if (screen == "popup Update")
        return "update";
    if (screen == "popup Popup")
        return "message";
    if (screen == "settings")
        return at_table ? "settings-table" : "settings-lobby";
    if (screen == "history")
        return "table-history";
    return screen;
}

std::string root_of(const std::string& screen) {
    if (screen == "settings")
        return "PanelSet";
    if (screen == "scoreboard")
        return "PanelRoom/m_PanelScoor";
    if (screen == "history")
        return "PanelRoom/m_PanelHistory";
    if (screen == "exchange")
        return "PanelChange";
    if (screen == "event")
        return "PanelEvent";
    if (screen == "login")
        return "PanelLoginPage";
    if (screen == "qr")
        return "PanelQR";
    if (screen == "lobby")
        return "LobbyList";
    if (screen == "table")
        return "PanelRoom";
    if (screen == "shop")
        return "PanelShop";
    if (screen.rfind("popup ", 0) == 0)
        return "PanelPopupM/" + screen.substr(6);
    return {};
}

std::string entry(int table, const char* child) {
    return fmt::format("LobbyList/gScrollview/gTable/{:02}/{}", table, child);
}

void collect_labels(const json& node, std::vector<std::string>& out) {
    if (!node.value("active", false))
        return;
    if (auto it = node.find("text"); it != node.end() && it->is_string()) {
        std::string t = it->get<std::string>();
        if (t.find_first_not_of(" \t\r\n") != std::string::npos) {
            for (char& c : t)
                if (c == '\n' || c == '\r')
                    c = ' ';
            if (t.size() > kMaxLabelChars) {
                // Cut on a character boundary.
                std::size_t cut = kMaxLabelChars;
                while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
                    --cut;
                t = t.substr(0, cut) + "…";
            }
            if (out.size() < kMaxLabels && (out.empty() || out.back() != t))
                out.push_back(std::move(t));
        }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& c : *it)
            collect_labels(c, out);
}

// The amount a label shows, its digits read as one number ("1,234 BP": 1234); nothing when it
// holds no digit or more than 64 bits take.
std::optional<std::int64_t> amount(const std::string& t) {
    std::int64_t v = 0;
    bool any = false;
    for (char c : t) {
        if (c < '0' || c > '9')
            continue;
        if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return std::nullopt;
        v = v * 10 + (c - '0');
        any = true;
    }
    return any ? std::optional(v) : std::nullopt;
}

// What the balance labels say was won ("+1,000", "-500", "nothing"); "?" when either label
// holds no amount.
std::string balance_change(const std::string& before, const std::string& after) {
    const auto b = amount(before), a = amount(after);
    if (!a || !b)
        return "?";
    if (*a == *b)
        return "nothing";
    return (*a > *b ? "+" : "-") + ui::Global::ConvMoney(*a > *b ? *a - *b : *b - *a);
}

}  // namespace

AutoPlayer::AutoPlayer(ControlChannel& channel, Options options, std::ostream& out)
    : channel_(channel), options_(std::move(options)), out_(out) {}

json AutoPlayer::send(const json& command) {
    auto answer = channel_.handle(command.dump(), now_);
    return answer ? *answer : json{{"ok", false}, {"error", "no answer"}};
}

bool AutoPlayer::active(const std::string& path) {
    const json a = send({{"cmd", "get"}, {"path", path}});
    return a.value("ok", false) && a.value("active", false);
}

std::string AutoPlayer::text(const std::string& path) {
    const json a = send({{"cmd", "get"}, {"path", path}});
    auto it = a.find("text");
    return a.value("ok", false) && it != a.end() && it->is_string() ? it->get<std::string>()
                                                                    : std::string();
}

bool AutoPlayer::tap(const std::string& path) {
    const json a = send({{"cmd", "tap"}, {"path", path}});
    if (a.value("ok", false))
        return true;
    event(fmt::format("tap {} refused: {}", path, a.value("error", std::string("?"))));
    return false;
}

void AutoPlayer::event(const std::string& line) {
    out_ << fmt::format("autoplay {:6.1f}s {}", now_ - start_, line) << '\n';
    out_.flush();
}

std::string AutoPlayer::look() {
    for (const char* p : kPopups)
        if (active(std::string("PanelPopupM/") + p))
            return std::string("popup ") + p;
    for (const char* screen : {"settings", "scoreboard", "history", "exchange", "event", "qr",
                               "shop", "table", "login", "lobby"})
        if (active(root_of(screen)))
            return screen;
    return "none";
}

std::string AutoPlayer::labels_of(const std::string& screen) {
    const std::string root = root_of(screen);
    if (root.empty())
        return {};
    const json a = send({{"cmd", "dump"}, {"path", root}});
    std::vector<std::string> texts;
    if (a.value("ok", false))
        collect_labels(a["node"], texts);
    std::string out;
    for (const auto& t : texts)
        out += (out.empty() ? "" : " | ") + t;
    return out;
}

void AutoPlayer::scoreboard_step() {
    if (!asked_) {
        asked_ = true;
        tap("PanelRoom/m_PanelScoor/delAskBanker");
        next_action_ = now_ + 0.1;  // the blink's first beat: the asked marks are shown
        return;
    }
    capture("scoreboard-ask");
    tap("PanelRoom/m_PanelScoor/delClose");
}

void AutoPlayer::history_step() {
    // Saved as "table-history" when the screen was reported; one line with what it lists.
    const json r = send({{"cmd", "get"}, {"path", "PanelRoom/m_PanelHistory/labelCount"}});
    event(fmt::format("history: {}", r.value("text", std::string("?"))));
    tap("PanelRoom/m_PanelHistory/delClose");
}

bool AutoPlayer::captured(const std::string& state) const {
    return std::find(state_order_.begin(), state_order_.end(), state) != state_order_.end();
}

void AutoPlayer::capture(const std::string& state, bool again) {
    const bool first = !captured(state);
    if (!first && !again)
        return;
    if (first)
        state_order_.push_back(state);
    if (options_.screenshots.empty() || shots_refused_)
        return;
    std::string file;
    for (const auto& [s, f] : state_files_)
        if (s == state)
            file = f;
    if (file.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.screenshots, ec);
        file = (std::filesystem::path(options_.screenshots) /
                fmt::format("{:02}-{}.png", state_files_.size() + 1, state))
                   .string();
        state_files_.emplace_back(state, file);
    }
    const json a = send({{"cmd", "screenshot"}, {"file", file}});
    if (!a.value("ok", false)) {
        // Headless, or a folder that cannot be written: say so once and play on.
        shots_refused_ = true;
        event("no screenshots: " + a.value("error", std::string("?")));
        return;
    }
    ++shots_;
    if (first)
        event("saved " + file);
}

void AutoPlayer::report(const std::string& screen) {
    const bool first_time = std::find(screens_.begin(), screens_.end(), screen) == screens_.end();
    screens_.push_back(screen);
    if (screen == "popup Disconnect" && closing_)
        event("the server closed the connection");
    event(fmt::format("screen {}: {}", screen, labels_of(screen)));
    if (screen == "lobby") {
        // The entries are the lobby's point: one summary of all of them.
        std::string tables;
        int filled = 0;
        for (int t = 1; t <= kTables; ++t) {
            const std::string title = text(entry(t, "labelTitle"));
            if (title.empty())
                continue;
            ++filled;
            tables += fmt::format("{}{} {} {}", tables.empty() ? "" : ", ",
                                  text(entry(t, "labelNum")), title, text(entry(t, "labelMoney")));
        }
        event(fmt::format("lobby lists {} tables: {}", filled, tables));
    }
    if (screen == "qr" && !qr_state_.empty())
        capture(qr_state_);
    else if (screen == "popup Popup" && qr_state_ == "mint-qr")
        capture("minted");
    else if (first_time || screen.rfind("popup ", 0) == 0 || screen == "settings")
        capture(state_of(screen, entered_table_ && active("PanelRoom")));
}

bool AutoPlayer::step(double now) {
    now_ = now;
    if (start_ < 0) {
        start_ = now;
        event(fmt::format("session of {:g} s", options_.seconds));
    }
    if (now - start_ >= options_.seconds || (closing_ && captured("disconnect"))) {
        std::string seen, states;
        for (const auto& s : screens_)
            seen += (seen.empty() ? "" : ", ") + s;
        for (const auto& s : state_order_)
            states += (states.empty() ? "" : ", ") + s;
        event(fmt::format("session over: screens {}; states {}; rounds {}, bets {}", seen, states,
                          rounds_, bets_));
        return false;
    }
    if (!closing_ && entered_table_ &&
        (now - start_ >= options_.seconds - kCloseBefore ||
         std::all_of(kTableStates.begin(), kTableStates.end(),
                     [&](const char* st) { return captured(st); }))) {
        closing_ = true;
        event(kCloseNow);
    }
    if (now < next_look_)
        return true;
    next_look_ = now + kLookEvery;

    if (coup_pending_)
        watch_win();
    const std::string screen = look();
    if (screen == shown_) {
        candidate_.clear();
    } else {
        if (screen != candidate_) {
            candidate_ = screen;
            candidate_since_ = now;
            return true;
        }
        if (now - candidate_since_ < kSettle)
            return true;
        // The lobby is worth reporting once its tables are there (or clearly will not come).
        if (screen == "lobby" && text(entry(kTables, "labelTitle")).empty() &&
            now - candidate_since_ < 5)
            return true;
        shown_ = screen;
        candidate_.clear();
        report(screen);
        next_action_ = std::max(next_action_, now + 0.5);
    }
    if (now < next_action_)
        return true;
    if (shown_ == "login")
        login_step();
    else if (shown_ == "lobby")
        lobby_step();
    else if (shown_ == "shop")
        shop_step();
    else if (shown_ == "table")
        table_step();
    else if (shown_ == "settings")
        tap("PanelSet/delClose");
    else if (shown_ == "scoreboard")
        scoreboard_step();
    else if (shown_ == "history")
        history_step();
    else if (shown_ == "exchange")
        exchange_step();
    else if (shown_ == "event")
        tap("PanelEvent/delClose");
    else if (shown_.rfind("popup ", 0) == 0)
        popup_step(shown_);
    return true;
}

void AutoPlayer::login_step() {
    if (login_attempts_ >= kLoginAttempts)
        return;
    if (!active("PanelLoginPage/delBtnLogin"))
        return;
    ++login_attempts_;
    event(fmt::format("tap Login (attempt {})", login_attempts_));
    tap("PanelLoginPage/delBtnLogin");
    if (login_attempts_ == kLoginAttempts)
        event("last login attempt");
    // The connection, the key exchange and the wallet's answer take a few seconds.
    next_action_ = now_ + 8;
}

void AutoPlayer::popup_step(const std::string& screen) {
    const std::string kind = screen.substr(6);
    const std::string base = "PanelPopupM/" + kind;
    if (kind == "Disconnect" || kind == "PopupOK" || kind == "NoticeExit") {
        // OK: the disconnect pop-up returns to the login page; a notice that would end the
        // program only closes (its Cancel would quit or open the news page).
        tap(base + "/BtnOK");
    } else if (kind == "OkCancle") {
        tap(base + "/BtnCancel");
    } else if (kind == "Popup") {
        // A timed message over the screen: play on beneath it.
        const std::string below = [&] {
            for (const char* s : {"qr", "shop", "table", "login", "lobby"})
                if (active(root_of(s)))
                    return std::string(s);
            return std::string();
        }();
        if (below == "table")
            table_step();
        else if (below == "shop")
            shop_step();
        else if (below == "lobby")
            lobby_step();
        return;
    }
    // An update request stays: a person would have to install the new build.
    next_action_ = now_ + 1;
}

void AutoPlayer::lobby_step() {
    if (entered_table_)
        return;
    if (text(entry(1, "labelTitle")).empty())
        return;  // the table list has not come yet
    ticker_capture("LobbyList", "lobby-ticker");
    if (exchange_stage_ == 2 || exchange_stage_ == 4) {
        exchange_answer();
        return;
    }
    next_action_ = now_ + 1;
    // The lobby's own panels first: the settings, then the exit question.
    if (!captured("settings-lobby")) {
        event("tap settings");
        tap("LobbyList/delSet");
        return;
    }
    if (!captured("exit-question")) {
        event("tap EXIT");
        tap("LobbyList/delExit");
        return;
    }
    if (exchange_stage_ == 0 || exchange_stage_ == 3) {
        if (exchange_stage_ == 0)
            exchange_stage_ = 1;
        event("tap EXCHANGE");
        tap("LobbyList/delExchange");
        return;
    }
    if (shop_phase_ == kShopLobbyDealer) {
        // Back in the lobby with the skin on: its dealer, then the shop again for the mint.
        capture("lobby-dealer");
        event(fmt::format("the lobby's dealer is {} on {}", dealer_shown(),
                          send({{"cmd", "get"}, {"path", "LobbyList"}}).value("sprite", "?")));
        shop_phase(kShopDefault);
    }
    if (shop_phase_ != kShopDone) {
        if (shop_phase_ == 0)
            shop_phase(kShopBuy);
        event("tap SHOP");
        tap("LobbyList/delShop");
        return;
    }
    event("tap table 01");
    if (tap(entry(1, "delBtn")))
        entered_table_ = true;
    next_action_ = now_ + 2;
}

void AutoPlayer::ticker_capture(const std::string& screen_root, const char* state) {
    if (captured(state))
        return;
    for (const char* lane : {"lane1", "lane2"}) {
        const std::string msg = text(screen_root + "/Ticker/" + lane + "/Label");
        if (!msg.empty()) {
            event(fmt::format("ticker: {}", msg));
            capture(state);
            return;
        }
    }
}

void AutoPlayer::exchange_step() {
    next_action_ = now_ + 1;
    const bool selling = exchange_stage_ == 3;
    if (exchange_stage_ != 1 && !selling) {
        tap("PanelChange/delClose");
        return;
    }
    const json toggle = send({{"cmd", "get"}, {"path", "PanelChange/Direction/togle1"}});
    if (toggle.value("on", false) != selling) {
        tap("PanelChange/Direction/togle1");
        return;
    }
    const std::string page = selling ? "PanelChange/m_objwpwin/" : "PanelChange/m_objwinwp/";
    const std::string field = page + (selling ? "POINTinputPoint" : "inputWin");
    send({{"cmd", "type"}, {"path", field}, {"text", selling ? kSellPoints : kBuyCoins}});
    const std::string coins = text(page + (selling ? "POINTlabelWin" : "labelWin"));
    const std::string points = text(page + (selling ? "POINTlabelPoint" : "labelPoint"));
    const std::string gets = text(page + (selling ? "POINTinputWin" : "AfterPoint"));
    capture(selling ? "exchange-points" : "exchange");
    event(selling ? fmt::format("exchange {} BP for {} WIN (coins {}, points {})", text(field),
                                gets, coins, points)
                  : fmt::format("exchange {} WIN for {} BP (coins {}, points {})", text(field),
                                gets, coins, points));
    tap("PanelChange/delChange");
    exchange_stage_ = selling ? 4 : 2;
    exchange_since_ = now_;
}

void AutoPlayer::exchange_answer() {
    const std::string answer =
        active("PanelPopupM/Popup") ? text("PanelPopupM/Popup/LabelMessage") : std::string();
    const bool buying = exchange_stage_ == 2;
    if (answer.empty() || answer.rfind("Welcome", 0) == 0) {
        if (now_ - exchange_since_ > kExchangeWait) {
            event("exchange: no answer; the session goes on");
            exchange_stage_ = 5;
        }
        return;
    }
    std::string line = answer;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    event(fmt::format("exchange answer: {}; the lobby shows {}", line,
                      text("LobbyList/m_labelMoney")));
    const bool done = answer.rfind(buying ? "KVT -> BP" : "BP -> HOLD", 0) == 0;
    exchange_stage_ = buying && done ? 3 : 5;
    // The answer's pop-up closes before the next exchange.
    next_action_ = now_ + 5.5;
}

std::vector<std::string> AutoPlayer::shop_entries(const std::string& page) {
    std::vector<std::string> out;
    const json d = send({{"cmd", "dump"}, {"path", page + "mScrool/gTable"}});
    if (!d.value("ok", false))
        return out;
    for (const auto& e : d["node"].value("children", json::array()))
        if (e.value("active", false))
            out.push_back(e.value("name", ""));
    return out;
}

std::string AutoPlayer::dealer_shown() {
    for (const auto& [figure, name] : {std::pair{"m_objZarel", "Zarel"},
                                       {"m_objquella", "Quella"},
                                       {"m_objBeauty", "Mirvo"},
                                       {"m_objVask", "Oxa"}})
        if (active(std::string("PanelSkin/") + figure))
            return name;
    return "nobody";
}

void AutoPlayer::shop_phase(int phase) {
    shop_phase_ = phase;
    shop_since_ = now_;
}

void AutoPlayer::shop_give_up(const std::string& why) {
    event("shop: " + why + "; on to the tables");
    shop_phase(kShopDone);
    qr_state_.clear();
    for (const char* dlg :
         {"PanelItem/objBuyResultOkDlg/delOk", "PanelItem/objBuyResultFailDlg/delOk",
          "PanelItem/objBuyDlg/delCancel", "PanelInventory/objIsUseDlg/delNo",
          "PanelInventory/objReqQrDlg/delOk", "PanelNFT/objAcquiredDlg/delNo"})
        if (active(std::string("PanelShop/") + dlg))
            tap(std::string("PanelShop/") + dlg);
    tap("PanelShop/m_delCloase");
}

void AutoPlayer::shop_step() {
    next_action_ = now_ + 0.8;
    // A person reads the wallet's answer before going on.
    if (active("PanelPopupM/Popup"))
        return;
    if (shop_phase_ == 0 || shop_phase_ == kShopDone) {
        tap("PanelShop/m_delCloase");
        return;
    }
    if (shop_phase_ != kShopBuy && now_ - shop_since_ > kShopPatience) {
        shop_give_up(fmt::format("no answer in {:g} s", kShopPatience));
        return;
    }
    const std::string item = std::string(kInventoryPage) + "mScrool/gTable/" + shop_item_ + "/";
    switch (shop_phase_) {
        case kShopBuy: {
            if (active(std::string(kGoodsPage) + "objBuyDlg")) {
                event("tap BUY");
                tap(std::string(kGoodsPage) + "objBuyDlg/delBuy");
                shop_phase(kShopBought);
                return;
            }
            // Entries are named by their price.
            const std::string balance = text("LobbyList/m_labelMoney");
            const std::int64_t points = amount(balance).value_or(-1);
            std::string cheapest;
            for (const auto& e : shop_entries(kGoodsPage)) {
                const auto price = amount(e);
                // Eight digits sort as their prices do.
                if (e.size() == 8 && price && *price <= points &&
                    (cheapest.empty() || e < cheapest))
                    cheapest = e;
            }
            if (cheapest.empty()) {
                shop_give_up("no skin on sale for a balance of " + balance);
                return;
            }
            const std::string entry = std::string(kGoodsPage) + "mScrool/gTable/" + cheapest;
            event(fmt::format("shop: {} for {}, the cheapest of {}", text(entry + "/labelName"),
                              text(entry + "/labelPrice"), balance));
            tap(entry);
            capture("shop-buy-question");
            event("shop asks: " + text(std::string(kGoodsPage) + "objBuyDlg/labelBuyDlg1"));
            return;
        }
        case kShopBought:
            if (active(std::string(kGoodsPage) + "objBuyResultFailDlg")) {
                capture("shop-buy-refused");
                shop_give_up("the purchase was refused");
                return;
            }
            if (!active(std::string(kGoodsPage) + "objBuyResultOkDlg"))
                return;
            capture("shop-bought");
            event(fmt::format("shop: bought; balance {}", text("LobbyList/m_labelMoney")));
            tap(std::string(kGoodsPage) + "objBuyResultOkDlg/delOk");
            tap("PanelShop/m_togleInventory");
            shop_phase(kShopUse);
            return;
        case kShopUse: {
            if (active(std::string(kInventoryPage) + "objIsUseDlg")) {
                // A skin of an earlier session is in use: this one replaces it.
                capture("inventory-use-question");
                tap(std::string(kInventoryPage) + "objIsUseDlg/delYes");
                shop_phase(kShopInUse);
                return;
            }
            // The newest owned skin, the last entry that may be minted.
            shop_item_.clear();
            for (const auto& e : shop_entries(kInventoryPage))
                if (active(std::string(kInventoryPage) + "mScrool/gTable/" + e + "/delCreateNFT"))
                    shop_item_ = e;
            if (shop_item_.empty())
                return;  // the inventory list has not come yet
            capture("inventory");
            event("inventory: " + labels_of("shop"));
            event("tap USE on item " + shop_item_);
            tap(std::string(kInventoryPage) + "mScrool/gTable/" + shop_item_ + "/delBtnUse");
            if (!active(std::string(kInventoryPage) + "objIsUseDlg"))
                shop_phase(kShopInUse);
            return;
        }
        case kShopInUse:
            if (!active(item + "delBtnInUse"))
                return;
            capture("inventory-in-use");
            event(fmt::format("item {} in use, {} left", shop_item_, text(item + "labelTime")));
            shop_phase(kShopLobbyDealer);
            tap("PanelShop/m_delCloase");
            return;
        case kShopDefault:
            if (!active("PanelShop/PanelInventory")) {
                tap("PanelShop/m_togleInventory");
                return;
            }
            if (active(item + "delBtnInUse")) {
                if (active(std::string(kInventoryPage) + "mScrool/gTable/01/delBtnUse")) {
                    event("tap USE on the built-in dealer");
                    tap(std::string(kInventoryPage) + "mScrool/gTable/01/delBtnUse");
                }
                return;
            }
            if (!active(item + "delCreateNFT"))
                return;
            event("tap MINT NFT on item " + shop_item_);
            tap(item + "delCreateNFT");
            capture("mint-requested");
            qr_state_ = "mint-qr";
            shop_phase(kShopMint);
            return;
        case kShopMint:
            if (active(std::string(kInventoryPage) + "objReqQrDlg"))
                return;  // the server's answer has not come
            if (active(item + "delBtnUse") || active(item + "delCreateNFT")) {
                shop_give_up("the mint was refused or not approved");
                return;
            }
            if (!shop_entries(kInventoryPage).empty() &&
                shop_entries(kInventoryPage).back() == shop_item_)
                return;  // the inventory without the minted skin has not come
            qr_state_.clear();
            event("minted item " + shop_item_);
            tap("PanelShop/m_togleNFT");
            shop_phase(kShopNfts);
            return;
        case kShopNfts: {
            if (active(std::string(kNftPage) + "objAcquiredDlg")) {
                tap(std::string(kNftPage) + "objAcquiredDlg/delYes");
                qr_state_ = "burn-qr";
                shop_phase(kShopBurn);
                return;
            }
            const auto nfts = shop_entries(kNftPage);
            if (nfts.empty())
                return;
            capture("nfts");
            event("NFT list: " + labels_of("shop"));
            tap(std::string(kNftPage) + "mScrool/gTable/" + nfts.back() + "/delAcquired");
            capture("take-back-question");
            return;
        }
        case kShopBurn:
            if (!active(std::string(kNftPage) + "objZeroNFT"))
                return;
            qr_state_.clear();
            capture("nft-none");
            tap("PanelShop/m_togleInventory");
            shop_phase(kShopBack);
            return;
        case kShopBack:
            if (!active(item + "delCreateNFT"))
                return;
            capture("inventory-back");
            event(
                fmt::format("taken back: item {} is in the inventory again, {}", shop_item_,
                            text(item + "labelTime").empty() ? "owned" : text(item + "labelTime")));
            shop_phase(kShopDone);
            next_action_ = now_ + 1.5;
            return;
        default:
            return;
    }
}

void AutoPlayer::table_step() {
    ticker_capture("PanelRoom", "table-ticker");
    const bool open = active("PanelRoom/m_BetZoneObj");
    if (coup_pending_)
        coup_step();
    if (open && !betting_open_) {
        if (coup_pending_) {
            // A new round before the win settled: report the coup as it stands.
            coup_step(true);
        }
        ++rounds_;
        event(fmt::format("round {}: betting open, balance {}", rounds_,
                          text("PanelRoom/roomTop/labelMyCurrentMoney")));
        betting_open_ = true;
        round_bets_ = 0;
        balance_before_ = text("PanelRoom/roomTop/labelMyCurrentMoney");
        // A moment to look at the table before the chips.
        next_action_ = now_ + 1;
        return;
    }
    if (!open && betting_open_) {
        betting_open_ = false;
        event(fmt::format("round {}: betting closed, stakes {}", rounds_,
                          text("PanelRoom/roomTop/labelSaveBetMoney")));
        coup_pending_ = true;
        winner_since_ = -1;
        won_ = false;
        win_text_.clear();
        points_.clear();
        point_changes_ = 0;
        points_since_ = -1;
        return;
    }
    if (open)
        betting_step();
}

void AutoPlayer::deal_step() {
    std::string points;
    for (const char* label : {"labelPlayerSub", "labelBankerSub"}) {
        const std::string path = std::string("PanelRoom/roomTop/") + label;
        points += (active(path) ? text(path) : std::string("-")) + "/";
    }
    if (points != points_) {
        points_ = points;
        ++point_changes_;
        points_since_ = now_;
        return;
    }
    // Half a second after a hand point, once both hands show theirs: the picture of the deal
    // so far, taken again until the result shows, so that it ends with every card turned.
    if (points_since_ < 0 || now_ - points_since_ < 0.5 || points.find('-') != std::string::npos)
        return;
    points_since_ = -1;
    // The points change once per hand and again per third card: four changes, three cards each.
    if (point_changes_ >= 4)
        capture("deal-three-cards-each", true);
    else if (!captured("deal-three-cards-each"))
        capture("deal", !captured("result-win") && !captured("result-loss"));
}

// The win label shows for a second once the server has settled, which may come before the last
// card is turned and under a pop-up: it is looked for at every look from the end of the betting
// on. Its picture waits for the punch of its scale to settle (half a second of its one).
void AutoPlayer::watch_win() {
    if (!active("PanelRoom/LabelResultMoney/labelWin"))
        return;
    if (!won_) {
        won_ = true;
        win_since_ = now_;
        win_text_ = text("PanelRoom/LabelResultMoney/labelWin");
    } else if (now_ - win_since_ >= 0.45 && !active("PanelPopupM/Popup")) {
        // (A timed message over the table hides it: the picture waits for another win.)
        capture("result-win");
    }
}

void AutoPlayer::coup_step(bool now_or_never) {
    std::string winners;
    for (const auto& [sprite, name] : kWinners)
        if (active(std::string("PanelRoom/roomTop/") + sprite))
            winners += (winners.empty() ? "" : " and ") + std::string(name);
    if (!now_or_never) {
        if (winner_since_ < 0 && winners.empty()) {
            deal_step();
            return;
        }
        if (winner_since_ < 0)
            winner_since_ = now_;
        // Without the win label by then the coup was lost.
        if (!won_ && now_ - winner_since_ >= 2.5) {
            capture("result-loss");
        }
        if (active("PanelRoom/m_ResultUserList"))
            capture("winners");
        if (now_ - winner_since_ < kWinSettle)
            return;
    }
    coup_pending_ = false;
    auto point = [&](const char* label) {
        const std::string path = std::string("PanelRoom/roomTop/") + label;
        const std::string t = active(path) ? text(path) : std::string();
        return t.empty() ? std::string("?") : t;
    };
    const std::string balance = text("PanelRoom/roomTop/labelMyCurrentMoney");
    std::string won = won_ ? win_text_ : std::string();
    if (won.empty() && active("PanelRoom/LabelResultMoney/labelWin"))
        won = text("PanelRoom/LabelResultMoney/labelWin");
    else if (won.empty() && active("PanelRoom/LabelResultMoney/labelLose"))
        won = text("PanelRoom/LabelResultMoney/labelLose");
    if (won.empty())
        won = balance_change(balance_before_, balance);
    event(fmt::format("round {}: dealt Player {}, Banker {}, {} wins; won {}, balance {} -> {}",
                      rounds_, point("labelPlayerSub"), point("labelBankerSub"),
                      winners.empty() ? "nobody shown" : winners, won, balance_before_, balance));
}

void AutoPlayer::betting_step() {
    if (rebet_next_ && round_bets_ == 0) {
        rebet_next_ = false;
        const json r = send({{"cmd", "get"}, {"path", "PanelRoom/delRebet"}});
        if (r.value("enabled", false) && tap("PanelRoom/delRebet")) {
            ++bets_;
            round_bets_ = kPlayerSide.size();
            last_bet_ = now_;
            event("Rebet");
            next_action_ = now_ + 0.5;
            return;
        }
        event("Rebet not offered: a new bet");
    }
    const auto& stakes = new_bets_ % 2 == 0 ? kPlayerSide : kBankerSide;
    if (round_bets_ < stakes.size()) {
        const auto& [button, name, wanted] = stakes[round_bets_++];
        if (round_bets_ == stakes.size())
            ++new_bets_;
        // The stake's chip, else the first one the table allows. A chip toggle flips on a
        // tap, so a picked one is left alone.
        auto chip_state = [&](int i) {
            return send({{"cmd", "get"}, {"path", fmt::format("PanelRoom/delChip{}", i)}});
        };
        auto pick = [&](int i) {
            const json c = chip_state(i);
            if (!c.value("enabled", false))
                return false;
            return c.value("on", false) || tap(fmt::format("PanelRoom/delChip{}", i));
        };
        int chip = pick(wanted) ? wanted : 0;
        for (int i = 1; i <= 5 && chip == 0; ++i)
            if (pick(i))
                chip = i;
        if (chip == 0) {
            event("no chip can be picked");
            return;
        }
        next_action_ = now_ + 0.5;
        if (!tap(std::string("PanelRoom/m_BetZoneObj/") + button))
            return;
        ++bets_;
        last_bet_ = now_;
        rebet_next_ = true;
        event(fmt::format("bet chip {} on {}", chip, name));
        return;
    }
    // The stakes on the table, then the panels the table opens.
    if (now_ - last_bet_ < 1)
        return;
    capture("table-betting");
    next_action_ = now_ + 0.5;
    if (!captured("settings-table")) {
        event("tap SET");
        tap("PanelRoom/delBtnSet");
    } else if (!captured("scoreboard")) {
        event("tap SCORE");
        tap("PanelRoom/delBtnScoor");
    } else if (!captured("event")) {
        event("tap EVENT");
        tap("PanelRoom/delEventDlg");
    } else if (!captured("table-history") && rounds_ > kHistoryAfterCoups) {
        event("tap HISTORY");
        tap("PanelRoom/delBtnHistory");
    }
}

}  // namespace bac::app
