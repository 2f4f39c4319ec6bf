/*
 * Reads a parameter's display text into a zeroed 64-character buffer and returns it as a string
 * that ends at the first null character.
 */
#pragma once

#include "client/parameter.h"

#include <array>
#include <string>

namespace test {

inline std::string textAt(const varno::Parameter& parameter, double normalized) {
    std::array<char, 64> text{};
    parameter.stringFromNormalizedValue(normalized, text);
    return text.data();
}

inline std::string currentText(const varno::Parameter& parameter) {
    std::array<char, 64> text{};
    parameter.toDisplayN(text);
    return text.data();
}

} // namespace test
