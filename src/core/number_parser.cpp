/*
 * Reads one number from the front of a text: white space, a sign, then the magnitude in decimal or
 * hexadecimal. The helpers share a Scanner whose rest shrinks from the front as they accept
 * characters, so its final length tells how much was read. Without digits the value is zero.
 */
#include "core/number_parser.h"

#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace varno {
namespace {

/// The part of a text that is still to be read. Letters match in either case.
struct Scanner {
    std::string_view rest;

    void skipWhiteSpace() noexcept {
        // For a text of nothing but white space the search returns npos, which min turns into the
        // whole length.
        rest.remove_prefix(std::min(rest.find_first_not_of("\t\n\f\r "), rest.size()));
    }

    // Takes the whole word or nothing, so callers can try one word after another.
    bool accept(std::string_view lowerCase) noexcept {
        if (rest.size() < lowerCase.size())
            return false;
        for (std::size_t i = 0; i < lowerCase.size(); ++i)
            if (asciiLower(rest[i]) != lowerCase[i])
                return false;
        rest.remove_prefix(lowerCase.size());
        return true;
    }

    /// Steps over one sign and tells whether it was a minus.
    bool acceptSign() noexcept { return !accept("+") && accept("-"); }

    std::optional<unsigned> acceptDigit(unsigned base) noexcept {
        constexpr std::string_view digits = "0123456789abcdef";
        // An empty rest gives base and an unknown character gives npos, so one comparison refuses
        // both, as it does the letter a in base 10.
        const std::size_t digit = rest.empty() ? base : digits.find(asciiLower(rest.front()));
        if (digit >= base)
            return std::nullopt;
        rest.remove_prefix(1);
        return static_cast<unsigned>(digit);
    }
};

template <class Number>
Number readDigits(Scanner& scanner, unsigned base) noexcept {
    Number value = 0;
    while (const auto digit = scanner.acceptDigit(base))
        value = value * base + *digit;
    return value;
}

// The digits 25 give 25 / 100 in base 10, and 8 gives 8 / 16 in base 16.
double readFraction(Scanner& scanner, unsigned base) noexcept {
    double numerator = 0;
    double denominator = 1;
    while (const auto digit = scanner.acceptDigit(base)) {
        numerator = numerator * base + *digit;
        denominator *= base;
    }
    return numerator / denominator;
}

// Squares the base once per exponent bit. Exponent 5, binary 101, multiplies base and base^4.
double integerPower(double base, std::uint32_t exponent) noexcept {
    double power = 1;
    for (; exponent != 0; exponent >>= 1, base *= base)
        if (exponent & 1)
            power *= base;
    return power;
}

double readMagnitude(Scanner& scanner, NumberSyntax syntax) noexcept {
    const bool floating = syntax == NumberSyntax::floating;
    // The long word goes first; otherwise inf would match and leave "inity" unread.
    if (floating && (scanner.accept("infinity") || scanner.accept("inf")))
        return std::numeric_limits<double>::infinity();
    if (floating && scanner.accept("nan"))
        return std::numeric_limits<double>::quiet_NaN();

    const bool hexadecimal = scanner.accept("0x");
    const unsigned base = hexadecimal ? 16 : 10;
    auto value = readDigits<double>(scanner, base);
    // An integer ends before a point: 12.7 gives 12 and leaves ".7".
    if (!floating)
        return value;

    if (scanner.accept("."))
        value += readFraction(scanner, base);
    // Hexadecimal uses p, since e is a digit there, and scales by powers of two: 0x1.8p3 is 1.5 *
    // 8 = 12.
    if (scanner.accept(hexadecimal ? "p" : "e")) {
        const bool shrinks = scanner.acceptSign();
        const auto exponent = readDigits<std::uint32_t>(scanner, 10);
        const double power = integerPower(hexadecimal ? 2 : 10, exponent);
        value = shrinks ? value / power : value * power;
    }
    return value;
}

} // namespace

ParsedNumber stb__clex_parse_number_literal(std::string_view text, NumberSyntax syntax) noexcept {
    Scanner scanner{text};
    scanner.skipWhiteSpace();
    const bool negative = scanner.acceptSign();
    const double magnitude = readMagnitude(scanner, syntax);

    double value = negative ? -magnitude : magnitude;
    // Clamped after the sign is applied, so that -2147483648 keeps its value while 2147483648
    // becomes 2147483647.
    if (syntax == NumberSyntax::integer)
        value = std::clamp<double>(value, INT32_MIN, INT32_MAX);
    return {value, text.size() - scanner.rest.size()};
}

} // namespace varno
