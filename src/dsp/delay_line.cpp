/*
 * Delays audio in place by swapping it with a ring exactly as long as the delay.
 */
#include "dsp/delay_line.h"

#include "core/fatal.h"

#include <algorithm>

namespace halvex {

void DelayLine::initialize(int delaySamples) {
    varno::require(delaySamples >= 0);
    buffer.resize(delaySamples);
    clear();
}

void DelayLine::clear() noexcept {
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    index = 0;
}

void DelayLine::nextBuffer(std::span<float> samples) noexcept {
    // With a delay of 0 each run would be empty and the loop below endless.
    if (buffer.empty())
        return;
    while (!samples.empty()) {
        const std::size_t run = std::min(samples.size(), buffer.size() - index);
        // The swap hands out the oldest samples and stores the new ones in their place.
        std::swap_ranges(samples.begin(), samples.begin() + run, buffer.begin() + index);
        index = index + run == buffer.size() ? 0 : index + run;
        samples = samples.subspan(run);
    }
}

} // namespace halvex
