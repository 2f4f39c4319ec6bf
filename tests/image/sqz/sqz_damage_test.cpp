#include "assets/sqz/sqz_encoder.h"
#include "image/sqz/sqz_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Damaged streams: data cut anywhere, and payload bits that no encoder would write. The decoder
// must end cleanly on every one of them; the sanitizers watch for reads and arithmetic out of
// bounds.

namespace ocrin {
namespace {

using test::concatenate;
using test::decodeSqz;
using test::header;

TEST(SqzDamage, EveryCutOfAStreamDecodesWhole) {
    for (const SQZ_scan_order_t scan : {SQZ_raster, SQZ_snake, SQZ_morton, SQZ_hilbert}) {
        const auto pixels = test::texturedPicture(24, 20, 3, 3);
        const auto stream = encodeSqz(pixels, 24, 20, 3, {SQZ_ycocg_r, 2, scan, true});
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(decodeSqz(cutSqz(stream, 6)).result, SQZ_bad_stream);
        for (std::size_t size = 7; size <= stream.size(); ++size) {
            const auto decoded = decodeSqz(cutSqz(stream, size));
            ASSERT_EQ(decoded.result, SQZ_ok) << "scan " << scan << ", " << size << " bytes";
            ASSERT_EQ(decoded.pixels.size(), pixels.size());
        }
    }
}

TEST(SqzDamage, CorruptPayloadsDecodeWithoutFault) {
    std::uint32_t state = 12345;
    const auto random = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int mode = 0; mode < 4; ++mode)
        for (int scan = 0; scan < 4; ++scan)
            for (int trial = 0; trial < 6; ++trial) {
                // All ones first: top plane 15 and every position significant, so the largest
                // magnitudes meet in the transform and the colour processes.
                std::vector<std::uint8_t> payload(200 + random() % 1500);
                for (std::uint8_t& byte : payload)
                    byte = trial == 0 ? 0xFF : static_cast<std::uint8_t>(random());
                const int subsampling = trial % 2;
                const auto stream =
                    concatenate(header(40 + trial, 33, mode, 2, scan, subsampling), payload);
                EXPECT_EQ(decodeSqz(stream).result, SQZ_ok)
                    << "mode " << mode << ", scan " << scan << ", trial " << trial;
            }
}

TEST(SqzDamage, FlippedBitsInARealStreamDecodeWithoutFault) {
    const auto pixels = test::texturedPicture(48, 40, 3, 5);
    const auto original = encodeSqz(pixels, 48, 40, 3, {SQZ_oklab, 3, SQZ_hilbert, true});
    ASSERT_FALSE(original.empty());
    for (std::size_t bit = 48; bit < original.size() * 8; bit += 151) {
        std::vector<std::uint8_t> stream(original.begin(), original.end());
        stream[bit / 8] = static_cast<std::uint8_t>(stream[bit / 8] ^ (0x80 >> (bit % 8)));
        ASSERT_EQ(decodeSqz(stream).result, SQZ_ok) << "bit " << bit;
    }
}

} // namespace
} // namespace ocrin
