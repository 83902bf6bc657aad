#pragma once
// The automatic player: plays a short session as a person would, through the very commands of
// the control channel (tap, get, dump, key, screenshot), between frames. It logs in, waits for
// the lobby's ten tables, enters a table and bets each round; it prints one line per event (the
// screen and its key labels) and saves a screenshot of each new screen.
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

    // How long a new screen must stay before it is reported: its pop-in tweens are done by then.
    static constexpr double kSettle = 0.6;
    // How often the screen is looked at.
    static constexpr double kLookEvery = 0.1;
    // Login attempts before the session gives up on logging in.
    static constexpr int kLoginAttempts = 3;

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
    void screenshot(const std::string& screen);

    void login_step();
    void popup_step(const std::string& screen);
    void lobby_step();
    void table_step();
    // Betting of one round: a chip, then a position (the positions take turns); every other
    // round repeats the last one with Rebet instead.
    void bet_round();
    // Once the coup is shown and its win settled (or at once if `now_or_never`): one line with
    // the hands' points, the winner and the win.
    void coup_step(bool now_or_never = false);

    ControlChannel& channel_;
    Options options_;
    std::ostream& out_;
    double now_ = 0, start_ = -1, next_look_ = 0;
    std::vector<std::string> screens_;
    std::string shown_;      // the last reported screen
    std::string candidate_;  // a new screen waiting to settle
    double candidate_since_ = 0;
    double next_action_ = 0;  // no action before this time (a person's pause)
    int login_attempts_ = 0;
    int shots_ = 0;
    bool shots_refused_ = false;
    bool entered_table_ = false;
    bool betting_open_ = false;
    bool bet_pending_ = false;
    int rounds_ = 0, bets_ = 0;
    std::size_t next_position_ = 0;
    bool rebet_next_ = false;    // the last round placed a new bet: repeat it
    bool coup_pending_ = false;  // betting closed, the coup's line not printed yet
    double winner_since_ = -1;   // when the winner was first seen; <0: not yet
    std::string balance_before_;
    // How long after the winner shows the win label is read: its count-up is done by then.
    static constexpr double kWinSettle = 3;
};

}  // namespace bac::app
