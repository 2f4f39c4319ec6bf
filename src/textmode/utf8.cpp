/*
 * Decodes one code point per call: the lead byte fixes the sequence length and the smallest value
 * allowed for it, then the continuation bytes are shifted in and the result is range-checked.
 */
#include "textmode/utf8.h"

namespace halvex {

namespace {
constexpr char32_t replacementCharacter = 0xFFFD;
} // namespace

char32_t UTF8Decoder::decodeChar(bool& invalid) noexcept {
    invalid = false;
    const auto byteAt = [this](std::uint32_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byteAt(position++);
    if (lead < 0x80)
        return lead;

    int following = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        following = 1;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        following = 2;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        following = 3;
        value = lead & 0x07;
        smallest = 0x10000;
    }
    // A stray continuation byte or a lead of 0xF8 and up matches no pattern, so only that one byte
    // is consumed.
    if (following == 0 || atEnd()) {
        invalid = true;
        return replacementCharacter;
    }
    // Only the low six bits of a continuation byte count; its top bits are not checked.
    for (int i = 0; i < following; ++i) {
        if (atEnd()) {
            invalid = true;
            return replacementCharacter;
        }
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        value = value << 6 | (byteAt(position++) & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // The minimum rejects overlong forms: C1 81 yields 0x41, below 0x80, although its bits decode.
    if (value < smallest || surrogate || value > 0x10FFFF) {
        invalid = true;
        return replacementCharacter;
    }
    return value;
}

} // namespace halvex
