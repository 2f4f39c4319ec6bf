/*
 * Copies text into bounded buffers, prints decimals and decodes UTF-8. OwnedText makes its storage
 * one byte longer than the text, so that copyText has room for the closing NUL. Copied or printed
 * output that exceeds the caller's buffer is cut short.
 */
#include "core/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace varno {

OwnedText::OwnedText(std::string_view text) {
    characters.resize(text.size() + 1);
    copyText(text, characters);
}

void copyText(std::string_view text, std::span<char> buffer) noexcept {
    if (buffer.empty())
        return;
    *std::copy_n(text.data(), std::min(text.size(), buffer.size() - 1), buffer.data()) = '\0';
}

void formatDecimal(double value, int minWidth, int decimals, std::span<char> buffer) noexcept {
    if (!std::isfinite(value)) {
        const char* infinity = value < 0 ? "-inf" : "inf";
        std::snprintf(buffer.data(), buffer.size(), "%*s", minWidth,
                      std::isnan(value) ? "nan" : infinity);
        return;
    }

    // The C library rounds correctly, but puts the host's decimal mark, of any length, between the
    // whole part and the decimals. So only its digits are taken.
    std::array<char, DBL_MAX_10_EXP + 32> printed{};
    // The largest double has 309 whole digits; with 9 decimals that still leaves room for the mark
    // and the NUL.
    std::snprintf(printed.data(), printed.size(), "%.*f", decimals, std::abs(value));
    const std::string_view digits = printed.data();
    const std::size_t wholeLength = std::min(digits.find_first_not_of("0123456789"), digits.size());

    // The printed digits decide, not the value alone: -0.04 with one decimal prints as "0.0" and
    // gets no sign.
    const bool negative = value < 0 && digits.find_first_of("123456789") != std::string_view::npos;
    const char* sign = negative ? "-" : "";
    const char* point = decimals > 0 ? "." : "";
    const int length = negative + static_cast<int>(wholeLength) + (decimals > 0) + decimals;
    // In that example the length is 3, so a minWidth of 6 adds three spaces. The decimals are the
    // last characters of `digits`, wherever the host's mark ends.
    std::snprintf(buffer.data(), buffer.size(), "%*s%s%.*s%s%s", std::max(minWidth - length, 0), "",
                  sign, static_cast<int>(wholeLength), digits.data(), point,
                  digits.data() + digits.size() - decimals);
}

char32_t popCodePoint(std::string_view& utf8) noexcept {
    const auto lead = static_cast<unsigned char>(utf8.front());
    utf8.remove_prefix(1);
    if (lead < 0x80)
        return lead;

    // The leading ones give the length of the sequence: 0xE2 has three, so two bytes follow, and
    // E2 82 AC decodes to 0x20AC. A stray continuation byte has one, which gives 0 and is
    // rejected.
    const std::size_t trailing = std::countl_one(lead) - 1;
    if (trailing < 1 || trailing > 3 || trailing > utf8.size())
        return replacementCharacter;

    char32_t code = lead & (0x3F >> trailing);
    for (std::size_t i = 0; i < trailing; ++i) {
        if ((utf8[i] & 0xC0) != 0x80)
            return replacementCharacter;
        code = code << 6 | (utf8[i] & 0x3F);
    }

    // Indexed by `trailing`, this rejects overlong forms such as C0 80 for 0.
    constexpr char32_t smallestFor[] = {0, 0x80, 0x800, 0x10000};
    const bool isSurrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < smallestFor[trailing] || code > 0x10FFFF || isSurrogate)
        return replacementCharacter;
    utf8.remove_prefix(trailing);
    return code;
}

} // namespace varno
