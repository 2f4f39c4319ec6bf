/*
 * Covers three small numeric helpers: parsing a number at the start of a text, reading and writing
 * integers in either byte order, and wrapping a phase into one turn.
 */
#include "core/byte_io.h"
#include "core/number_parser.h"
#include "core/phase.h"

#include <gmock/gmock.h>

#include <limits>
#include <vector>

namespace varno {
namespace {

TEST(NumberParser, ReadsTheLeadingNumberAndTellsWhereItEnds) {
    using enum NumberSyntax;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string_view text;
        NumberSyntax syntax;
        double value;
        // Counts the characters consumed, leading white space and sign included: two blanks and
        // "-12.5e2" make 9. An exponent without digits is consumed but has no effect, so "1e+"
        // gives 1 with length 3. A lone sign counts too, as in "+-5", while a vertical tab is not
        // skipped as white space.
        std::size_t length;
    } cases[] = {
        {"  -12.5e2x", floating, -1250, 9},
        {"\t\n\f\r+.25 dB", floating, 0.25, 8},
        {"5E-1", floating, 0.5, 4},
        {"0x1.8p1", floating, 3, 7},
        {"0X1e", floating, 30, 4},
        {"1e", floating, 1, 2},
        {"1e+", floating, 1, 3},
        {"1e999", floating, inf, 5},
        {"1,5", floating, 1, 1},
        {"InFiNiTy", floating, inf, 8},
        {"-inf", floating, -inf, 4},
        {"info", floating, inf, 3},
        {"NaN", floating, std::numeric_limits<double>::quiet_NaN(), 3},
        {"\v5", floating, 0, 0},
        {"+-5", floating, 0, 1},
        {"", floating, 0, 0},
        {" -0x1F", integer, -31, 6},
        {"12abc", integer, 12, 2},
        {"3.7", integer, 3, 1},
        {"99999999999", integer, 2147483647, 11},
        {"-99999999999", integer, -2147483648.0, 12},
        {"inf", integer, 0, 0},
    };
    for (const auto& c : cases) {
        const ParsedNumber parsed = stb__clex_parse_number_literal(c.text, c.syntax);
        // Plain equality would fail the "NaN" case, as NaN differs from itself.
        EXPECT_THAT(parsed.value, testing::NanSensitiveDoubleEq(c.value)) << c.text;
        EXPECT_EQ(parsed.length, c.length) << c.text;
    }
}

TEST(ByteIO, WritesAndReadsBothByteOrders) {
    Vec<std::uint8_t> bytes;
    writeInteger<std::endian::big>(bytes, 0x0B20BA92);
    writeInteger<std::endian::little>(bytes, 0x0B20BA92);
    EXPECT_THAT(std::vector(bytes.begin(), bytes.end()),
                testing::ElementsAre(0x0B, 0x20, 0xBA, 0x92, 0x92, 0xBA, 0x20, 0x0B));

    // Of these seven bytes the first read takes 0B 20 BA 92. The three left are too few for
    // another integer, and the failed read must leave them in the span.
    std::span<const std::uint8_t> rest(bytes.data(), 7);
    EXPECT_EQ(readInteger<std::endian::little>(rest), 0x92BA200Bu);
    EXPECT_EQ(readInteger<std::endian::big>(rest), std::nullopt);
    EXPECT_EQ(rest.size(), 3u);
}

TEST(Phase, WrapsIntoOneTurnAroundZero) {
    // One turn is added or taken away: 7 - 6.2831853 = 0.7168147 and -4 + 6.2831853 = 2.2831853,
    // up to float rounding. The float nearest to pi stays as it is.
    EXPECT_FLOAT_EQ(normalizePhase(7), 0.7168145f);
    EXPECT_FLOAT_EQ(normalizePhase(-4), 2.2831855f);
    EXPECT_EQ(normalizePhase(3.1415927f), 3.1415927f);
}

} // namespace
} // namespace varno
