// The receive path under arbitrary input cut into arbitrary messages. The first byte picks the
// mode: raw bytes (nothing may crash or read out of bounds, and the bodies must be those of a
// plain all-into-one-buffer cutter), or well-formed frames built from the input (every cut must
// give back exactly the bodies that went in).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/FuzzChecks.h"
#include "transport/FrameFormat.h"
#include "transport/FrameWriter.h"
#include "transport/WebGameSocket.h"

namespace {

using Bytes = std::vector<uint8_t>;

using bac::test::check;

// The cutting rules written plainly over one growing array, as an oracle: every byte goes in
// first and is cut from there, which is what the reader's in-place shortcuts must match.
class Oracle {
  public:
    void feed(std::span<const uint8_t> d) {
        if (d.empty() || held_.size() + d.size() > 8191) {
            return;
        }
        held_.insert(held_.end(), d.begin(), d.end());
        size_t pos = 0;
        auto word = [&](size_t at) {
            return static_cast<uint32_t>(held_[at]) | static_cast<uint32_t>(held_[at + 1]) << 8 |
                   static_cast<uint32_t>(held_[at + 2]) << 16 |
                   static_cast<uint32_t>(held_[at + 3]) << 24;
        };
        for (;;) {
            const size_t h = held_.size() - pos;
            if (h <= 4) {
                break;
            }
            const uint32_t mk = word(pos);
            const uint32_t ml = mk & 0xFFFF;
            if ((mk & 0xFFFF0000u) != 0xFFFF0000u || 4 + ml > 8191) {
                held_.clear();
                return;
            }
            if (h < 4 + ml) {
                break;
            }
            pos += 4;
            for (uint32_t sum = 0; sum < ml;) {
                const uint32_t left = ml - sum;
                if (left < 4) {
                    held_.clear();
                    return;
                }
                const uint32_t pk = word(pos);
                const uint32_t pl = pk & 0xFFFF;
                pos += 4;
                if ((pk & 0xFFFF0000u) != 0xFFF30000u || pl > left - 4 || pl > 4097) {
                    held_.clear();
                    return;
                }
                bodies.emplace_back(held_.begin() + static_cast<std::ptrdiff_t>(pos),
                                    held_.begin() + static_cast<std::ptrdiff_t>(pos + pl));
                pos += pl;
                sum += pl + 4;
            }
        }
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    size_t held() const { return held_.size(); }

    std::vector<Bytes> bodies;

  private:
    Bytes held_;
};

void raw(FuzzedDataProvider& in) {
    bac::WebGameSocket sock;
    std::vector<Bytes> got;
    sock.set_dispatcher([&](std::span<const uint8_t> body) {
        check(body.size() <= static_cast<size_t>(bac::PART_STAGING_SIZE));
        got.emplace_back(body.begin(), body.end());
    });
    Oracle oracle;
    while (in.remaining_bytes() > 0) {
        const Bytes message = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 9000));
        sock.readCallback(message);
        oracle.feed(message);
        if (in.ConsumeBool()) {
            sock.update();
        }
    }
    while (sock.update()) {
    }
    check(got == oracle.bodies);
}

void framed(FuzzedDataProvider& in) {
    bac::transport::FrameWriter writer;
    std::vector<Bytes> want;
    const int frames = in.ConsumeIntegralInRange(1, 12);
    for (int f = 0; f < frames; ++f) {
        writer.begin_frame();
        const int parts = in.ConsumeIntegralInRange(0, 3);
        for (int p = 0; p < parts; ++p) {
            Bytes body = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 1500));
            if (writer.add_part(body)) {
                want.push_back(std::move(body));
            }
        }
        writer.end_frame();
    }
    // A frame with no parts needs one byte after it before it is consumed; a final one stays.
    const auto stream = writer.bytes();

    std::vector<Bytes> got;
    bac::transport::FrameReader reader(
        [&](std::span<const uint8_t> b) { got.emplace_back(b.begin(), b.end()); });
    // The bytes waiting in the ring between messages are part of the cutting state: they must be
    // exactly the oracle's unfinished frame, whatever shortcut the reader took.
    Oracle oracle;
    size_t at = 0;
    while (at < stream.size()) {
        size_t n = in.remaining_bytes() > 0 ? in.ConsumeIntegralInRange<size_t>(1, 2000)
                                            : stream.size() - at;
        // A server never sends more than the ring can take next to the frame it has begun.
        const auto room =
            static_cast<size_t>(bac::RECV_RING_LIMIT - 1 - reader.ring().GetValidCount());
        n = std::min({n, stream.size() - at, room});
        reader.feed(stream.subspan(at, n));
        oracle.feed(stream.subspan(at, n));
        check(static_cast<size_t>(reader.ring().GetValidCount()) == oracle.held());
        at += n;
    }
    check(got == want);
    check(oracle.bodies == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bac::test::quiet_logs();
    if (size == 0) {
        return 0;
    }
    FuzzedDataProvider in(data + 1, size - 1);
    if (data[0] & 1) {
        framed(in);
    } else {
        raw(in);
    }
    return 0;
}
