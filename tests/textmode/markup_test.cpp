/*
 * Runs markup strings through the interpreter into a small console and checks the cells that come
 * out. Opening tags push a console state and closing tags pop one, so the tests look at both the
 * printed colours and styles and the stack depth left at the end. Malformed input is covered too:
 * the text printed before the broken part stays.
 */
#include "textmode/markup.h"

#include "textmode/console.h"

#include <gtest/gtest.h>

#include <string>

namespace halvex {
namespace {

struct Printed {
    std::u32string text;
    std::string colors; // per cell: foreground index as a hex digit
    std::string styles; // per cell: style bits as a hex digit
};

// Prints on a fresh console with foreground 7 and reads back row 0 up to the cursor, so the text
// has to stay on the first line, short of its 32 cells. Only the low four bits of a colour are
// kept; the background in the high four is dropped.
Printed printMarkup(std::string_view markup, int* depth = nullptr) {
    TM_Console console;
    console.size(32, 2);
    console.setForeground(7);
    CCLInterpreter(console).interpret(markup);
    if (depth)
        *depth = console.stateDepth();
    Printed p;
    const char* hex = "0123456789ABCDEF";
    for (int x = 0; x < console.state().cursorX; ++x) {
        const TM_CharData& c = console.cell(x, 0);
        p.text += c.glyph;
        p.colors += hex[c.color & 15];
        p.styles += hex[c.style & 15];
    }
    return p;
}

TEST(Markup, TagsColourTheirTextAndClosingRestores) {
    const struct {
        std::string_view markup;
        std::u32string text;
        std::string colors;
        std::string styles;
    } cases[] = {
        {"<red>A</red>B", U"AB", "17", "00"},
        {"<b><u>x</u></b>y", U"xy", "77", "60"},
        {"<b/>x", U"x", "7", "0"},
        {"<strong><shiny>a</shiny></strong><blink>b</blink>", U"ab", "77", "38"},
        {"<lblue>a<white>b</white>c</lblue>d", U"abcd", "CFC7", "0000"},
        {"<Red>x", U"x", "7", "0"},     // names are case-sensitive
        {"<>x</>y", U"xy", "77", "00"}, // an empty name is a tag too
        {"&lt;b&gt;&amp;", U"<b>&", "7777", "0000"},
        {"a&foo;b", U"a", "7", "0"},
        {"a&b", U"a", "7", "0"},
        {"a & b", U"a ", "77", "00"},
        {"x</b", U"x", "7", "0"},
        {"</b>x", U"x", "7", "0"}, // nothing to pop at depth 1
        {"x<red", U"x", "7", "0"},
        {"x<red/", U"x", "7", "0"},
        {"<red/x>y", U"x>y", "777", "000"},            // the name ends at "/"
        {"<blue>a</red>b</b>c", U"abc", "477", "000"}, // any closing tag pops one level
    };
    for (const auto& c : cases) {
        const Printed p = printMarkup(c.markup);
        EXPECT_EQ(p.text, c.text) << c.markup;
        EXPECT_EQ(p.colors, c.colors) << c.markup;
        EXPECT_EQ(p.styles, c.styles) << c.markup;
    }
}

TEST(Markup, BackgroundTagsChangeOnlyTheBackground) {
    TM_Console console;
    console.size(8, 1);
    CCLInterpreter(console).interpret("<on_blue>x");
    // A colour byte is background * 16 + foreground. Nothing sets a foreground here, so the 8 is
    // the one a new console starts with.
    EXPECT_EQ(console.cell(0, 0).color, 4 * 16 + 8);
}

TEST(Markup, UnknownAndUnclosedTagsStayOnTheStack) {
    int depth = 0;
    printMarkup("<Red>x", &depth);
    EXPECT_EQ(depth, 2);
    // The base state counts as depth 1: three tags raise it to 4 and the one closing tag brings it
    // back to 3.
    printMarkup("<a><b><c>x</c>", &depth);
    EXPECT_EQ(depth, 3);
}

TEST(Markup, NestingBeyondTheStackChangesTheTopStateInPlace) {
    std::string markup;
    for (int i = 0; i < 40; ++i)
        markup += "<green>";
    markup += "<red>x";
    for (int i = 0; i < 40; ++i)
        markup += "</red>";
    // There are 41 opening tags but only 40 closing ones. If each opening had pushed a state, the
    // depth would end at 2; ending at 1, with y back in colour 7, shows that the stack stopped
    // growing while red still took effect on its top.
    markup += "y";
    int depth = 0;
    const Printed p = printMarkup(markup, &depth);
    EXPECT_EQ(p.text, U"xy");
    EXPECT_EQ(p.colors, "17");
    EXPECT_EQ(depth, 1);
}

TEST(Markup, TheHintLinePrintsArrowsInLightBlue) {
    const Printed p =
        printMarkup("<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>Back to menu");
    EXPECT_EQ(p.text, U"↑Up ↓Down ⏎Back to menu");
    EXPECT_EQ(p.colors, "C777C77777C777777777777");
}

} // namespace
} // namespace halvex
