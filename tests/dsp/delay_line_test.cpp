/*
 * Runs noise in place through one reused delay line, block by block, and expects the same noise
 * back, late by the delay and led by zeros.
 */
#include "dsp/delay_line.h"

#include "support/signals.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

TEST(DelayLine, DelaysByExactlyItsLengthInBlocksOfAnySize) {
    DelayLine line;
    for (const int delay : {606, 0, 1, 100}) {
        for (const int block : {1, 100, 512}) {
            // A whole number of blocks, and longer than the longest delay: 704, 1100 and 2560
            // samples.
            test::Signal signal = test::noise(4 * block + 700 / block * block);
            test::Signal expected(delay);
            expected.insert(expected.end(), signal.begin(), signal.end() - delay);

            line.initialize(delay);
            for (std::size_t start = 0; start < signal.size(); start += block)
                line.nextBuffer(std::span(signal).subspan(start, block));
            EXPECT_EQ(signal, expected) << delay << " in blocks of " << block;
        }
    }
}

} // namespace
} // namespace halvex
