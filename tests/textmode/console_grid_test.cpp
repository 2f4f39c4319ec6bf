/*
 * Checks the character grid behind the console without rendering a pixel: where characters land,
 * how the cursor, colours and style follow them, and how the UTF-8 decoder and the blink clock
 * step. The fixture's tests start from an empty 32 x 20 grid, change it through the console's
 * drawing calls and read it back through cell(), state() and stateDepth(). The last three tests
 * set up what they need themselves.
 */
#include "textmode/console.h"
#include "textmode/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvex {
namespace {

/// A 32 x 20 console, the size the editor uses.
struct Grid : ::testing::Test {
    Grid() { console.size(32, 20); }

    // Row y as one string of glyphs, so that a whole line can be compared at once; colours and
    // styles are left out.
    std::u32string row(int y) const {
        std::u32string text;
        for (int x = 0; x < console.columns(); ++x)
            text += console.cell(x, y).glyph;
        return text;
    }

    TM_Console console;
};

TEST_F(Grid, PrintingWrapsAtTheRightEdge) {
    console.setCursor(31, 0);
    console.print("AB");
    EXPECT_EQ(console.cell(31, 0).glyph, U'A');
    EXPECT_EQ(console.cell(0, 1).glyph, U'B');
    EXPECT_EQ(console.state().cursorX, 1);
    EXPECT_EQ(console.state().cursorY, 1);
}

TEST_F(Grid, PrintingPastTheLastCellScrollsAndClearsTheNewRowInDefaultColours) {
    console.setCursor(0, 0);
    console.print("top");
    console.setForeground(12);
    console.setBackground(3);
    console.setCursor(31, 19);
    console.print("AB");
    // A stood in the last cell when B needed room, so the grid moved up and A is now in row 18.
    // Its colour byte moved with it: background 3 in the high nibble and foreground 12 in the low
    // one make 60.
    EXPECT_EQ(console.cell(31, 18).glyph, U'A');
    EXPECT_EQ(console.cell(31, 18).color, 3 * 16 + 12);
    EXPECT_EQ(console.cell(0, 19).glyph, U'B');
    EXPECT_EQ(console.state().cursorX, 1);
    EXPECT_EQ(console.state().cursorY, 19);
    // The first row scrolled away; the new bottom row is blank in background 0, foreground 8.
    EXPECT_EQ(row(0), std::u32string(32, U' '));
    EXPECT_EQ(console.cell(5, 19), (TM_CharData{U' ', 0x08, 0}));
}

TEST_F(Grid, ALineFeedIsAGlyphNotANewLine) {
    console.print("a\nb");
    EXPECT_EQ(row(0).substr(0, 3), U"a\nb");
    EXPECT_EQ(console.state().cursorY, 0);
}

TEST_F(Grid, SetCursorTakesEachCoordinateOnlyInsideTheGrid) {
    console.setCursor(3, 4);
    // Column 40 is refused while row 5 is taken: the two are judged apart, and a refused one keeps
    // its old value.
    console.setCursor(40, 5);
    EXPECT_EQ(console.state().cursorX, 3);
    EXPECT_EQ(console.state().cursorY, 5);
    console.setCursor(-1, 20);
    EXPECT_EQ(console.state().cursorX, 3);
    EXPECT_EQ(console.state().cursorY, 5);
}

TEST_F(Grid, CellsTakeTheCurrentColoursAndStyle) {
    console.setForeground(0x1F); // only the low nibble counts
    console.setBackground(2);
    console.setStyle(styleBold | styleShiny);
    console.printChar(U'é');
    EXPECT_EQ(console.cell(0, 0), (TM_CharData{U'é', 2 * 16 + 15, styleBold | styleShiny}));
}

TEST_F(Grid, BoxesDrawTheirOutlineOnlyAndTooSmallOnesNothing) {
    const std::array<char32_t, 8> chars = {U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8'};
    console.box(0, 0, 1, 5, chars);
    console.box(0, 0, 5, 1, chars);
    EXPECT_EQ(row(0), std::u32string(32, U' '));

    // The eight glyphs go to top left, top, top right, left, right, bottom left, bottom and bottom
    // right. A width of 4 leaves two cells between the corners, hence 1223.
    console.box(0, 0, 4, 3, chars);
    EXPECT_EQ(row(0).substr(0, 5), U"1223 ");
    EXPECT_EQ(row(1).substr(0, 5), U"4  5 ");
    EXPECT_EQ(row(2).substr(0, 5), U"6778 ");

    console.box(10, 10, 2, 2, chars);
    EXPECT_EQ(row(10).substr(10, 2), U"13");
    EXPECT_EQ(row(11).substr(10, 2), U"68");
    EXPECT_EQ(console.state().cursorX, 0); // the cursor stays

    // Clipped at the grid's edges without harm.
    console.box(30, 18, 5, 5, chars);
    EXPECT_EQ(console.cell(30, 18).glyph, U'1');
    EXPECT_EQ(console.cell(30, 19).glyph, U'4');
    EXPECT_EQ(console.cell(31, 19).glyph, U' ');
}

TEST_F(Grid, TheStateStackStopsAt32AndAt1) {
    for (int i = 0; i < 33; ++i) {
        console.setForeground(i % 16);
        console.saveState();
    }
    // The depth starts at 1, so 31 saves fill the stack and the last two are dropped. The extra
    // restores below must stop at the oldest entry, saved with foreground 0.
    EXPECT_EQ(console.stateDepth(), 32);
    for (int i = 0; i < 33; ++i)
        console.restoreState();
    EXPECT_EQ(console.stateDepth(), 1);
    EXPECT_EQ(console.state().foreground, 0);
}

TEST_F(Grid, RestoringBringsBackTheSavedCursor) {
    console.setCursor(2, 3);
    console.saveState();
    console.print("xyz");
    console.restoreState();
    EXPECT_EQ(console.state().cursorX, 2);
    EXPECT_EQ(console.state().cursorY, 3);
}

TEST_F(Grid, ClearScreenResetsCellsAndStateButKeepsTheDepth) {
    console.setForeground(3);
    console.print("abc");
    console.saveState();
    console.setBackground(5);
    console.clearScreen();
    EXPECT_EQ(console.stateDepth(), 2);
    EXPECT_EQ(console.state().background, 0);
    EXPECT_EQ(console.state().foreground, 8);
    EXPECT_EQ(console.cell(0, 0), (TM_CharData{U' ', 0x08, 0}));
}

TEST(ConsoleWithoutGrid, DropsEveryWrite) {
    TM_Console console;
    console.print("nothing to see");
    console.newline();
    console.box(0, 0, 3, 3, {U'a', U'a', U'a', U'a', U'a', U'a', U'a', U'a'});
    // -1 tells a grid that was never sized from one sized to zero columns.
    EXPECT_EQ(console.columns(), -1);
    console.size(0, 0);
    console.print("still nothing");
    EXPECT_EQ(console.columns(), 0);
}

TEST(UTF8Decoder, DecodesAndReplacesAsTheRulesSay) {
    const struct {
        std::string bytes;
        std::vector<char32_t> expected;
        int invalid;
    } cases[] = {
        {"A", {U'A'}, 0},
        {"\xC3\xA9", {0xE9}, 0},
        {"\xE2\x86\x90", {0x2190}, 0},
        {"\xF0\x9F\x8E\xB5", {0x1F3B5}, 0},
        {"\x80", {0xFFFD}, 1},
        {"\xE2\x86", {0xFFFD}, 1},         // both bytes consumed
        {"\xED\xA0\x80", {0xFFFD}, 1},     // a surrogate
        {"\xC1\xBF", {0xFFFD}, 1},         // overlong
        {"\xE0\x9F\xBF", {0xFFFD}, 1},     // overlong
        {"\xF4\x90\x80\x80", {0xFFFD}, 1}, // past U+10FFFF
        {"\xFFx", {0xFFFD, U'x'}, 1},
        {"\xC3", {0xFFFD}, 1},
        {"\xC3\x29", {0xE9}, 0}, // a continuation counts by its low six bits only
    };
    // In the last case 3 << 6 is 0xC0, and the low six bits of 0x29 added to it give 0xE9.
    for (const auto& c : cases) {
        UTF8Decoder decoder{c.bytes};
        std::vector<char32_t> decoded;
        int invalid = 0;
        // Bad input must move the decoder forward too, or this loop would not end.
        while (!decoder.atEnd()) {
            bool bad = false;
            decoded.push_back(decoder.decodeChar(bad));
            invalid += bad ? 1 : 0;
        }
        EXPECT_EQ(decoded, c.expected) << c.bytes;
        EXPECT_EQ(invalid, c.invalid) << c.bytes;
    }
}

TEST(ConsoleBlink, ShowsDuringTheFirstHalfOfEachPeriod) {
    TM_Console console;
    console.size(4, 4);
    TM_Options options;
    options.blinkTimeMs = 1000;
    console.options(options);
    // The phase is chosen before the time wraps, so the step that reaches 1.01 s still counts as
    // hidden although the clock goes on from 0.01 s.
    const struct {
        double dt;
        bool on;
    } steps[] = {
        {0.1, true},   {0.3, true}, // 0.4 s
        {0.2, false},               // 0.6 s
        {0.39, false},              // 0.99 s
        {0.02, false},              // 1.01 s, then 0.01 s into the next period
        {0.1, true},                // 0.11 s
        {5.0, false},               // at most one period: 1.11 s, then 0.11 s
        {0.1, true},                // 0.21 s
    };
    for (const auto& s : steps) {
        console.advanceBlink(s.dt);
        EXPECT_EQ(console.blinkOn(), s.on) << s.dt;
    }
}

} // namespace
} // namespace halvex
