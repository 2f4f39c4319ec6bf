#pragma once

#include "core/fatal.h"
#include "core/mutex.h"
#include "core/vec.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <span>

namespace varno {

/// Carries a thinned-out stream from the audio thread to a display, which then slides along it at
/// the speed of the audio. One writer and one reader, and neither ever waits: whoever finds the
/// other one inside skips its turn. Only `initialize` allocates.
template <class T>
class TimedFIFO {
public:
    /// Keeps one value out of every `subsampling`. Both arguments are powers of two.
    /// Call it before either side runs.
    void initialize(unsigned capacity, unsigned subsampling) {
        require(std::has_single_bit(capacity) && std::has_single_bit(subsampling));
        data.resize(capacity);
        indexMask = capacity - 1;
        subsamplingMask = subsampling - 1;
        invSubsampling = 1.0f / static_cast<float>(subsampling);
        count = readIndex = inputCounter = 0;
        elapsedTime = dropCarry = 0;
        lastRead = 0;
        readSkipped = false;
        lock.lazyThreadSafeInitialization();
    }

    /// Writer side. A full FIFO loses its oldest values.
    void pushSamples(std::span<const T> values, float valuesPerSecond) noexcept {
        sampleRate = valuesPerSecond;
        const ScopedTryLock held(lock);
        if (!held)
            return;

        const std::size_t firstKept = ~inputCounter & subsamplingMask;
        for (std::size_t i = firstKept; i < values.size(); i += subsamplingMask + 1) {
            data[(readIndex + count) & indexMask] = values[i];
            if (count < data.size())
                ++count;
            else
                ++readIndex;
        }
        inputCounter += static_cast<unsigned>(values.size());
    }

    /// Reader side. Copies the oldest values into `window` and returns how many. Then drops those
    /// that `elapsedSeconds` have made stale, but leaves `keepAtLeast` of them, or one fewer than
    /// it copied if that is less.
    int readOldestDataAndDropSome(std::span<T> window, double elapsedSeconds,
                                  int keepAtLeast) noexcept {
        elapsedTime = static_cast<float>(elapsedTime + elapsedSeconds * catchUpFactor);
        const ScopedTryLock held(lock);
        readSkipped = !held;
        if (!held)
            return 0;

        const int copied = static_cast<int>(std::min<std::size_t>(count, window.size()));
        if (copied == 0)
            return 0;
        for (int i = 0; i < copied; ++i)
            window[i] = data[(readIndex + i) & indexMask];
        lastRead = readIndex;

        dropStaleValues(count - std::clamp(keepAtLeast, 0, copied - 1));
        return copied;
    }

    /// Reader side: the stream position of the first value that the last successful read copied.
    /// It wraps around; a display aligns its columns to it.
    unsigned lastReadIndex() const noexcept { return lastRead; }
    /// Reader side: the last read found the writer inside and copied nothing, although the FIFO
    /// may hold values. A display keeps showing what it read before.
    bool lastReadWasSkipped() const noexcept { return readSkipped; }

private:
    /// The reader runs a little ahead of real time, so that no backlog builds up.
    static constexpr double catchUpFactor = 1.01;

    void dropStaleValues(unsigned atMost) noexcept {
        const float stale = sampleRate * elapsedTime * invSubsampling + dropCarry;
        const float due = std::max(0.0f, std::min(stale, static_cast<float>(atMost)));
        const auto dropped = static_cast<unsigned>(due);
        dropCarry = due - static_cast<float>(dropped);
        elapsedTime = 0;
        count -= dropped;
        readIndex += dropped;
    }

    unsigned indexMask = 0;
    unsigned subsamplingMask = 0;
    float invSubsampling = 1;
    std::atomic<float> sampleRate = 44100.0f;

    UncheckedMutex lock; // guards the four fields below; the two counters wrap around
    Vec<T> data;
    unsigned count = 0;
    unsigned readIndex = 0;
    unsigned inputCounter = 0;

    float elapsedTime = 0; // the reader's own: seconds since the last drop
    float dropCarry = 0;   // the reader's own: the fraction of a value that is still to be dropped
    unsigned lastRead = 0; // the reader's own
    bool readSkipped = false; // the reader's own
};

} // namespace varno
