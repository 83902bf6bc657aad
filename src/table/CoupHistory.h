#pragma once
// The coups seen at the open table since the player sat down, newest first, for the history
// panel. Everything comes from messages the table receives anyway (the cards, the player's
// confirmed stakes, the settlement, the shoe's round count), so keeping it costs nothing on the
// wire.
//
// A coup joins the list once its result is shown (or its table settles), never while its cards
// are still being dealt: the list must not tell what the squeeze is about to reveal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "protocol/TableRecords.h"
#include "session/MyInfo.h"

namespace bac::table {

struct Coup {
    using Stakes = std::array<std::int64_t, session::kBetPositions>;

    // The coup's number in its shoe: the server's count once its history came, until then the
    // count before it plus one.
    int round = 0;
    // As the play start carries them: Player third, Player first, Player second, Banker first,
    // Banker second, Banker third; 0 for no card.
    std::array<std::uint8_t, 6> cards{};
    int player_point = 0, banker_point = 0;
    // Non-zero where the bet position won (0 Player pair ... 4 Banker pair).
    std::array<std::uint8_t, session::kBetPositions> result{};
    // The player's stakes as the server confirmed them; none when the player did not bet.
    std::optional<Stakes> stakes;
    // What the settlement credited the player (stakes back and winnings); none until it came.
    std::optional<std::int64_t> returned;

    // The sum of the stakes (0 without any), saturating.
    std::int64_t staked() const;
    // The cards of one hand in the order they were dealt, without the missing third.
    std::array<std::uint8_t, 3> player_cards() const { return {cards[1], cards[2], cards[0]}; }
    std::array<std::uint8_t, 3> banker_cards() const { return {cards[3], cards[4], cards[5]}; }
};

class CoupHistory {
  public:
    static constexpr std::size_t kMaxCoups = 100;

    // The cards of a new coup (208/6) with the player's confirmed stakes. A coup before it that
    // was never shown or settled joins the list first.
    void Begin(const PTGAME_PLAY_START& play, std::optional<Coup::Stakes> stakes);
    // The player's settlement of the coup being played (208/8); dropped when no coup is open.
    void Settled(std::int64_t returned);
    // The coup's result is on the table: it joins the list.
    void Reveal();
    // The table settled (208/7): the coup joins the list if it has not, and takes no more.
    void Close();
    // The shoe's round count (208/2): the number of the coup it follows.
    void Round(int round);
    // A new shoe: its coups count from 1.
    void NewShoe();
    // The player left the table.
    void Clear();

    // Newest first, at most kMaxCoups.
    const std::deque<Coup>& coups() const { return coups_; }
    // Changes with every change of coups(), for whoever draws them.
    std::uint64_t version() const { return version_; }

  private:
    Coup* open_coup();
    void push(Coup coup);

    std::deque<Coup> coups_;
    // The coup being dealt, not yet shown.
    std::optional<Coup> dealing_;
    // The newest coup of the list still takes its settlement.
    bool front_open_ = false;
    // The newest coup (dealt or listed) waits for the round count that follows it.
    bool round_pending_ = false;
    int last_round_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace bac::table
