// Receive path (frames of a given body size, cut into random-sized messages, fed through
// readCallback and drained by the per-frame step) beside memcpy of the same messages, and the
// two send paths. The receive benchmark also reports heap allocations per body.

#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "support/AllocationCounter.h"
#include "platform/WebSocketClient.h"
#include "transport/FrameWriter.h"
#include "transport/WebGameSocket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A connection that is always open and drops what it is given.
class NullSocket : public bac::platform::WebSocketClient {
  public:
    void set_handlers(Handlers) override {}
    void connect() override {}
    State state() const override { return State::Open; }
    void send(std::span<const uint8_t> bytes) override { benchmark::DoNotOptimize(bytes.data()); }
    void close() override {}
};

struct Stream {
    Bytes bytes;
    std::vector<size_t> messages;  // sizes, adding up to bytes.size()
    size_t bodies = 0;
};

Stream make_stream(size_t body_size) {
    Stream s;
    bac::transport::FrameWriter writer;
    std::mt19937 rng(1);
    Bytes body(body_size);
    while (writer.bytes().size() < (1u << 20)) {
        for (auto& b : body) {
            b = static_cast<uint8_t>(rng());
        }
        writer.add_frame(body);
        ++s.bodies;
    }
    s.bytes.assign(writer.bytes().begin(), writer.bytes().end());
    size_t left = s.bytes.size();
    while (left > 0) {
        const size_t n = std::min<size_t>(left, 64 + rng() % 1437);  // up to one MTU
        s.messages.push_back(n);
        left -= n;
    }
    return s;
}

void BM_Receive(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    const Stream s = make_stream(static_cast<size_t>(state.range(0)));
    bac::WebGameSocket sock;
    size_t handled = 0;
    sock.set_dispatcher([&](std::span<const uint8_t> b) { handled += b.size(); });
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = allocation_count();
        const uint8_t* at = s.bytes.data();
        for (size_t n : s.messages) {
            sock.readCallback(std::span<const uint8_t>(at, n));
            at += n;
            while (sock.update()) {
            }
        }
        allocations += allocation_count() - before;
    }
    benchmark::DoNotOptimize(handled);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
    state.counters["allocs_per_body"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * s.bodies);
}
BENCHMARK(BM_Receive)->Arg(20)->Arg(200)->Arg(1000)->Arg(4000);

// The baseline: the same messages copied once into a buffer of the ring's size.
void BM_MemcpyMessages(benchmark::State& state) {
    const Stream s = make_stream(static_cast<size_t>(state.range(0)));
    Bytes dest(8192);
    for (auto _ : state) {
        const uint8_t* at = s.bytes.data();
        for (size_t n : s.messages) {
            std::memcpy(dest.data(), at, n);
            benchmark::ClobberMemory();
            at += n;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_MemcpyMessages)->Arg(20)->Arg(200)->Arg(1000)->Arg(4000);

void BM_Send(benchmark::State& state) {
    const bool scrambled = state.range(1) != 0;
    bac::WebGameSocket sock;
    sock.set_socket(std::make_unique<NullSocket>());
    if (scrambled) {
        sock.start_scrambling(1234567890123, -987654321);
    }
    Bytes body(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        sock.Send(body);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Send)->ArgNames({"body", "scrambled"})->ArgsProduct({{20, 200, 4000}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
