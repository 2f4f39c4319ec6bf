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
    const std::size_t end = input.size();
    std::size_t p = position;
    if (p >= end)
        return {};

    if (input[p] == '&') {
        std::size_t q = p + 1;
        while (q < end && isLetter(input[q]))
            ++q;
        if (q < end && input[q] == ';') {
            const std::string_view name = input.substr(p + 1, q - p - 1);
            for (const Entity& entity : entities) {
                if (entity.name == name) {
                    position = static_cast<std::uint32_t>(q + 1);
                    return {TokenType::text, entity.character};
                }
            }
        }
        // A bad entity ends the text: what follows is not printed.
        return {};
    }

    if (input[p] == '<') {
        ++p;
        const bool closing = p < end && input[p] == '/';
        if (closing)
            ++p;
        const std::size_t nameStart = p;
        for (; p < end; ++p) {
            if (input[p] == '>') {
                position = static_cast<std::uint32_t>(p + 1);
                return {closing ? TokenType::closeTag : TokenType::openTag,
                        input.substr(nameStart, p - nameStart)};
            }
            if (input[p] == '/') {
                if (closing || p + 1 >= end)
                    return {};
                const std::string_view name = input.substr(nameStart, p - nameStart);
                ++p;
                if (input[p] == '>')
                    ++p;
                position = static_cast<std::uint32_t>(p);
                return {TokenType::selfClosingTag, name};
            }
        }
        return {}; // the text ends before the tag is closed
    }

    const std::size_t runEnd = input.find_first_of("<&", p);
    const std::size_t stop = runEnd == std::string_view::npos ? end : runEnd;
    position = static_cast<std::uint32_t>(stop);
    return {TokenType::text, input.substr(p, stop - p)};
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
