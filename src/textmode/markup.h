#pragma once

#include <cstdint>
#include <string_view>

namespace halvex {

class TM_Console;

/// Prints text that carries the console's small markup into a `TM_Console`.
///
///     <red>error</red> <on_blue><b>bold on blue</b></on_blue> &lt;3
///
/// A tag pushes a copy of the drawing state and changes its style ("b", "strong", "u", "blink",
/// "shiny") or its colour (a colour name sets the foreground, "on_" and a name the background);
/// any closing tag pops one level and the text goes on where the tagged text ended. "&lt;", "&gt;"
/// and "&amp;" stand for the characters the markup reserves. Nothing is ever reported: an unknown
/// tag pushes a state that changes nothing, and a bad entity or an unterminated tag ends the
/// printing there.
///
/// Build one on the stack for each string; the console's owner serialises calls.
class CCLInterpreter {
public:
    enum class TokenType { openTag, closeTag, selfClosingTag, text, endOfInput };

    struct Token {
        TokenType type = TokenType::endOfInput;
        std::string_view text; // tag name without brackets, a text run, or an entity's character
    };

    explicit CCLInterpreter(TM_Console& target) noexcept : console(target) {}

    /// Prints all of `markup` at the console's cursor.
    void interpret(std::string_view markup) noexcept;

    Token getNextToken() noexcept;
    void enterTag(std::string_view name) noexcept;
    void exitTag() noexcept;

private:
    TM_Console& console;
    std::string_view input;
    std::uint32_t position = 0;
};

} // namespace halvex
