#pragma once
// A table screen with a card panel and the record of a deal on the tween clock: every hand
// point and result call with its time, and the remaining-card count as it falls.
#include <map>
#include <vector>
#include "../table/RoomFixture.h"
#include "cards/BRoomCardMove.h"

namespace bac::test {

// Card codes by message order: Player third, Player first, Player second, Banker first,
// Banker second, Banker third.
inline PTGAME_PLAY_START coup(std::uint8_t player3, std::uint8_t banker3, int cut = 0) {
    PTGAME_PLAY_START p;
    p.byTableNo = 3;
    p.sRemainCard = 300;
    p.cardInfo = {player3, 0x13, 0x72, 0xA1, 0xD0, banker3};
    p.byCutCard_seq = static_cast<std::uint8_t>(cut);
    return p;
}

struct DealFixture : RoomFixture {
    double t0 = 0;
    std::vector<std::pair<int, double>> sub_points;
    std::vector<double> results;
    std::vector<std::pair<int, double>> counts;  // (count shown, first frame end it showed)

    DealFixture() {
        room->onShowSubPoint.add([this](int pos) { sub_points.push_back({pos, since()}); });
        room->onShowResult.add([this] { results.push_back(since()); });
    }
    double since() const { return env.tweener.time() - t0; }

    void start(const PTGAME_PLAY_START& info) {
        room->SetRoomBetEnd();
        t0 = env.tweener.time();
        room->SetRoomGamePlayStart(info);
    }
    // Frames of 1/60 s, noting each change of the remaining-card label.
    void play(double seconds) {
        const double end = since() + seconds;
        std::string last = text("PanelRoom/roomTop/labelREmainCard");
        while (since() < end - 1e-9) {
            env.step(kFrame);
            const std::string now = text("PanelRoom/roomTop/labelREmainCard");
            if (now != last) {
                counts.push_back({std::stoi(now), since()});
                last = now;
            }
        }
    }
};

}  // namespace bac::test
