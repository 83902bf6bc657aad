// The server's receive path per core: client frames (cut, descrambled, CRC and sequence
// checked, dispatched) fed in messages of about 4 KB, beside memcpy of the same bytes.

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstring>

#include "protocol/TableRecords.h"
#include "support/LoopbackSession.h"

using namespace bac;

namespace {

// A logged-in session and a stream of one full sequence cycle of frames of one body.
struct Rig : test::LoopbackSession {
    explicit Rig(const std::vector<uint8_t>& body) : LoopbackSession("bench", 11, 22) {
        // One whole cycle of sequence numbers, so that the stream can be fed round and round.
        std::vector<uint8_t> frames;
        size_t frames_in_message = 0;
        for (int i = 0; i < 65536; ++i) {
            client.Send(body);
            for (auto& f : socket->take_sent()) {
                frames.insert(frames.end(), f.begin(), f.end());
                frame_size = f.size();
            }
            if (frames.size() + frame_size > 4000 || i == 65535) {
                messages.push_back(std::move(frames));
                frames.clear();
                frames_per_message.push_back(frames_in_message + 1);
                frames_in_message = 0;
            } else {
                ++frames_in_message;
            }
        }
    }

    std::vector<std::vector<uint8_t>> messages;
    std::vector<size_t> frames_per_message;
    size_t frame_size = 0;
};

void run(benchmark::State& state, std::vector<uint8_t> body) {
    spdlog::set_level(spdlog::level::off);
    Rig rig(body);
    if (!rig.session.account_id()) {
        state.SkipWithError("the session did not log in");
        return;
    }
    size_t i = 0;
    int64_t frames = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        rig.session.on_message(rig.messages[i], rig.now);
        frames += static_cast<int64_t>(rig.frames_per_message[i]);
        bytes += static_cast<int64_t>(rig.messages[i].size());
        i = (i + 1) % rig.messages.size();
    }
    if (rig.session.closing() || rig.session.stats().frames_dropped != 0) {
        state.SkipWithError("frames were refused");
    }
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(bytes);
}

void BM_ReceiveKeepalives(benchmark::State& state) {
    run(state, {BetProtocol::PTC_KEEPALIVE});
}

// Table entry requests: a body handled and answered with a frame, no database.
void BM_ReceiveTableRequests(benchmark::State& state) {
    PTTABLE_IN in;
    in.byTableNo = 1;
    run(state, CMarshal::getByteFromObject(in));
}

void BM_MemcpyBaseline(benchmark::State& state) {
    std::vector<uint8_t> src(4000, 7), dst(4000);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000);
}

}  // namespace

BENCHMARK(BM_ReceiveKeepalives);
BENCHMARK(BM_ReceiveTableRequests);
BENCHMARK(BM_MemcpyBaseline);
BENCHMARK_MAIN();
