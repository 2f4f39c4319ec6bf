#pragma once

#include <cstddef>
#include <string_view>

namespace varno {

enum class NumberSyntax {
    integer,  ///< digits only; the value is clamped to the range of `int32_t`
    floating, ///< also a fraction, an exponent, "inf", "infinity" and "nan"
};

struct ParsedNumber {
    double value;
    std::size_t length; ///< characters consumed, leading white space included
};

/// Reads the decimal or "0x" hexadecimal number that `text` starts with, the same in every locale.
/// It never fails: text without digits reads as 0.
ParsedNumber stb__clex_parse_number_literal(std::string_view text, NumberSyntax syntax) noexcept;

} // namespace varno
