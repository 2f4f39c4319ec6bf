#pragma once

#include <cstdint>

// The bit reader of SQZ streams: most significant bit first, across byte boundaries.

namespace ocrin {

struct SQZ_bit_buffer_t {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* read_ptr = nullptr; // the byte being read
    const std::uint8_t* end = nullptr;      // one past the last byte
    std::int32_t bit_index = 0;             // 0..7, bits already taken from *read_ptr
};

inline void SQZ_bit_buffer_init(SQZ_bit_buffer_t& reader, const std::uint8_t* bytes,
                                std::uint64_t size) noexcept {
    reader = {bytes, bytes, bytes + size, 0};
}

inline bool SQZ_bit_buffer_at_end(const SQZ_bit_buffer_t& reader) noexcept {
    return reader.read_ptr == reader.end;
}

/// Not at the end.
inline unsigned SQZ_bit_buffer_read_bit(SQZ_bit_buffer_t& reader) noexcept {
    const unsigned bit = (*reader.read_ptr >> (7 - reader.bit_index)) & 1u;
    if (++reader.bit_index == 8) {
        reader.bit_index = 0;
        ++reader.read_ptr;
    }
    return bit;
}

/// An n-bit field (n <= 16), most significant bit first; -1 when the data ends before the field
/// is complete.
inline std::int32_t SQZ_bit_buffer_read_field(SQZ_bit_buffer_t& reader, int bits) noexcept {
    std::int32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        if (SQZ_bit_buffer_at_end(reader))
            return -1;
        value = (value << 1) | static_cast<std::int32_t>(SQZ_bit_buffer_read_bit(reader));
    }
    return value;
}

} // namespace ocrin
