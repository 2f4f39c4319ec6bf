#pragma once

#include "core/vec.h"

#include <cstdint>
#include <optional>

namespace varno {

struct MidiMessage {
    std::int32_t offset = 0; ///< frames from the start of the block or piece
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

/// Holds messages until they are due, earliest first and in order of arrival within a frame.
/// Offsets go in and come out relative to the queue's present, which its owner advances.
///
/// It has no lock, and allocates only when more messages are pending than ever before.
class MidiQueue {
public:
    MidiQueue();

    void clear() noexcept;
    void insertElement(MidiMessage message);

    /// Takes out the first message if it falls within the next `frames` frames, or is overdue.
    std::optional<MidiMessage> popMinElement(int frames) noexcept;

    void advance(int frames) noexcept { framesElapsed += static_cast<std::uint32_t>(frames); }

private:
    struct Entry {
        std::uint32_t position;
        std::uint32_t insertion;
        MidiMessage message;
    };

    static bool comesLater(const Entry& a, const Entry& b) noexcept;

    // Both counters wrap around, the first after a day of audio. Only differences are meaningful.
    std::uint32_t framesElapsed = 0;
    std::uint32_t insertionCounter = 0;
    Vec<Entry> heap;
};

} // namespace varno
