#pragma once
// The automatic player: plays a short session as a person would, through the very commands of
// the control channel (tap, get, dump, key, screenshot), between frames. It logs in, waits for
// the lobby's ten tables, opens the settings and the exit question there, enters a table and
// bets on four spots each round, opens the settings and the scoreboard at the table, and watches
// the deals, the results and the winners; it prints one line per event (the screen and its key
// labels) and saves one screenshot of each state it meets, named by the state.
//
// Each screen has a step of its own (login_step, lobby_step, table_step); a screen that later
// work adds gets its detection in `look()` and a step beside these.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bac::app {

class ControlChannel;

class AutoPlayer {
  public:
    struct Options {
        double seconds = 60;      // length of the session on the frame clock
        std::string screenshots;  // folder for one PNG per new screen; empty: none
    };

    AutoPlayer(ControlChannel& channel, Options options, std::ostream& out);

    // Between frames, with the frame clock in seconds. False once the session is over (the
    // caller quits); the last line printed is the summary.
    bool step(double now);

    // The screens reported so far, in order ("login", "qr", "lobby", "table", "popup Disconnect").
    const std::vector<std::string>& screens() const { return screens_; }
    // The states saved as screenshots, in the order first met ("notice", "lobby", "deal", ...).
    const std::vector<std::string>& states() const { return state_order_; }

    // The line printed once every state at the table has been seen (or the session is nearly
    // over): whoever runs the server may close it now, and the disconnect is the last state.
    static constexpr const char* kCloseNow = "the server may close the connection now";

    // How long a new screen must stay before it is reported: its pop-in tweens are done by then.
    static constexpr double kSettle = 0.6;
    // How often the screen is looked at.
    static constexpr double kLookEvery = 0.1;
    // Login attempts before the session gives up on logging in.
    static constexpr int kLoginAttempts = 3;
    // kCloseNow comes at the latest this long before the session's end.
    static constexpr double kCloseBefore = 15;

  private:
    nlohmann::json send(const nlohmann::json& command);
    bool active(const std::string& path);
    std::string text(const std::string& path);
    bool tap(const std::string& path);
    void event(const std::string& line);

    // The screen shown now: the topmost panel or pop-up the player would see.
    std::string look();
    std::string labels_of(const std::string& screen);
    void report(const std::string& screen);
    // Saves the frame as the state's screenshot; again under the same name when `again`.
    void capture(const std::string& state, bool again = false);
    bool captured(const std::string& state) const;

    void login_step();
    void popup_step(const std::string& screen);
    void lobby_step();
    // The exchange panel of the lobby, both ways: WIN coins for points through the wallet, then
    // points back for coins, one action a call; the lobby step waits for each answer.
    void exchange_step();
    // Once: "Banker next", its blinking cells saved as "scoreboard-ask"; then the panel closes.
    void scoreboard_step();
    bool asked_ = false;
    // The history panel, saved as "table-history" once a few coups are listed: its line, close.
    void history_step();
    void exchange_answer();
    // A ticker message crossing the strip of "LobbyList" or "PanelRoom": its picture, once.
    void ticker_capture(const std::string& screen_root, const char* state);
    // The shop, one action a call: the cheapest skin the balance affords is bought, put on (the
    // lobby's dealer follows), put away again for the built-in dealer, minted and taken back,
    // each through the wallet's approval; a step that gets no answer in kShopPatience gives up.
    void shop_step();
    void shop_phase(int phase);
    void shop_give_up(const std::string& why);
    // The names of the entries that a shop page's table shows.
    std::vector<std::string> shop_entries(const std::string& page);
    std::string dealer_shown();
    void table_step();
    // Betting of one round, one action a call: four spots (Player pair, Player, Tie, Banker
    // pair), or Rebet in the rounds after one that bet; then the settings and the scoreboard.
    void betting_step();
    // While the cards are dealt: the deal's picture, taken again after each hand point.
    void deal_step();
    // Once the coup is shown and its win settled (or at once if `now_or_never`): one line with
    // the hands' points, the winner and the win.
    void watch_win();
    void coup_step(bool now_or_never = false);

    ControlChannel& channel_;
    Options options_;
    std::ostream& out_;
    double now_ = 0, start_ = -1, next_look_ = 0;
    std::vector<std::string> screens_;
    std::vector<std::string> state_order_;
    std::vector<std::pair<std::string, std::string>> state_files_;  // state, file
    std::string shown_;                                             // the last reported screen
    std::string candidate_;  // a new screen waiting to settle
    double candidate_since_ = 0;
    double next_action_ = 0;  // no action before this time (a person's pause)
    int login_attempts_ = 0;
    int shots_ = 0;
    bool shots_refused_ = false;
    bool entered_table_ = false;
    bool betting_open_ = false;
    int rounds_ = 0, bets_ = 0;
    std::size_t round_bets_ = 0;  // bets placed in this betting period
    int new_bets_ = 0;            // rounds staked afresh (not by Rebet) so far
    double last_bet_ = 0;
    bool rebet_next_ = false;    // the last round placed a new bet: repeat it
    bool coup_pending_ = false;  // betting closed, the coup's line not printed yet
    double winner_since_ = -1;   // when the winner was first seen; <0: not yet
    bool won_ = false;           // the coup's win label was seen
    double win_since_ = 0;       // when it was first seen
    std::string win_text_;       // what it said
    std::string points_;         // the hand points shown, as last seen
    int point_changes_ = 0;      // how often they changed in this coup (4: three cards each)
    double points_since_ = -1;   // when they last changed; <0: the deal's picture is taken
    bool closing_ = false;       // kCloseNow was printed
    int shop_phase_ = 0;         // the shop's step (shop_step); 0: not begun
    double shop_since_ = 0;      // when the shop's step began
    std::string shop_item_;      // the bought skin's inventory entry
    std::string qr_state_;       // the state a wallet QR code shows now: mint-qr or burn-qr
    static constexpr double kShopPatience = 30;
    std::string balance_before_;
    // 0 not yet, 1 buying, 2 waiting for the purchase, 3 selling, 4 waiting for the sale, 5 done.
    int exchange_stage_ = 0;
    double exchange_since_ = 0;
    // How long an exchange may wait for its answer before the session goes on without it.
    static constexpr double kExchangeWait = 30;
    // How long after the winner shows the win label is read: its count-up is done by then.
    static constexpr double kWinSettle = 3;
};

}  // namespace bac::app
