/*
 * Checks number formatting, bounded copying and UTF-8 decoding at their edges: the C locale
 * against others, buffers too small for the text, and malformed byte sequences.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

namespace varno {
namespace {

TEST(Text, DecimalsLookTheSameInEveryLocale) {
    // Each value is formatted to a width of at least 2, so 5 becomes " 5". A value that rounds to
    // zero loses its minus sign, as -0.04 does with one decimal, while -0.06 keeps it as "-0.1".
    // The longest result fills 11 characters and leaves the twelfth for the terminator.
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {1.5, 1, "1.5"},
        {-7.44, 1, "-7.4"},
        {0.999, 2, "1.00"},
        {0.25, 1, "0.2"}, // an exact tie goes to the even digit
        {5, 0, " 5"},
        {40000, 0, "40000"},
        {-0.04, 1, "0.0"},
        {-0.0, 2, "0.00"},
        {-0.4, 0, " 0"},
        {-0.06, 1, "-0.1"},
        {-std::numeric_limits<double>::infinity(), 1, "-inf"},
        {-1e300, 9, "-1000000000"}, // cut to the buffer
    };

    // The C library looks in this directory for its locales, so the variable has to be set before
    // the first setlocale.
    setenv("LOCPATH", LOCALE_DIR, 1);
    for (const char* locale : {"de_DE", "ps_AF", "C"}) {
        ASSERT_TRUE(std::setlocale(LC_NUMERIC, locale)) << locale;
        // Proves that the locale really took effect: std::to_string follows it and writes another
        // separator except under "C". With "C" last, later tests find the usual setting again.
        EXPECT_EQ(std::to_string(0.5) == "0.500000", locale == std::string("C"));
        for (const auto& c : cases) {
            std::array<char, 12> text{};
            formatDecimal(c.value, 2, c.decimals, text);
            EXPECT_STREQ(text.data(), c.expected) << locale;
        }
    }
}

TEST(Text, CopyingCutsToTheBufferAndAlwaysTerminates) {
    std::array<char, 5> buffer = {'#', '#', '#', '#', '\0'};
    // A buffer of no length has no room even for a terminator, so nothing may be written.
    copyText("Loudness", std::span(buffer).first(0));
    EXPECT_STREQ(buffer.data(), "####");
    copyText("Loudness", std::span(buffer).first(3));
    EXPECT_STREQ(buffer.data(), "Lo");
    EXPECT_EQ(buffer[3], '#');
}

TEST(Text, MalformedUtf8CostsOneByteAtATime) {
    // Valid sequences give one code point each. In a malformed one every byte gives its own
    // U+FFFD, so the three bytes of a surrogate give three.
    const struct {
        std::string_view utf8;
        std::u32string_view expected;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\xA5\x81", U"a\u00E9\u20AC\U0001F941"},
        {"\x80z", U"\uFFFDz"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},                     // cut short
        {"\xC3z", U"\uFFFDz"},                             // interrupted
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond Unicode
    };
    for (const auto& c : cases) {
        std::u32string decoded;
        // The loop ends because popCodePoint takes what it has decoded off the front of rest.
        for (std::string_view rest = c.utf8; !rest.empty();)
            decoded += popCodePoint(rest);
        EXPECT_EQ(decoded, c.expected);
    }
}

} // namespace
} // namespace varno
