#include "textmode/markup.h"

#include "textmode/cell.h"
#include "textmode/console.h"

#include <array>

namespace halvex {

namespace {

// Tag names, exact and case-sensitive.
struct StyleTag {
    std::string_view name;
    std::uint8_t bit;
};

constexpr StyleTag styleTags[] = {
    {"b", styleBold},      {"u", styleUnderline}, {"blink", styleBlink},
    {"shiny", styleShiny}, {"strong", styleBold},
};

// Palette index i is named colorNames[i].
constexpr std::array<std::string_view, 16> colorNames = {
    "black", "red",  "green",  "orange", "blue",  "magenta",  "cyan",  "lgrey",
    "grey",  "lred", "lgreen", "yellow", "lblue", "lmagenta", "lcyan", "white",
};

constexpr std::string_view backgroundPrefix = "on_";

struct Entity {
    std::string_view name;
    std::string_view character;
};

constexpr Entity entities[] = {{"lt", "<"}, {"gt", ">"}, {"amp", "&"}};

bool isLetter(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A token and the offset of what follows it.
struct Scan {
    CCLInterpreter::Token token;
    std::size_t next = 0;
};

using TokenType = CCLInterpreter::TokenType;

/// The characters of `input` from `from` up to `to`, which the caller keeps within it. Unlike
/// `substr`, it has no check that would pull the C++ runtime's exceptions into the plug-in.
std::string_view slice(std::string_view input, std::size_t from, std::size_t to) noexcept {
    return {input.data() + from, to - from};
}

/// The entity at `p`, which holds '&'. A bad entity ends the text: what follows is not printed.
Scan scanEntity(std::string_view input, std::size_t p) noexcept {
    std::size_t q = p + 1;
    while (q < input.size() && isLetter(input[q]))
        ++q;
    if (q >= input.size() || input[q] != ';')
        return {};
    const std::string_view name = slice(input, p + 1, q);
    for (const Entity& entity : entities)
        if (entity.name == name)
            return {{TokenType::text, entity.character}, q + 1};
    return {};
}

/// The tag at `p`, which holds '<': "<name>", "</name>", or "<name/" with an optional '>'. A tag
/// that the text ends in, or a closing tag with a '/' in it, ends the printing.
Scan scanTag(std::string_view input, std::size_t p) noexcept {
    const bool closing = p + 1 < input.size() && input[p + 1] == '/';
    const std::size_t nameStart = closing ? p + 2 : p + 1;
    std::size_t stop = nameStart;
    while (stop < input.size() && input[stop] != '>' && input[stop] != '/')
        ++stop;
    if (stop == input.size())
        return {};
    const std::string_view name = slice(input, nameStart, stop);
    if (input[stop] == '>')
        return {{closing ? TokenType::closeTag : TokenType::openTag, name}, stop + 1};
    if (closing || stop + 1 >= input.size())
        return {};
    return {{TokenType::selfClosingTag, name}, input[stop + 1] == '>' ? stop + 2 : stop + 1};
}

/// The run of plain text from `p` to the next tag or entity.
Scan scanText(std::string_view input, std::size_t p) noexcept {
    const std::size_t runEnd = input.find_first_of("<&", p);
    const std::size_t stop = runEnd == std::string_view::npos ? input.size() : runEnd;
    return {{TokenType::text, slice(input, p, stop)}, stop};
}

} // namespace

void CCLInterpreter::interpret(std::string_view markup) noexcept {
    input = markup;
    position = 0;
    for (;;) {
        const Token token = getNextToken();
        switch (token.type) {
        case TokenType::openTag:
            enterTag(token.text);
            break;
        case TokenType::closeTag:
            exitTag();
            break;
        case TokenType::selfClosingTag:
            enterTag(token.text);
            exitTag();
            break;
        case TokenType::text:
            console.print(token.text);
            break;
        case TokenType::endOfInput:
            return;
        }
    }
}

CCLInterpreter::Token CCLInterpreter::getNextToken() noexcept {
    if (position >= input.size())
        return {};
    const Scan scan = input[position] == '&'   ? scanEntity(input, position)
                      : input[position] == '<' ? scanTag(input, position)
                                               : scanText(input, position);
    // What ends the printing leaves the position where it was.
    if (scan.token.type != TokenType::endOfInput)
        position = static_cast<std::uint32_t>(scan.next);
    return scan.token;
}

void CCLInterpreter::enterTag(std::string_view name) noexcept {
    // At the deepest level the state is changed in place, and its closing tag pops the one below.
    console.saveState();
    TM_Console::State& state = console.state();
    for (const StyleTag& tag : styleTags) {
        if (tag.name == name) {
            state.style |= tag.bit;
            return;
        }
    }
    const bool background = name.starts_with(backgroundPrefix);
    if (background)
        name.remove_prefix(backgroundPrefix.size());
    for (std::size_t index = 0; index < colorNames.size(); ++index) {
        if (colorNames[index] == name) {
            (background ? state.background : state.foreground) = static_cast<std::uint8_t>(index);
            return;
        }
    }
}

void CCLInterpreter::exitTag() noexcept {
    if (console.stateDepth() <= 1)
        return;
    // The text after the tag goes on where the tagged text ended.
    const TM_Console::State popped = console.state();
    console.restoreState();
    console.state().cursorX = popped.cursorX;
    console.state().cursorY = popped.cursorY;
}

} // namespace halvex
