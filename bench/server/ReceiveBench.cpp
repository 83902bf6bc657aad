// The server's receive path per core: client frames (cut, descrambled, CRC and sequence
// checked, dispatched) fed in messages of about 4 KB, beside memcpy of the same bytes.

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/headless/MemoryWebSocket.h"
#include "protocol/SessionRecords.h"
#include "protocol/TableRecords.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"
#include "transport/WebGameSocket.h"

using namespace bac;
using namespace bac::server;

namespace {

struct Sink : ConnectionOutput {
    void send_message(std::vector<uint8_t> bytes) override { last = std::move(bytes); }
    void close(int) override {}
    std::vector<uint8_t> last;
};

// A logged-in session and a stream of one full sequence cycle of frames of one body.
struct Rig {
    explicit Rig(std::vector<uint8_t> body)
        : store(":memory:"),
          wallet(true, 0.0),
          ctx{ServerSettings{}, store, wallet, tables, {}},
          session(ctx, sink, 1, "bench") {
        auto mem = std::make_unique<platform::MemoryWebSocket>();
        m = mem.get();
        client.set_socket(std::move(mem));
        m->connect();
        m->open();
        session.start_with_keys(now, 11, 22);
        client.start_scrambling(11, 22);
        send(CMarshal::getByteFromObject(PTQID_REQ{}));
        auto qid = CMarshal::decode<PTQID_RESULT>(std::span(sink.last).subspan(8));
        auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
        wallet.approve(pending[0]["id"].get<int64_t>(), std::string("bench"));
        PTQRLOGIN_CHECK check;
        check.szQID = qid->szQID;
        send(CMarshal::getByteFromObject(check));
        // One whole cycle of sequence numbers, so that the stream can be fed round and round.
        std::vector<uint8_t> frames;
        size_t frames_in_message = 0;
        for (int i = 0; i < 65536; ++i) {
            client.Send(body);
            for (auto& f : m->take_sent()) {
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
    void send(std::span<const uint8_t> body) {
        client.Send(body);
        for (auto& msg : m->take_sent()) {
            session.on_message(msg, now);
        }
    }

    AccountStore store;
    WalletSimulator wallet;
    DefaultTables tables;
    ServerContext ctx;
    Sink sink;
    GameSession session;
    WebGameSocket client;
    platform::MemoryWebSocket* m = nullptr;
    GameSession::Clock::time_point now = GameSession::Clock::now();
    std::vector<std::vector<uint8_t>> messages;
    std::vector<size_t> frames_per_message;
    size_t frame_size = 0;
};

void run(benchmark::State& state, std::vector<uint8_t> body) {
    spdlog::set_level(spdlog::level::off);
    Rig rig(std::move(body));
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
