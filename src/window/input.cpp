/*
 * Looks up the character a key types in a table built at compile time, so a call costs a range
 * check and one array read.
 */
#include "window/input.h"

#include <array>

namespace varno {
namespace {

// Counts the keys before `unsupported`, which must therefore stay the last enumerator.
constexpr int keyCount = static_cast<int>(Key::unsupported);

/// Indexed by the key's value; arrows, enter and escape type nothing.
constexpr std::array<char32_t, keyCount> charactersOfKeys = [] {
    std::array<char32_t, keyCount> table{};
    table[static_cast<int>(Key::space)] = U' ';
    for (int i = 0; i < 10; ++i)
        table[static_cast<int>(Key::digit0) + i] = static_cast<char32_t>(U'0' + i);
    for (int i = 0; i < 26; ++i) {
        table[static_cast<int>(Key::lowerA) + i] = static_cast<char32_t>(U'a' + i);
        table[static_cast<int>(Key::upperA) + i] = static_cast<char32_t>(U'A' + i);
    }
    table[static_cast<int>(Key::backspace)] = 9;
    table[static_cast<int>(Key::deleteKey)] = 127;
    return table;
}();

} // namespace

char32_t getCharFromKey(Key key) noexcept {
    const int index = static_cast<int>(key);
    // `Key::unsupported` equals `keyCount`, so it is turned away here, as are values outside the
    // enumeration.
    if (index < 0 || index >= keyCount)
        return 0;
    return charactersOfKeys[index];
}

} // namespace varno
