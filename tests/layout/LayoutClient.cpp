/*
 * Drives the whole client without a display or a server: a hidden software-rendered window draws
 * the scene, canned HTTP answers feed the version and the notices, and packets are pushed into an
 * in-memory socket while a test clock is stepped by hand. On top of that, client_states() lists
 * one scripted session as named states. Each state's step taps controls, serves packets and lets
 * time run, starting from the screen the state before it left, so the list has to be entered in
 * order on one LayoutClient. The player's balance and stakes pass from step to step through shared
 * pointers held by the lambdas.
 */
#include "LayoutClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "../transport/Frames.h"
#include "app/ClientScene.h"
#include "app/KeyboardPlay.h"
#include "core/BBacaraGame.h"
#include "login/WalletLinkData.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/TextInput.h"
#include "platform/sdl/InputRouter.h"
#include "platform/sdl/SceneRenderer.h"
#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "support/ServerTexts.h"
#include "support/SourcePath.h"
#include "transport/DataManager.h"
#include "ui/PopupMamager.h"

namespace bac::test::layout {

namespace {

// No display and no sound device here; the software renderer draws the same everywhere.
const bool kDrivers = [] {
    // The last argument 0 keeps a driver already set in the environment, so a run can still choose
    // a real one. This happens while the file's globals are initialised, before a constructor here
    // opens a window.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

// The constructor both registers its HTTP answers under this origin and gives it to the client as
// the feed setting; the two must agree or the client asks for something that has no answer.
constexpr const char* kFeed = "http://feed.test";
// The one table the session sits at. Packets about play carry this number, and the lobby row
// tapped to enter, "01", belongs to it.
constexpr int kTable = 1;

// The number has to stay equal to the platform version set in the constructor; otherwise the
// session would not begin with the two notices as the first state expects.
std::string version_doc() {
    return "<?xml version=\"1.0\"?>\n<VERSION><GOOGLE>27</GOOGLE></VERSION>\n";
}

// A shoe well into its rounds: long streaks, ties, pairs and choppy stretches, so that every
// road fills its columns. The text holds what fits the wire's 200 bytes.
std::string scoreboard(int rounds, unsigned seed) {
    // The result depends on the two arguments alone, so a seed gives the same roads, and the same
    // overlaps if there are any, on each run.
    std::string s;
    unsigned x = seed;
    int streak = 0, side = 0;
    for (int i = 0; i < rounds; ++i) {
        // A linear congruential step in unsigned arithmetic, where overflow wraps by definition.
        // With seed 1, x becomes 1103527590 and r is 16838 % 100 = 38: an even value, so a Player
        // streak of 1 + 38 % 5 = 4 rounds starts.
        x = x * 1103515245u + 12345u;
        const unsigned r = (x >> 16) % 100;
        // A new side is drawn only when the streak has run out. The draw may give the same side
        // again, so a run on the board can be longer than the five rounds of one streak; a tie
        // lasts one round per draw.
        if (streak == 0) {
            side = r < 10 ? 1 : (r % 2 == 0 ? 0 : 2);  // 0 Player, 1 Tie, 2 Banker
            streak = side == 1 ? 1 : 1 + int(r % 5);
        }
        --streak;
        // Taken from other bits of x than r, so that pairs vary within a streak while the side
        // stays.
        const int pair = (x >> 24) % 4;  // none, Banker pair, Player pair, both
        // Packs side and pair into 1 to 12: a plain Player win is 1, a Tie without pairs 5, a
        // Banker win with both pairs 1 + 2 * 4 + 3 = 12. The first round of seed 1 has pair 65 % 4
        // = 1 and so gives "2|".
        const int code = 1 + side * 4 + pair;
        const std::string item = std::to_string(code) + "|";
        // Stops before an entry that would not fit whole, so the text never ends in half a code.
        // Ninety entries of two or three bytes can pass the limit, and the board then holds fewer
        // rounds than asked for.
        if (s.size() + item.size() > std::size_t(bp::DEF_TABLE_SCOREBOARD_MAX))
            break;
        s += item;
    }
    return s;
}

// Rank in the high four bits, suit in the low four: card(13, 3) is 13 * 16 + 3 = 211. Ranks start
// at 1, so no card is 0, and the deals below use 0 for a third card that was not drawn.
int card(int rank, int suit) {
    return rank << 4 | suit;
}

// The shop's three skins, the inventory (Mirvo in use, Oxa owned) and two NFTs, with names
// that fill their fields.
PTSHOP_INFO_RESULT catalogue() {
    // The count in the packet is also the next free index: each pass fills items[count] and raises
    // it, so the two cannot drift apart. The same pattern fills the inventory and the NFT list.
    PTSHOP_INFO_RESULT r;
    const std::tuple<int, int, const char*, int> goods[] = {
        {1100, 10000, "Mirvo", 7}, {1101, 50000, "Quella", 15}, {1102, 100000, "Oxa", 30}};
    for (const auto& [id, price, name, days] : goods) {
        auto& g = r.items[std::size_t(r.nGoodsCount++)];
        g.nItemID = id;
        g.nItemPrice = price;
        g.szItemName = text_field<bp::DEF_SHOP_GOODSNAME_MAX>(name);
        g.nDays = days;
    }
    return r;
}

// Expiry times are offsets from the caller's clock, so the remaining time shown is the same on
// whatever day the test runs. The first item is one minute short of seven days, which gives the
// largest hour and minute figures; the second has 29 days and one hour.
PTSHOP_INVEN_LIST_RESULT inventory(int64_t now) {
    PTSHOP_INVEN_LIST_RESULT r;
    // The first number of an entry is its inventory index, and the session later taps the row
    // named 102, so a change here must be followed in the paths of client_states().
    const std::tuple<int64_t, int, const char*, int, int64_t> items[] = {
        {101, 1100, "Mirvo", 10, now + 6 * 86400 + 23 * 3600 + 59 * 60},
        {102, 1102, "Oxa", 0, now + 29 * 86400 + 3600}};
    for (const auto& [index, id, name, state, expiry] : items) {
        auto& i = r.items[std::size_t(r.nCount++)];
        i.nInven_Index = index;
        i.nItemID = id;
        i.szItemName = text_field<bp::DEF_SHOP_GOODSNAME_MAX>(name);
        i.nState = state;
        i.nExpireTime = expiry;
    }
    return r;
}

// Both entries carry the same name and differ in item and token number. Item 1101 is also in the
// shop's catalogue, 1009 is not.
PTNFT_LIST_RESULT nfts() {
    PTNFT_LIST_RESULT r;
    const std::pair<int, int64_t> held[] = {{1101, 9001}, {1009, 9002}};
    for (const auto& [id, token] : held) {
        auto& n = r.items[std::size_t(r.nNFTCount++)];
        n.nItemID = id;
        n.szItemName = text_field<bp::DEF_NFT_NAME_MAX>("Quella");
        n.nTokenID = token;
    }
    return r;
}

}  // namespace

// The order matters: the window opens on the still empty scene, the HTTP answers and settings are
// in place before time first moves, and component types are registered before the scene that uses
// them is loaded. The hooks set here capture `this`, so the object must stay at its address for
// its whole life.
LayoutClient::LayoutClient() {
    env.platform.version = "27";
    std::string error;
    window = platform::sdl::Window::open(
        env.scene, platform::sdl::WindowOptions{.software = true, .hidden = true}, error);
    if (!window)
        throw std::runtime_error(error);
    // check_frame() works on the record of what was drawn, so recording is switched on before the
    // first frame.
    window->renderer().record_layout(true);
    // Uses the client's own stacking list, so that what covers what in the test is decided as in
    // the program.
    window->renderer().set_stacking(
        {bac::app::kClientStacking.begin(), bac::app::kClientStacking.end()});
    env.http.respond_ok(std::string(kFeed) + "/version", version_doc());
    // Two notices of different kinds, 0 and 2, each long enough to need several lines and with
    // Korean after the "/". The first two states expect them as PopupOK and NoticeExit.
    env.http.respond_ok(
        std::string(kFeed) + "/notice",
        notice_doc({{0,
                     "Welcome to the tables of the reference server. Maintenance is planned "
                     "for Sunday from 02:00 to 04:00 (UTC), when every table closes after its "
                     "round./매주 일요일 새벽 점검이 있습니다. 점검 중에는 게임에 접속할 수 "
                     "없습니다."},
                    {2,
                     "This build is no longer served by the game server. Please install the "
                     "current build from the store page before you play again./새 버전을 "
                     "설치해 주세요."}}));
    app::register_client_components(env.registry);
    if (auto err =
            app::load_client_scene(env.registry, env.scene, bac::test::source_path("assets/scene")))
        throw std::runtime_error(*err);
    auto& links = login::WalletLinkData::Inst(env.scene);
    links.settings.feed_origin = kFeed;
    links.settings.download_origin = "http://download.test";
    links.settings.website_origin = "http://site.test";
    links.settings.wallet = {"http://wallet.test", "http://qrwallet.test", "http://store.test"};
    // Called when the client connects. The caller owns the socket; `ws` only borrows it so that
    // the test can play the server's side. Until Login is tapped `ws` is not set by this, which
    // serve() and the "qr" state check.
    env.context.websocket = [this](const std::string& url) {
        auto m = std::make_unique<platform::MemoryWebSocket>(url);
        ws = m.get();
        return m;
    };
    game = core::BBacaraGame::Inst(env.scene);
    if (!game)
        throw std::runtime_error("the scene has no game controller");
    game->set_transport(&sock);
    // Lets the loop pump the transport as it steps; without it a packet given to the socket would
    // not reach the game when env.step() runs.
    env.loop.network_hook = [this] { sock.update(); };
    // One step of a sixtieth of a second starts the loaded scene before the first state is
    // entered.
    env.step(1.0 / 60);
}

LayoutClient::~LayoutClient() {
    // The connection goes before the objects its handlers reach.
    sock.set_socket(nullptr);
    // The window draws env.scene, so it is closed here, while the scene still exists, and not left
    // to the order in which the members are destroyed.
    window.reset();
}

// Plays the server: wraps one packet body in a frame, puts it on the socket and runs a single step
// so that the client handles it before the next call. Throws if no connection was ever made.
// Packets served in a row are therefore handled one by one, each a sixtieth of a second apart.
void LayoutClient::serve(std::span<const uint8_t> body) {
    if (!ws)
        throw std::runtime_error("no connection to serve on");
    ws->receive(bac::test::frame({Bytes(body.begin(), body.end())}));
    env.step(1.0 / 60);
}

void LayoutClient::frames(double seconds) {
    env.run_for(seconds);
}

// Time is not advanced here: the frame shows the scene at the clock's present moment, so drawing
// again after an undo compares like with like.
void LayoutClient::draw() {
    window->renderer().draw(env.scene, env.clock.time());
}

// Gives views into the window's renderer, not copies: the result must not outlive the client, and
// it describes the last draw(), so draw after each change before asking for it.
Frame LayoutClient::frame() const {
    const auto& r = window->renderer();
    return Frame{&r.layout(), [&r](float x, float y) -> const platform::Node* {
                     const auto* t = r.taps().hit(x, y, false);
                     // A point that no tap area covers gives nullptr, as does an area whose node
                     // is gone.
                     return t ? t->node.get() : nullptr;
                 }};
}

// Taps the way a player would: the node has to be active, drawn with a tap area, and on top at its
// middle. Otherwise nothing is pressed, `why` says what stood in the way and the result is false.
bool LayoutClient::tap(const std::string& path, std::string& why) {
    platform::Node* node = env.scene.find(path);
    if (!node || !node->active_in_hierarchy()) {
        why = path + " is not on screen";
        return false;
    }
    // Tap areas come from drawing, so the scene is drawn afresh; areas from an earlier frame could
    // belong to a screen that has since closed.
    draw();
    const auto& r = window->renderer();
    const auto* t = r.taps().area_of(*node);
    if (!t) {
        why = path + " was drawn with no area that takes taps";
        return false;
    }
    // The middle is the mean of the four corners, which holds for a turned or skewed area too.
    // Corners (100,40), (180,40), (180,80) and (100,80) give x = 25+45+45+25 = 140 and y =
    // 10+10+20+20 = 60.
    float x = 0, y = 0;
    for (const auto& p : t->quad) {
        x += p.x / 4;
        y += p.y / 4;
    }
    // Asks who really takes a tap there. This is what makes the session notice a control hidden
    // under an open panel, where calling the control's handler directly would not.
    const auto* top = r.taps().hit(x, y, false);
    if (!top || top->node.get() != node) {
        why = path + " is covered at its middle by " +
              (top && top->node ? top->node->path() : std::string("nothing that takes taps"));
        return false;
    }
    // Down and up come at the same point with no step between them, so the press cannot turn into
    // a drag; the step after them lets the scene act on it.
    window->input().pointer_down(x, y);
    window->input().pointer_up(x, y, 1);
    env.step(1.0 / 60);
    return true;
}

// For the scripted session: a failed tap is recorded as a test failure but does not stop the run,
// so the later states are still entered and checked.
void LayoutClient::tap(const std::string& path) {
    std::string why;
    if (!tap(path, why))
        ADD_FAILURE() << "cannot tap: " << why;
}

bool LayoutClient::save(const std::string& file, std::string& error) {
    return window->save_png(file, error);
}

namespace {

using Kind = ui::PopupMamager::POPUPTYPE;

// Dereferences the component without a check: PanelPopupM must be in the scene and carry it.
ui::PopupMamager& popups(LayoutClient& c) {
    return *c.env.at("PanelPopupM").get<ui::PopupMamager>();
}

// A notice long enough to need several lines, with the break of a notice's "/" and the
// "\r\n" of the connection's texts.
constexpr const char* kLongText =
    "The table you were playing at has closed for the night. Your stakes of the round that "
    "did not finish have been returned to your balance.\nPlease choose another table in the "
    "lobby.\r\n테이블이 닫혔습니다. 진행 중이던 라운드의 베팅 금액은 잔액으로 돌려드렸습니다.";

// Hides whatever pop-up is up first, so that each kind is checked alone and one left by the
// previous state cannot be taken for the modal panel.
void show_long(LayoutClient& c, Kind kind) {
    popups(c).HideAll();
    popups(c).Show(kind, kLongText, 100);
    c.frames(0.7);
}

// Places one chip: taps the chip and the spot, then serves the server's acceptance. `chip` counts
// from 1, and `position` must be the index that belongs to `spot`: 0 delPPare, 1 delPlayer, 2
// delTie, 3 delBanker, 4 delBPare. The answer is served even if a tap failed, which shows up as a
// failure of its own.
void bet_on(LayoutClient& c, int chip, const char* spot, int position, std::array<int64_t, 5>& mine,
            int64_t& balance) {
    static constexpr int64_t kChips[] = {100, 500, 1000, 5000, 10000};
    c.tap("PanelRoom/delChip" + std::to_string(chip));
    c.tap(std::string("PanelRoom/m_BetZoneObj/") + spot);
    PTGAME_BET_RESULT r;
    r.byTableNo = kTable;
    r.nResult = 1;
    // `mine` and `balance` are the server's books and carry over from call to call. Chip 4 and
    // then chip 3 on Player leave mine[1] at 5000 + 1000 = 6000.
    mine[std::size_t(position)] += kChips[chip - 1];
    balance -= kChips[chip - 1];
    r.nPoint = balance;
    r.nBetData = {};
    // nBetData holds just the chip laid now, while nMyTotBetData holds the player's whole stake of
    // the round.
    r.nBetData[std::size_t(position)] = kChips[chip - 1];
    r.nMyTotBetData = mine;
    c.serve(r);
    c.frames(0.5);
}

// A table's history after `round` rounds. The win counts are fixed and not counted from the board,
// whose rounds come from the seed; a different seed for each call makes the roads change between
// rounds.
PTGAME_HISTORY history(int round, unsigned seed) {
    PTGAME_HISTORY h;
    h.byTableNo = kTable;
    h.byRound = uint8_t(round);
    // 416 cards less five a round: round 42 leaves 206. The formula holds up to round 83; beyond
    // that the difference is negative and would wrap in the unsigned field. The session ends at
    // round 54.
    h.sRemainCard = uint16_t(416 - round * 5);
    h.byWinCount_Player = 31;
    h.byWinCount_Banker = 29;
    h.byWinCount_Tie = 7;
    h.byWinCount_PP = 6;
    h.byWinCount_BP = 5;
    h.szScoreBoard = text_field<bp::DEF_TABLE_SCOREBOARD_MAX>(scoreboard(90, seed));
    return h;
}

void bet_start(LayoutClient& c) {
    PTGAME_PLAY_BET_START start;
    start.byTableNo = kTable;
    // The states that let betting run out wait at least 15 seconds after this packet, so a longer
    // countdown here needs longer waits there.
    start.sRemainTime = 15000;
    c.serve(start);
}

// Everyone's stakes and how many bet, on all five spots.
void table_totals(LayoutClient& c, int64_t scale) {
    // `scale` stretches the money but not the number of players. With 100 the Banker spot shows
    // 41850 * 100 = 4,185,000; with 10 it shows 418,500.
    PTGAME_BET_ALARM alarm;
    alarm.byTableNo = kTable;
    alarm.nTotBetMoney_PP = 12 * scale;
    alarm.nTotBetMoney_Player = 2365 * scale;
    alarm.nTotBetMoney_Tie = 180 * scale;
    alarm.nTotBetMoney_Banker = 41850 * scale;
    alarm.nTotBetMoney_BP = 30 * scale;
    alarm.nBetCount_PP = 3;
    alarm.nBetCount_Player = 18;
    alarm.nBetCount_Tie = 7;
    alarm.nBetCount_Banker = 124;
    alarm.nBetCount_BP = 2;
    c.serve(alarm);
}

// Closes the betting and then deals, in that order. `cards` holds Player's third card, Player's
// first two, Banker's first two and Banker's third, with 0 for a third card not drawn. `result`
// uses the order of the betting spots. p2 and b2 are the points of two cards, p and b the final
// ones; they are sent as given and not worked out from the cards.
void play_start(LayoutClient& c, std::array<uint8_t, 6> cards, std::array<uint8_t, 5> result,
                uint8_t p2, uint8_t b2, uint8_t p, uint8_t b, bool p_natural, bool b_natural,
                bool p_pair, bool b_pair) {
    PTGAME_PLAY_BET_END end;
    end.byTableNo = kTable;
    c.serve(end);
    PTGAME_PLAY_START s;
    s.byTableNo = kTable;
    s.sRemainCard = 300;
    s.cardInfo = cards;
    s.result = result;
    s.byPlayer2sheetPoint = p2;
    s.byBanker2sheetPoint = b2;
    s.byPlayerLastPoint = p;
    s.byBankerLastPoint = b;
    s.bIsPlayerNatural = p_natural;
    s.bIsBankerNatural = b_natural;
    s.bIsPlayerPair = p_pair;
    s.bIsBankerPair = b_pair;
    s.byCutCard_seq = 0;
    c.serve(s);
}

}  // namespace

// Builds the session as data; nothing runs until a caller invokes `enter`. Each step undoes what
// the previous one opened, so adding, removing or moving a state means changing the first taps of
// the one after it. The second field is the modal panel that check_frame() must find on top, empty
// for none.
std::vector<ClientState> client_states() {
    // The balance the server keeps, and the player's stakes of the round.
    auto balance = std::make_shared<int64_t>(1'006'900);
    // Shared because several steps change the same stakes; each lambda holds its own pointer to
    // them, which also keeps them alive after this function returns.
    auto mine = std::make_shared<std::array<int64_t, 5>>();
    std::vector<ClientState> s;
    // The version is current; the two notices come up over the login page, the one that ends
    // the program on top.
    s.push_back(
        {"notices-stacked", "PanelPopupM/NoticeExit", [](LayoutClient& c) { c.frames(0.8); }});
    // Closing the notice on top uncovers the one beneath, which is now the modal panel expected.
    s.push_back({"notice", "PanelPopupM/PopupOK", [](LayoutClient& c) {
                     c.tap("PanelPopupM/NoticeExit/BtnOK");
                     c.frames(0.3);
                 }});
    s.push_back({"login", "", [](LayoutClient& c) {
                     c.tap("PanelPopupM/PopupOK/BtnOK");
                     c.frames(0.3);
                 }});
    // Every kind of pop-up with a long text; the timed one takes no taps and is no modal panel.
    struct Long {
        const char* name;
        Kind kind;
        const char* modal;
    };
    // The kind is copied into each lambda, since this list of entries is gone by the time a state
    // is entered.
    for (const Long& l :
         {Long{"popup-timed-long", Kind::POPUP, ""},
          Long{"popup-ok-long", Kind::POPUPOK, "PanelPopupM/PopupOK"},
          Long{"popup-okcancel-long", Kind::OKCANCLE, "PanelPopupM/OkCancle"},
          Long{"popup-notice-exit-long", Kind::NOTICE_EXIT, "PanelPopupM/NoticeExit"},
          Long{"popup-update-long", Kind::UPDATE, "PanelPopupM/Update"},
          Long{"popup-disconnect-long", Kind::DISCONNECT, "PanelPopupM/Disconnect"}})
        s.push_back({l.name, l.modal, [kind = l.kind](LayoutClient& c) { show_long(c, kind); }});
    // Ends the run of pop-ups and then follows a login as the server answers it: the connection
    // opens, the accept packet brings the keys, and the QID result brings the text for the QR
    // panel.
    s.push_back({"qr", "PanelQR", [](LayoutClient& c) {
                     popups(c).HideAll();
                     c.frames(0.2);
                     c.tap("PanelLoginPage/delBtnLogin");
                     c.frames(0.6);  // the connection routine waits before it connects
                     if (!c.ws)
                         throw std::runtime_error("Login opened no connection");
                     c.ws->open();
                     PTCONNACCEPT key;
                     key.nPublicKey = 0x1122334455667788LL;
                     key.nPrivateKey = 0x0F0E0D0C0B0A0908LL;
                     c.serve(key);
                     PTQID_RESULT qid;
                     qid.nResult = 1;
                     qid.szQID = text_field<bp::DEF_QID_MAX>("6f1c2a9e-qid-0042");
                     c.serve(qid);
                     c.frames(0.7);
                 }});
    // The balance is read when the state is entered, not when the list is built.
    s.push_back({"lobby", "", [balance](LayoutClient& c) {
                     PTLOGIN_RESULT login;
                     login.nResult = 1;
                     login.nPoint = *balance;
                     login.szNickName = text_field<bp::DEF_NICKNAME_MAX>("guest_c9e61c36");
                     c.serve(login);
                     PTBALANCE_RESULT bal;
                     bal.nResult = 1;
                     bal.nPoint = *balance;
                     c.serve(bal);
                     // Ten tables that differ in what a row shows: even numbers get the other
                     // commission type, every third the other squeeze type, and the minimum stake
                     // is 100 up to table 4, 1000 up to table 8 and 10000 after that, with a
                     // maximum a hundred times as high. The table number seeds the board, so no
                     // two rows share one by design.
                     for (int t = 1; t <= 10; ++t) {
                         PTTABLE_LIST_INFO info;
                         info.byTableNo = uint8_t(t);
                         info.byCommissionType = uint8_t(t % 2 == 0 ? 2 : 1);
                         info.bySqueezeType = uint8_t(t % 3 == 0 ? 2 : 1);
                         info.nMinBetMoney = t <= 4 ? 100 : t <= 8 ? 1000 : 10000;
                         info.nMaxBetMoney = info.nMinBetMoney * 100;
                         info.szScoreBoard =
                             text_field<bp::DEF_TABLE_SCOREBOARD_MAX>(scoreboard(90, unsigned(t)));
                         c.serve(info);
                     }
                     c.frames(0.7);
                 }});
    // The shop: the goods, a purchase and its answers, the inventory with its question, the NFT
    // list empty and filled with its take-back question; then the lobby's dealer of the skin in
    // use.
    constexpr const char* kShop = "PanelShop";
    constexpr const char* kGoods = "PanelShop/PanelItem/";
    constexpr const char* kInventory = "PanelShop/PanelInventory/";
    constexpr const char* kNfts = "PanelShop/PanelNFT/";
    // The catalogue arrives before the shop is opened, so the panel has its goods when it is
    // drawn.
    s.push_back({"shop", kShop, [](LayoutClient& c) {
                     c.serve(catalogue());
                     c.tap("LobbyList/delShop");
                     c.frames(0.7);
                 }});
    // The row name matches the price of 10000 padded to eight digits, the Mirvo entry of
    // catalogue().
    s.push_back({"shop-buy-question", "PanelShop/PanelItem/objBuyDlg", [=](LayoutClient& c) {
                     c.tap(std::string(kGoods) + "mScrool/gTable/00010000");
                     c.frames(0.5);
                 }});
    s.push_back({"shop-bought", "PanelShop/PanelItem/objBuyResultOkDlg", [=](LayoutClient& c) {
                     c.tap(std::string(kGoods) + "objBuyDlg/delBuy");
                     PTSHOP_GOODS_BUY_RESULT r;
                     r.nResult = 1;
                     c.serve(r);
                     c.frames(0.5);
                 }});
    // No second purchase is made: the first answer is closed and a refusal is served on its own,
    // as the dialog depends on the answer that arrives.
    s.push_back(
        {"shop-buy-refused", "PanelShop/PanelItem/objBuyResultFailDlg", [=](LayoutClient& c) {
             c.tap(std::string(kGoods) + "objBuyResultOkDlg/delOk");
             PTSHOP_GOODS_BUY_RESULT r;
             r.nResult = 2;
             c.serve(r);
             c.frames(0.5);
         }});
    // Uses the client's clock for the expiry times, so that the remaining days do not depend on
    // when the test runs.
    s.push_back({"shop-inventory", kShop, [=](LayoutClient& c) {
                     c.tap(std::string(kGoods) + "objBuyResultFailDlg/delOk");
                     c.serve(inventory(c.env.clock.utc_unix_seconds()));
                     c.tap("PanelShop/m_togleInventory");
                     c.frames(0.5);
                 }});
    // Row 102 is Oxa, owned but not in use, so it can still be put to use or minted.
    s.push_back({"shop-use-question", "PanelShop/PanelInventory/objIsUseDlg", [=](LayoutClient& c) {
                     c.tap(std::string(kInventory) + "mScrool/gTable/102/delBtnUse");
                     c.frames(0.5);
                 }});
    s.push_back(
        {"shop-mint-requested", "PanelShop/PanelInventory/objReqQrDlg", [=](LayoutClient& c) {
             c.tap(std::string(kInventory) + "objIsUseDlg/delNo");
             c.tap(std::string(kInventory) + "mScrool/gTable/102/delCreateNFT");
             c.frames(0.5);
         }});
    // No NFT list has been served yet, which is what shows the empty page; the next state sends
    // the list while the page is open.
    s.push_back({"shop-nft-none", kShop, [=](LayoutClient& c) {
                     c.tap(std::string(kInventory) + "objReqQrDlg/delOk");
                     c.tap("PanelShop/m_togleNFT");
                     c.frames(0.5);
                 }});
    s.push_back({"shop-nfts", kShop, [](LayoutClient& c) {
                     c.serve(nfts());
                     c.frames(0.5);
                 }});
    s.push_back(
        {"shop-take-back-question", "PanelShop/PanelNFT/objAcquiredDlg", [=](LayoutClient& c) {
             c.tap(std::string(kNfts) + "mScrool/gTable/00/delAcquired");
             c.frames(0.5);
         }});
    // Answers the question before closing the shop, because the question lies over the shop's own
    // close button and tap() would find that button covered.
    s.push_back({"lobby-dealer", "", [=](LayoutClient& c) {
                     c.tap(std::string(kNfts) + "objAcquiredDlg/delNo");
                     c.tap("PanelShop/m_delCloase");
                     c.frames(0.7);
                 }});
    // The exchange with big balances on both of its pages, then a long ticker message crossing
    // the lobby (the table's strip shows it later, over the deal).
    s.push_back({"exchange", "PanelChange", [](LayoutClient& c) {
                     // Written straight into the game's data, past the server's books in
                     // `balance`, only to fill the fields with twelve digits. Packets served later
                     // bring the bookkept balance again.
                     c.game->m_MyInfo.fMyCurrentCoin = 123456789012;
                     c.game->m_MyInfo.fMyCurrentGameMoney = 987654321098;
                     c.tap("LobbyList/delExchange");
                     c.env.at("PanelChange/m_objwinwp/inputWin")
                         .get<platform::TextInput>()
                         ->set_text("999999999");
                     c.frames(0.5);
                 }});
    s.push_back({"exchange-points", "PanelChange", [](LayoutClient& c) {
                     c.tap("PanelChange/Direction/togle1");
                     c.tap("PanelChange/Buttons/delMax");
                     c.frames(0.5);
                 }});
    s.push_back({"lobby-ticker", "", [](LayoutClient& c) {
                     // The exchange has to be closed first, since this state expects the bare
                     // lobby with no modal panel.
                     c.tap("PanelChange/delClose");
                     PTS_MARQUEE_NOTIFY_T m;
                     m.szMessage =
                         text_field<200>("Big win! lucky_tiger_88 won 1,250,000 BP at table 9.");
                     c.serve(m);
                     c.frames(5.5);
                 }});
    s.push_back({"settings-lobby", "PanelSet", [](LayoutClient& c) {
                     c.tap("LobbyList/delSet");
                     c.frames(0.7);
                 }});
    s.push_back({"exit-question", "PanelPopupM/OkCancle", [](LayoutClient& c) {
                     c.tap("PanelSet/delClose");
                     c.frames(0.3);
                     c.tap("LobbyList/delExit");
                     c.frames(0.7);
                 }});
    s.push_back({"table", "", [](LayoutClient& c) {
                     // Cancel keeps the program running; the session then enters table 1 from its
                     // lobby row.
                     c.tap("PanelPopupM/OkCancle/BtnCancel");
                     c.frames(0.3);
                     c.tap("LobbyList/gScrollview/gTable/01/delBtn");
                     PTTABLE_IN_RESULT in;
                     in.byTableNo = kTable;
                     in.nResult = 1;
                     c.serve(in);
                     // Commission, squeeze type and limits repeat what the lobby loop gave table
                     // 1, so lobby and table agree.
                     PTGAME_STATE st;
                     st.byTableNo = kTable;
                     st.byCommissionType = 1;
                     st.bySqueezeType = 1;
                     st.nMinBetMoney = 100;
                     st.nMaxBetMoney = 10000;
                     st.sRemainCard = 411;
                     st.byGAmeState = 1;
                     c.serve(st);
                     c.serve(history(42, 1));
                     c.frames(0.7);
                 }});
    s.push_back({"table-betting", "", [balance, mine](LayoutClient& c) {
                     bet_start(c);
                     c.frames(2.5);  // the "start bet" banner has gone
                     *mine = {};
                     // From 1,006,900 these five chips take 500 + 5000 + 1000 + 500 + 1000 = 8000
                     // and leave 998,900, with stakes {500, 6000, 500, 0, 1000}. Two chips go on
                     // Player so that a spot with more than one chip is drawn too.
                     bet_on(c, 2, "delPPare", 0, *mine, *balance);
                     bet_on(c, 4, "delPlayer", 1, *mine, *balance);
                     bet_on(c, 3, "delPlayer", 1, *mine, *balance);
                     bet_on(c, 2, "delTie", 2, *mine, *balance);
                     bet_on(c, 3, "delBPare", 4, *mine, *balance);
                     table_totals(c, 100);
                     c.frames(0.5);
                 }});
    // F1: the table's keys over the felt, the betting going on beneath.
    s.push_back({"table-keys", "", [](LayoutClient& c) {
                     app::play_key(c.env.scene, "f1");
                     c.frames(0.1);
                 }});
    // The event ranking with long names and big values in every row.
    s.push_back({"event", "PanelEvent", [](LayoutClient& c) {
                     // The second press takes the keys away again before the event button is
                     // tapped.
                     app::play_key(c.env.scene, "f1");
                     c.tap("PanelRoom/delEventDlg");
                     PTEVENT2026_POPUP_RESULT r;
                     r.nMaxWin = 23;
                     r.nMaxMoney = 98765432109;
                     // Fills every row the packet can hold. Values fall by one from row to row, so
                     // they stay in rank order and keep their full width, and the first equals the
                     // maximum sent above.
                     for (std::size_t i = 0; i < r.profit_ranks.size(); ++i)
                         r.profit_ranks[i] = {
                             int(i + 1),
                             text_field<bp::DEF_USER_ID_MAX>("lucky_tiger_8" + std::to_string(i)),
                             98765432109 - std::int64_t(i)};
                     for (std::size_t i = 0; i < r.conn_win_ranks.size(); ++i)
                         r.conn_win_ranks[i] = {
                             int(i + 1),
                             text_field<bp::DEF_USER_ID_MAX>("guest_c9e61c3" + std::to_string(i)),
                             std::int64_t(23 - i)};
                     c.serve(r);
                     c.frames(0.5);
                 }});
    s.push_back({"settings-table", "PanelSet", [](LayoutClient& c) {
                     c.tap("PanelEvent/delClose");
                     c.tap("PanelRoom/delBtnSet");
                     c.frames(0.7);
                 }});
    s.push_back({"scoreboard", "PanelRoom/m_PanelScoor", [](LayoutClient& c) {
                     c.tap("PanelSet/delClose");
                     c.frames(0.3);
                     c.tap("PanelRoom/delBtnScoor");
                     c.frames(0.7);
                 }});
    // "Banker next" asked: the cells it would fill show their marks (the blink's first beat).
    s.push_back({"scoreboard-ask", "PanelRoom/m_PanelScoor", [](LayoutClient& c) {
                     c.tap("PanelRoom/m_PanelScoor/delAskBanker");
                     c.frames(0.1);
                 }});
    // Player 2 and 3 draws a 4: 9; Banker K and 3 draws a 5: 8. Player wins.
    s.push_back({"deal-three-cards-each", "", [](LayoutClient& c) {
                     c.tap("PanelRoom/m_PanelScoor/delClose");
                     c.frames(9);  // the countdown closes the betting
                     // Player 2 + 3 = 5 draws a 4 and ends on 9; Banker's king counts 0, so 0 + 3
                     // = 3 draws a 5 and ends on 8. These are the four points passed, and no hand
                     // is a natural or a pair.
                     play_start(c,
                                {uint8_t(card(4, 1)), uint8_t(card(2, 0)), uint8_t(card(3, 2)),
                                 uint8_t(card(13, 3)), uint8_t(card(3, 1)), uint8_t(card(5, 0))},
                                {0, 1, 0, 0, 0}, 5, 3, 9, 8, false, false, false, false);
                     c.frames(16.2);  // the last card is turned at 15.7 s
                 }});
    s.push_back({"result-win", "", [balance](LayoutClient& c) {
                     c.frames(1.0);  // the result shows 1 s after the last card
                     PTGAME_PLAY_FINAL_BETRESULT fin;
                     fin.byTableNo = kTable;
                     // The 6000 on Player comes back doubled, the stake and as much again. The
                     // stakes were already taken off when they were laid, so the whole 12000 is
                     // added: 998,900 becomes 1,010,900.
                     fin.nAlterPoint = 12000;
                     *balance += 12000;
                     fin.nPoint = *balance;
                     fin.nMyBetFinalResult = {0, 1, 0, 0, 0};
                     c.serve(fin);
                     c.frames(0.3);
                 }});
    s.push_back({"winners", "", [](LayoutClient& c) {
                     PTGAME_ROUND_WIN win;
                     win.byTableNo = kTable;
                     // Eighteen winners but six listed: the listed profits make 4,712,600, and the
                     // remaining 17,400 of the total belongs to the other twelve.
                     win.byWinnerCount = 18;
                     win.nTotalWinProfit = 4'730'000;
                     win.byListCount = 6;
                     // Names from one character up to fourteen, one of them Korean, to try the
                     // width of the column. The first is the player's own nickname with the win of
                     // the state before.
                     const char* ids[] = {"guest_c9e61c36", "dealer7",    "lucky_tiger_88",
                                          "뉴비플레이어",   "whale_0001", "p"};
                     const int64_t profits[] = {12000, 2'500'000, 1'000'000, 500, 1'200'000, 100};
                     for (int i = 0; i < 6; ++i) {
                         // The packet holds names as EUC-KR bytes, so they go through the client's
                         // own conversion and not a plain copy.
                         DataManager::StringToByte_Euckr(ids[i], win.winners[std::size_t(i)].szID);
                         win.winners[std::size_t(i)].nProfit = profits[i];
                     }
                     c.serve(win);
                     // Counted from the deal, 16.2 + 1.0 + 0.3 + 1.5 = 19.0 s have passed; the
                     // list is due at 15.7 + 1 + 2 = 18.7 s. Shortening a wait in the states
                     // before can leave it undrawn.
                     c.frames(1.5);  // the list shows 2 s after the result
                 }});
    // The day's first win pays a bet mission: its timed message comes with the winners and
    // must leave them and the win in sight.
    s.push_back({"winners-mission-message", "", [](LayoutClient& c) {
                     popups(c).Show(Kind::POPUP, "1000 BP 베팅 미션 성공\r\n(2000BP)지급", 3);
                     c.frames(0.3);
                 }});
    // Settled; the next round. The stake is on Banker; Player 7 and 1 is a natural 8 against
    // Banker 10 and 6.
    s.push_back({"result-loss", "", [balance, mine](LayoutClient& c) {
                     // Lets the timed message of the state before run out, so that it does not lie
                     // over the next round.
                     c.frames(4);
                     PTGAME_PLAY_SETTLE settle;
                     settle.byTableNo = kTable;
                     c.serve(settle);
                     c.serve(history(43, 2));
                     c.frames(1);
                     bet_start(c);
                     c.frames(2.5);
                     *mine = {};
                     bet_on(c, 4, "delBanker", 3, *mine, *balance);
                     table_totals(c, 10);
                     // 2.5 s, the 0.5 s inside bet_on() and these 12 s make 15 s, the length of
                     // the countdown in bet_start(); betting has run out when the deal comes.
                     c.frames(12);
                     // Player 7 + 1 = 8 and Banker 0 + 6 = 6. Neither side draws, so the first and
                     // last card are 0 and the final points equal those of two cards.
                     play_start(c,
                                {0, uint8_t(card(7, 3)), uint8_t(card(1, 0)), uint8_t(card(10, 2)),
                                 uint8_t(card(6, 1)), 0},
                                {0, 1, 0, 0, 0}, 8, 6, 8, 6, true, false, false, false);
                     // Only four cards are turned, so the result is there sooner than after the
                     // 16.2 s that the six-card deal needs.
                     c.frames(9.5 + 0.3);
                     PTGAME_PLAY_FINAL_BETRESULT fin;
                     fin.byTableNo = kTable;
                     // The stake of 5000 left the balance when it was laid, so a loss changes
                     // nothing more: it stays at 1,010,900 - 5000 = 1,005,900.
                     fin.nAlterPoint = 0;
                     fin.nPoint = *balance;
                     c.serve(fin);
                     c.frames(0.3);
                 }});
    // Nobody at the table won: the list says so, without figures.
    s.push_back({"winners-none", "", [](LayoutClient& c) {
                     // Only the table number is filled in; the list is left without winners.
                     PTGAME_ROUND_WIN none;
                     none.byTableNo = kTable;
                     c.serve(none);
                     c.frames(1.5);
                 }});
    // The history after twelve coups: the two played above and ten more, settled without
    // their deals, with stakes and returns of a high-limit table, a coup not bet on, ties and
    // pairs; more rows than the panel shows.
    s.push_back({"table-history", "PanelRoom/m_PanelHistory", [](LayoutClient& c) {
                     c.frames(4);
                     PTGAME_PLAY_SETTLE settle;
                     settle.byTableNo = kTable;
                     c.serve(settle);
                     c.serve(history(44, 3));
                     // Each pass serves a whole coup in the order of a real round: start, bet,
                     // end, deal, payment, settlement, history. No time runs between the packets
                     // beyond the single step of serve(), so ten coups take a moment and not
                     // minutes.
                     for (int i = 0; i < 10; ++i) {
                         bet_start(c);
                         // Leaves coups 3 and 7 without a stake, so that the history also has rows
                         // not bet on. The payment further down uses the same test, because only a
                         // coup with a stake is paid.
                         if (i % 4 != 3) {
                             PTGAME_BET_RESULT bet;
                             bet.byTableNo = kTable;
                             bet.nResult = 1;
                             bet.nPoint = 1'000'000'000;
                             bet.nBetData = {0, 0, 0, 12'345'678, 0};
                             bet.nMyTotBetData = {100'000, 0, 1'000'000, 12'345'678, 100'000};
                             c.serve(bet);
                         }
                         PTGAME_PLAY_BET_END end;
                         end.byTableNo = kTable;
                         c.serve(end);
                         PTGAME_PLAY_START p;
                         p.byTableNo = kTable;
                         p.sRemainCard = uint16_t(280 - i * 5);
                         // Ties fall on i = 1, 4 and 7. Otherwise an odd i is Player's and an even
                         // i Banker's, so exactly one of the three is set in each coup.
                         const bool tie = i % 3 == 1;
                         // Ranks run from 1 to 10 with i, and odd coups have both third cards, so
                         // rows with four and with six cards alternate.
                         p.cardInfo = {uint8_t(i % 2 ? card(10, 1) : 0),
                                       uint8_t(card(1 + i, 2)),
                                       uint8_t(card(13, 3)),
                                       uint8_t(card(12, 0)),
                                       uint8_t(card(1 + i, 1)),
                                       uint8_t(i % 2 ? card(9, 3) : 0)};
                         // Made from i alone and not summed from the cards: i = 0 gives 1 against
                         // 2, and the tie at i = 4 gives 5 on both sides. The modulus keeps them
                         // within 0 to 9.
                         p.byPlayerLastPoint = uint8_t((1 + i) % 10);
                         p.byBankerLastPoint = uint8_t(tie ? (1 + i) % 10 : (2 + i) % 10);
                         p.result = {uint8_t(i % 5 == 0), uint8_t(!tie && i % 2), uint8_t(tie),
                                     uint8_t(!tie && i % 2 == 0), uint8_t(i % 3 == 0)};
                         c.serve(p);
                         if (i % 4 != 3) {
                             PTGAME_PLAY_FINAL_BETRESULT fin;
                             fin.byTableNo = kTable;
                             // An even coup returns a wide sum and an odd one nothing, so both
                             // kinds of row appear.
                             fin.nAlterPoint = i % 2 ? 0 : 98'765'432;
                             fin.nPoint = 1'000'000'000;
                             c.serve(fin);
                         }
                         c.serve(settle);
                         // Rounds 45 to 54 with seeds 4 to 13, following on from the history of
                         // round 44 with seed 3.
                         c.serve(history(45 + i, 4 + unsigned(i)));
                     }
                     c.tap("PanelRoom/delBtnHistory");
                     c.frames(0.3);
                 }});
    // Scrolled past its end, the list stops at its oldest coup.
    s.push_back({"table-history-end", "PanelRoom/m_PanelHistory", [](LayoutClient& c) {
                     auto* view =
                         c.env.at("PanelRoom/m_PanelHistory/mScrool").get<platform::ScrollView>();
                     // An offset far beyond the length of the list, so the check does not depend
                     // on how tall the rows are.
                     view->set_offset({0, 5000, 0});
                     c.frames(0.1);
                 }});
    s.push_back({"disconnect", "PanelPopupM/Disconnect", [](LayoutClient& c) {
                     c.tap("PanelRoom/m_PanelHistory/delClose");
                     c.frames(4.5);
                     // 1006 is the WebSocket code for a connection that ended without a closing
                     // handshake, as when the line drops. It is the last step because nothing can
                     // be served to the client on this connection afterwards.
                     c.ws->close_from_peer(1006);
                     c.frames(0.7);
                 }});
    return s;
}

}  // namespace bac::test::layout
