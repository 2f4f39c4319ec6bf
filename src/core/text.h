#pragma once

#include "core/vec.h"

#include <span>
#include <string_view>

namespace varno {

/// An owned copy of a text. It ends in a NUL, so it can be handed to a host as it is.
class OwnedText {
public:
    explicit OwnedText(std::string_view text);

    std::string_view view() const noexcept { return {characters.data(), characters.size() - 1}; }
    const char* cString() const noexcept { return characters.data(); }

private:
    Vec<char> characters;
};

/// A C string from outside, where null counts as empty.
constexpr std::string_view textOf(const char* cString) noexcept {
    return cString ? cString : "";
}

/// Changes only A to Z, whatever the locale.
constexpr char asciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Copies as much of `text` as fits before a closing NUL. An empty buffer is left alone.
void copyText(std::string_view text, std::span<char> buffer) noexcept;

/// Prints like "%*.*f" with 0 to 9 decimals, but the same in every locale and C library: the
/// decimal mark is a point, a value that rounds to zero has no sign, and infinity is "inf".
void formatDecimal(double value, int minWidth, int decimals, std::span<char> buffer) noexcept;

inline constexpr char32_t replacementCharacter = 0xFFFD;

/// Takes one code point off the front of a UTF-8 text that is not empty. A malformed sequence
/// costs one byte and reads as `replacementCharacter`.
char32_t popCodePoint(std::string_view& utf8) noexcept;

} // namespace varno
