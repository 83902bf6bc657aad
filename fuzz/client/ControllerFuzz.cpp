// The controller with the whole client scene, seated at a table, fed arbitrary message bodies
// between frames: whatever a server sends, in whatever order, the client neither crashes nor
// reads out of bounds, and the animations it starts run to their end on fuzzed data.
//
// Input: a sequence of steps. A byte below 0xC0 starts a raw body: its length is the next byte
// and the body follows; a body whose first byte is 208 is sent with the seated table's number
// in byte 2 half of the time, so the table screen's handlers are reached. A byte of 0xC0 to 0xDF
// picks a well-formed message of the server (a record with its codes and the table's number);
// the next byte counts the bytes that follow and overwrite its fields. A byte of 0xE0 or more is
// one frame of (byte - 0xDF) * 0.1 s.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "support/ClientScene.h"
#include "transport/CMarshal.h"

namespace {

constexpr std::uint8_t kTable = 3;

template <class... T>
std::vector<std::vector<std::uint8_t>> records() {
    std::vector<std::vector<std::uint8_t>> out;
    (out.push_back(bac::CMarshal::getByteFromObject(T{})), ...);
    for (auto& r : out)
        if (r.size() > 2 && r[0] == 208)
            r[2] = kTable;
    return out;
}

// The messages a server sends, so that the fuzzer starts from bodies the dispatch takes.
const std::vector<std::vector<std::uint8_t>>& server_messages() {
    using namespace bac;
    static const auto all =
        records<PTGAME_STATE, PTGAME_HISTORY, PTGAME_PLAY_SHUFFLE, PTGAME_PLAY_BET_START,
                PTGAME_PLAY_BET_END, PTGAME_PLAY_START, PTGAME_PLAY_SETTLE,
                PTGAME_PLAY_FINAL_BETRESULT, PTGAME_ROUND_WIN, PTGAME_BET_RESULT, PTGAME_BET_ALARM,
                PTGAME_BET_CANCEL_RESULT, PTGAME_BET_CANCEL_PART_RESULT,
                PTGAME_EVENT_BETMISSION_RESULT, PTGAME_EVENT_INFO_POPUP_RESULT_VER2,
                PTTABLE_LIST_INFO, PTTABLE_SCOREBOARD_UPDATE, PTTABLE_IN_RESULT, PTTABLE_OUT_RESULT,
                PTQID_RESULT, PTLOGIN_RESULT, PTBALANCE_RESULT, PTPOINTBUY_RESULT,
                PTPOINTBUYFINISH_RESULT, PTTOKENGAIN_RESULT, PTSYSMSG_NOTIFY, PTS_MARQUEE_NOTIFY_T,
                PTS_USEROPTION_GET_RESULT, PTSHOP_INFO_RESULT, PTSHOP_GOODS_BUY_RESULT,
                PTSHOP_INVEN_LIST_RESULT, PTNFT_LIST_RESULT>();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scene for the whole run, as in a long session: loading it costs far more than an
    // input, and what one input leaves behind is state a server could have produced too.
    static bac::test::ClientScene& c = *new bac::test::ClientScene;
    bac::PTTABLE_IN_RESULT in;
    in.byTableNo = kTable;
    in.nResult = 1;
    c.game->ReceiveChannelPacket(bac::CMarshal::getByteFromObject(in));
    c.env.step(1.0 / 60);

    std::size_t i = 0;
    bool flip = false;
    std::vector<std::uint8_t> body;
    while (i < size) {
        const std::uint8_t op = data[i++];
        if (op >= 0xE0) {
            // One long frame: the tweens hand back exact times, so a long step runs the same
            // callbacks as many short ones, and each frame walks the whole tree.
            c.env.step((op - 0xDF) * 0.1);
            continue;
        }
        if (i >= size)
            break;
        if (op >= 0xC0) {
            const auto& all = server_messages();
            body = all[(op - 0xC0) % all.size()];
            std::size_t n = data[i++];
            const std::size_t from = body[0] == 208 ? 3 : 1;
            for (std::size_t k = 0; k < n && i < size && from + k < body.size(); ++k)
                body[from + k] = data[i++];
            c.game->ReceiveChannelPacket(std::span<const std::uint8_t>(body));
            c.env.step(1.0 / 60);
            continue;
        }
        std::size_t len = data[i++];
        if (len > size - i)
            len = size - i;
        body.assign(data + i, data + i + len);
        i += len;
        if (body.size() > 2 && body[0] == 208 && (flip = !flip))
            body[2] = kTable;
        c.game->ReceiveChannelPacket(std::span<const std::uint8_t>(body));
        c.env.step(1.0 / 60);
    }
    // Let every tween and timer that the bodies started finish.
    for (int t = 0; t < 12; ++t)
        c.env.step(2.0);
    return 0;
}
