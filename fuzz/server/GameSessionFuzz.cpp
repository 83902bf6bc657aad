// The server's receive path: one logged-in game connection takes the fuzzer's input as a run
// of client messages. Each chunk is either raw bytes (any framing, any garbage) or a body that
// the client's own transport frames, sequences and scrambles, so that the request handlers
// behind the checks are reached too.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "support/FuzzChecks.h"
#include "support/LoopbackSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bac::test::quiet_logs();
    bac::test::LoopbackSession rig("fuzz", 0x1122334455667788, 0x0102030405060708);
    auto& session = rig.session;
    auto& now = rig.now;

    // Chunks: [length][mode][length bytes]; an odd mode sends the bytes as a protected body.
    size_t at = 0;
    while (at + 2 <= size && !session.closing()) {
        size_t len = std::min<size_t>(data[at], size - at - 2);
        bool body = data[at + 1] & 1;
        std::span<const uint8_t> chunk(data + at + 2, len);
        if (body) {
            rig.send(chunk);
        } else {
            session.on_message(chunk, now);
        }
        if (data[at + 1] & 2) {
            now += std::chrono::seconds(5);
            session.on_tick(now);
        }
        at += 2 + len;
    }
    // No input may leave a balance its ledger cannot explain.
    bac::test::check(rig.store.audit().empty());
    return 0;
}
