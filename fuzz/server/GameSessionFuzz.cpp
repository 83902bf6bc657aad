// The server's receive path: one logged-in game connection takes the fuzzer's input as a run
// of client messages. Each chunk is either raw bytes (any framing, any garbage) or a body that
// the client's own transport frames, sequences and scrambles, so that the request handlers
// behind the checks are reached too.

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/headless/MemoryWebSocket.h"
#include "protocol/SessionRecords.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        spdlog::set_level(spdlog::level::off);
        return true;
    }();
    (void)quiet;
    AccountStore store(":memory:");
    WalletSimulator wallet(true, 0.0);
    DefaultTables tables;
    ServerContext ctx{ServerSettings{}, store, wallet, tables, {}};
    Sink sink;
    GameSession session(ctx, sink, 1, "fuzz");
    WebGameSocket client;
    auto mem = std::make_unique<platform::MemoryWebSocket>();
    auto* m = mem.get();
    client.set_socket(std::move(mem));
    m->connect();
    m->open();
    auto now = GameSession::Clock::now();

    auto send = [&](std::span<const uint8_t> body) {
        client.Send(body);
        for (auto& msg : m->take_sent()) {
            session.on_message(msg, now);
        }
    };
    session.start_with_keys(now, 0x1122334455667788, 0x0102030405060708);
    client.start_scrambling(0x1122334455667788, 0x0102030405060708);
    send(CMarshal::getByteFromObject(PTQID_REQ{}));
    auto qid = CMarshal::decode<PTQID_RESULT>(std::span(sink.last).subspan(8));
    auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
    if (qid && pending.size() == 1) {
        wallet.approve(pending[0]["id"].get<int64_t>(), std::string("fuzz"));
        PTQRLOGIN_CHECK check;
        check.szQID = qid->szQID;
        send(CMarshal::getByteFromObject(check));
    }

    // Chunks: [length][mode][length bytes]; an odd mode sends the bytes as a protected body.
    size_t at = 0;
    while (at + 2 <= size && !session.closing()) {
        size_t len = std::min<size_t>(data[at], size - at - 2);
        bool body = data[at + 1] & 1;
        std::span<const uint8_t> chunk(data + at + 2, len);
        if (body) {
            send(chunk);
        } else {
            session.on_message(chunk, now);
        }
        if (data[at + 1] & 2) {
            now += std::chrono::seconds(5);
            session.on_tick(now);
        }
        at += 2 + len;
    }
    if (!store.audit().empty()) {
        __builtin_trap();  // no input may leave a balance its ledger cannot explain
    }
    return 0;
}
