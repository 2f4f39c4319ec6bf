#pragma once

#include "core/vec.h"

#include <span>

namespace halvex {

/// A fixed delay of whole samples. Only `initialize` allocates.
class DelayLine {
public:
    void initialize(int delaySamples);
    void clear() noexcept;

    /// Delays `samples` in place.
    void nextBuffer(std::span<float> samples) noexcept;

private:
    varno::AlignedBuffer<float> buffer; // a ring as long as the delay
    std::size_t index = 0;              // of the oldest sample, which the next one replaces
};

} // namespace halvex
