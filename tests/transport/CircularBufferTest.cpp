/*
 * Checks a byte ring with a head, where reading starts, and a tail, where writing goes on. One
 * slot stays free, so equal positions mean empty and a ring of n slots holds at most n - 1 bytes.
 * A block that would use that slot doubles the capacity, up to a limit, and is refused whole if it
 * still does not fit. Several tests park both positions near the end of the array first, so that
 * the next write wraps.
 */
#include "transport/CircularBuffer.h"

#include <deque>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace bac {
namespace {

// Values count up and wrap from 255 to 0, so bytes that are lost or out of order show up in a
// comparison.
std::vector<uint8_t> iota_bytes(size_t n, uint8_t start = 1) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

std::vector<uint8_t> peek(const CircularBuffer& ring) {
    std::vector<uint8_t> out(static_cast<size_t>(ring.GetValidCount()));
    ring.GetData(out.data(), static_cast<int>(out.size()));
    return out;
}

// Moves both positions of an empty ring to pos without leaving bytes behind.
void park_at(CircularBuffer& ring, int pos) {
    // The ring has to be fresh, with its head at 0, and pos has to lie between 1 and what the ring
    // can hold, as PutData refuses an empty block.
    const auto filler = iota_bytes(static_cast<size_t>(pos));
    ASSERT_TRUE(ring.PutData(filler.data(), pos));
    ring.HeadIncrease(pos);
    ASSERT_EQ(ring.GetHeadPos(), pos);
    ASSERT_EQ(ring.GetValidCount(), 0);
}

TEST(CircularBuffer, BlockWritesGrowOnlyWhenTheFreeSlotWouldBeUsed) {
    test::LogCapture quiet;
    struct Case {
        int len;
        bool accepted;
        int capacity_after;
    };
    const Case cases[] = {
        {4095, true, 4096},   // fills all but the free slot
        {4096, true, 8192},   // needs the free slot: grows first
        {8191, true, 8192},   // the most the grown ring holds
        {8192, false, 8192},  // grows once, then refuses
        {0, false, 4096},    {-1, false, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        CircularBuffer ring(4096, 8192);
        // Zero and negative lengths still get a one-byte vector, so data() points at a real byte
        // while c.len carries the bad length.
        const auto data = iota_bytes(c.len > 0 ? static_cast<size_t>(c.len) : 1);
        EXPECT_EQ(ring.PutData(data.data(), c.len), c.accepted);
        // A refused write can still have grown the ring: after the 8192-byte block it stands at
        // 8192 with nothing held.
        EXPECT_EQ(ring.GetBufferSize(), c.capacity_after);
        EXPECT_EQ(ring.GetValidCount(), c.accepted ? c.len : 0);
        if (c.accepted) {
            EXPECT_EQ(peek(ring), data);
        }
    }
}

TEST(CircularBuffer, NonPositiveLengthIsLoggedAndLeavesTheRingAlone) {
    test::LogCapture log;
    CircularBuffer ring(16, 32);
    const auto data = iota_bytes(3);
    ASSERT_TRUE(ring.PutData(data.data(), 3));
    EXPECT_FALSE(ring.PutData(data.data(), 0));
    EXPECT_EQ(log.count("CCircularBuffer::PutData len is <=0"), 1);
    EXPECT_EQ(peek(ring), data);
}

TEST(CircularBuffer, RefusedWriteAtTheLimitKeepsWhatIsHeld) {
    CircularBuffer ring(8192, 8192);
    const auto held = iota_bytes(8000);
    ASSERT_TRUE(ring.PutData(held.data(), 8000));
    const auto more = iota_bytes(192, 7);
    EXPECT_FALSE(ring.PutData(more.data(), 192));  // 192 >= 8192 - 8000
    EXPECT_EQ(peek(ring), held);
    EXPECT_TRUE(ring.PutData(more.data(), 191));
    EXPECT_EQ(ring.GetValidCount(), 8191);
}

TEST(CircularBuffer, BlockEndingAtTheArrayEndLeavesTailAtZero) {
    CircularBuffer ring(16, 16);
    park_at(ring, 10);
    const auto a = iota_bytes(6, 100);
    ASSERT_TRUE(ring.PutData(a.data(), 6));
    // 10 + 6 = 16 is the array size, so tail has to return to 0 at once; left at 16, the next
    // write would start outside the array.
    EXPECT_EQ(ring.GetTailPos(), 0);
    const auto b = iota_bytes(3, 200);
    ASSERT_TRUE(ring.PutData(b.data(), 3));
    EXPECT_EQ(ring.GetTailPos(), 3);

    std::vector<uint8_t> want = a;
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(peek(ring), want);
}

TEST(CircularBuffer, WrappedRingReadsInWriteOrderAndReportsItsRuns) {
    CircularBuffer ring(16, 16);
    park_at(ring, 12);
    const auto data = iota_bytes(9, 50);
    ASSERT_TRUE(ring.PutData(data.data(), 9));
    EXPECT_EQ(ring.GetTailPos(), 5);
    EXPECT_EQ(ring.GetValidCount(), 9);    // 5 - 12 + 16
    EXPECT_EQ(ring.GetFragmentSize(), 4);  // 16 - 12
    EXPECT_EQ(ring.GetHeadData(), 50);
    EXPECT_EQ(peek(ring), data);

    std::vector<uint8_t> drained(9);
    // GetOutData, unlike GetData, consumes: head catches up with tail at 5 and neither goes back
    // to 0.
    EXPECT_EQ(ring.GetOutData(drained.data()), 9);
    EXPECT_EQ(drained, data);
    EXPECT_EQ(ring.GetHeadPos(), ring.GetTailPos());
    EXPECT_EQ(ring.GetTailPos(), 5);
}

TEST(CircularBuffer, GrowthOfAWrappedRingMovesTheBytesToTheStartInOrder) {
    CircularBuffer ring(16, 64);
    park_at(ring, 12);
    const auto held = iota_bytes(10, 30);
    ASSERT_TRUE(ring.PutData(held.data(), 10));
    ASSERT_LT(ring.GetTailPos(), ring.GetHeadPos());

    const auto more = iota_bytes(8, 90);
    ASSERT_TRUE(ring.PutData(more.data(), 8));  // 8 >= 16 - 10: grows
    EXPECT_EQ(ring.GetBufferSize(), 32);
    // The ten held bytes lay at 12 to 15 and 0 to 5. Growing joins both runs at the start, so tail
    // ends at 10 + 8 = 18.
    EXPECT_EQ(ring.GetHeadPos(), 0);
    EXPECT_EQ(ring.GetTailPos(), 18);
    std::vector<uint8_t> want = held;
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(peek(ring), want);
}

// Two slots hold one byte, so the second write grows the ring; four slots hold three, and the
// limit of 4 refuses the fourth.
TEST(CircularBuffer, SingleBytesGrowAndStopAtTheLimit) {
    CircularBuffer ring(2, 4);
    EXPECT_TRUE(ring.PutData(uint8_t{1}));
    EXPECT_TRUE(ring.PutData(uint8_t{2}));  // grows to 4
    EXPECT_TRUE(ring.PutData(uint8_t{3}));
    EXPECT_FALSE(ring.PutData(uint8_t{4}));
    EXPECT_EQ(ring.GetBufferSize(), 4);
    EXPECT_EQ(peek(ring), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(CircularBuffer, UnlimitedRingKeepsDoubling) {
    // A limit of 0 means none. The size doubles from 4 through 8, 16, 32 and 64 to 128, the first
    // that takes 100 bytes and the free slot.
    CircularBuffer ring(4, 0);
    const auto data = iota_bytes(100);
    ASSERT_TRUE(ring.PutData(data.data(), 100));
    EXPECT_EQ(ring.GetBufferSize(), 128);
    EXPECT_EQ(peek(ring), data);
}

TEST(CircularBuffer, HeadIncreaseConsumesAtMostWhatIsHeld) {
    CircularBuffer ring(16, 16);
    park_at(ring, 14);
    const auto data = iota_bytes(5);
    ASSERT_TRUE(ring.PutData(data.data(), 5));
    EXPECT_TRUE(ring.HeadIncrease(3));  // crosses the end
    // 14 + 3 = 17 wraps to 1, and the next byte to read is the fourth.
    EXPECT_EQ(ring.GetHeadPos(), 1);
    EXPECT_EQ(ring.GetHeadData(), 4);
    // Asking for more than the two bytes left reports false yet still empties the ring.
    EXPECT_FALSE(ring.HeadIncrease(100));
    EXPECT_EQ(ring.GetValidCount(), 0);
    EXPECT_EQ(ring.GetHeadPos(), ring.GetTailPos());
}

TEST(CircularBuffer, SetEmptyKeepsTheBytesAndClearZeroesThem) {
    CircularBuffer ring(8, 8);
    const auto data = iota_bytes(5, 1);
    ASSERT_TRUE(ring.PutData(data.data(), 5));

    ring.SetEmpty();
    EXPECT_EQ(ring.GetValidCount(), 0);
    EXPECT_EQ(ring.GetHeadPos(), 0);
    EXPECT_EQ(ring.GetHeadData(), 1);  // still in the array

    ring.Clear();
    EXPECT_EQ(ring.GetTailPos(), 0);
    std::vector<uint8_t> raw(8, 0xAA);
    // GetData is not bound by the held count, so it can show the whole array here; the 0xAA fill
    // proves that the zeros were copied.
    ring.GetData(raw.data(), 8);
    EXPECT_EQ(raw, std::vector<uint8_t>(8, 0));
}

TEST(CircularBuffer, CopyOwnsItsOwnBytes) {
    CircularBuffer ring(8, 16);
    park_at(ring, 6);
    const auto data = iota_bytes(4, 10);
    ASSERT_TRUE(ring.PutData(data.data(), 4));

    CircularBuffer copy(ring);
    EXPECT_EQ(copy.GetBufferSize(), 8);
    EXPECT_EQ(copy.GetHeadPos(), 6);
    EXPECT_EQ(copy.GetTailPos(), 2);
    ring.Clear();
    EXPECT_EQ(peek(copy), data);
}

TEST(CircularBuffer, OverflowTestsMatchTheFreeSlotRule) {
    CircularBuffer ring(8, 8);
    park_at(ring, 5);
    const auto data = iota_bytes(2);
    ASSERT_TRUE(ring.PutData(data.data(), 2));  // head 5, tail 7, 2 held
    // 8 - 2 = 6 slots are unused and one of them must stay so: five bytes fit, six do not.
    EXPECT_FALSE(ring.IsOverFlowCondition(5));
    EXPECT_TRUE(ring.IsOverFlowCondition(6));
    // Tail is 7, so one more step reaches the array size of 8.
    EXPECT_FALSE(ring.IsIndexOverFlow(0));
    EXPECT_TRUE(ring.IsIndexOverFlow(1));
}

TEST(CircularBuffer, ZeroSizeIsRejected) {
    EXPECT_THROW(CircularBuffer(0, 8), std::invalid_argument);
}

// Random writes and reads against a plain deque: any slip in wrapping or growth shows up as a
// difference in the bytes or the counts.
TEST(CircularBuffer, BehavesLikeAQueueUnderRandomTraffic) {
    // The fixed seed repeats the same traffic in each run. Blocks average about 100 bytes and
    // reads about 75, so the ring drifts towards its limit of 1023 and refusals occur too.
    std::mt19937 rng(7);
    CircularBuffer ring(64, 1024);
    std::deque<uint8_t> model;
    uint8_t next = 0;
    for (int step = 0; step < 20000; ++step) {
        if (rng() % 2 == 0) {
            std::vector<uint8_t> block(1 + rng() % 200);
            for (auto& b : block) {
                b = next++;
            }
            const bool fits = model.size() + block.size() <= 1023;
            ASSERT_EQ(ring.PutData(block.data(), static_cast<int>(block.size())), fits);
            if (fits) {
                model.insert(model.end(), block.begin(), block.end());
            } else {
                // Takes back the values of the refused block, so that the accepted stream keeps
                // counting without a gap.
                next = static_cast<uint8_t>(next - block.size());
            }
        } else {
            const int n = static_cast<int>(rng() % 150);
            const int take = std::min<int>(n, static_cast<int>(model.size()));
            std::vector<uint8_t> got(static_cast<size_t>(take));
            ring.GetData(got.data(), take);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), model.begin()));
            // n goes in unclamped, so at times it exceeds what is held, and the ring must then
            // drop just the bytes the model drops.
            ring.HeadIncrease(n);
            model.erase(model.begin(), model.begin() + take);
        }
        ASSERT_EQ(ring.GetValidCount(), static_cast<int>(model.size()));
    }
}

}  // namespace
}  // namespace bac
