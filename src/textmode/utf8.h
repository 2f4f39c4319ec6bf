#pragma once

#include <cstdint>
#include <string_view>

namespace halvex {

/// Reads code points from UTF-8 bytes. Lenient: continuation bytes count only by their low six
/// bits, and anything else that does not decode gives U+FFFD.
struct UTF8Decoder {
    std::string_view text;
    std::uint32_t position = 0;

    bool atEnd() const noexcept { return position >= text.size(); }

    /// The next code point, or U+FFFD with `invalid` set. Not at the end. The position moves past
    /// every byte examined.
    char32_t decodeChar(bool& invalid) noexcept;
};

} // namespace halvex
