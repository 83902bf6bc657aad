/*
 * Holds FrameWriter to two outside measures: the bytes test::frame lays out for the same parts,
 * and the bodies FrameReader cuts from the output. The second test drives the writer to its size
 * limits, where a refused call must leave the bytes already written as they were.
 */
#include "transport/FrameWriter.h"

#include <vector>

#include <gtest/gtest.h>

#include "Frames.h"
#include "transport/FrameReader.h"

namespace bac::transport {
namespace {

using test::Bytes;

TEST(FrameWriter, WritesTheWireLayoutTheReaderCuts) {
    FrameWriter out;
    ASSERT_TRUE(out.add_frame(Bytes{1, 2, 3}));
    out.begin_frame();
    ASSERT_TRUE(out.add_part(Bytes{4}));
    ASSERT_TRUE(out.add_part(Bytes{}));
    ASSERT_TRUE(out.end_frame());
    const Bytes want = test::cat({test::frame({Bytes{1, 2, 3}}), test::frame({Bytes{4}, Bytes{}})});
    EXPECT_EQ(Bytes(out.bytes().begin(), out.bytes().end()), want);
    // The length comes first, low byte first, then the marker. Here 7 is the 4-byte part header
    // plus 3 body bytes; the main header does not count itself.
    EXPECT_EQ((Bytes{out.bytes()[0], out.bytes()[1], out.bytes()[2], out.bytes()[3]}),
              (Bytes{0x07, 0x00, 0xFF, 0xFF}));

    std::vector<Bytes> got;
    FrameReader reader([&](std::span<const uint8_t> b) { got.emplace_back(b.begin(), b.end()); });
    reader.feed(out.bytes());
    EXPECT_EQ(got, (std::vector<Bytes>{{1, 2, 3}, {4}, {}}));
}

TEST(FrameWriter, RefusesWhatAClientCouldNotReceiveAndKeepsTheRest) {
    FrameWriter out;
    EXPECT_FALSE(out.add_frame(Bytes(4098, 0)));  // beyond the staging buffer
    EXPECT_TRUE(out.bytes().empty());
    EXPECT_FALSE(out.add_part(Bytes{1}));  // no frame open
    EXPECT_FALSE(out.end_frame());

    out.begin_frame();
    // Each part costs its size plus 4, so 4094 + 4093 = 8187, and the 4-byte main header brings
    // the finished frame to 8191 bytes.
    ASSERT_TRUE(out.add_part(Bytes(4090, 1)));
    ASSERT_TRUE(out.add_part(Bytes(4089, 2)));  // main length 8187: the most that fits
    const size_t size = out.bytes().size();
    EXPECT_FALSE(out.add_part(Bytes{}));  // would make 8191
    EXPECT_EQ(out.bytes().size(), size);
    EXPECT_TRUE(out.end_frame());
    EXPECT_EQ(out.bytes().size(), 8191u);

    out.clear();
    EXPECT_TRUE(out.bytes().empty());
}

}  // namespace
}  // namespace bac::transport
