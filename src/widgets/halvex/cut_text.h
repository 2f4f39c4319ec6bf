#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace halvex {

/// Builds a NUL-ended text in a buffer that is not empty, cutting whatever does not fit.
class CutText {
public:
    explicit CutText(std::span<char> buffer) noexcept : text(buffer) { text[0] = 0; }

    void append(std::string_view part) noexcept {
        const std::size_t kept = std::min(part.size(), text.size() - 1 - length);
        std::copy_n(part.data(), kept, text.data() + length);
        length += kept;
        text[length] = 0;
    }

    std::string_view view() const noexcept { return {text.data(), length}; }

private:
    std::span<char> text;
    std::size_t length = 0;
};

} // namespace halvex
