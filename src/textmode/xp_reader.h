#pragma once

#include "core/vec.h"
#include "textmode/cell.h"
#include "textmode/image.h"

#include <array>
#include <cstdint>
#include <span>

struct tinfl_decompressor_tag;

namespace halvex {

/// Decodes .xp screens: a gzip member whose header has no optional fields, holding a
/// version, a layer count (1..9) and, per layer, its width and height and its cells column by
/// column. A cell is a code page 437 character (s32, low byte used), a foreground and a background
/// colour (8-bit r, g, b each); background (255, 0, 255) is transparent. The CRC is not checked.
class XPInterpreter {
public:
    static constexpr int maxLayers = 9;
    static constexpr int cellBytes = 10;

    /// Decodes `file` into `image`, reducing colours to their nearest in `palette`. `buffer` holds
    /// the inflated bytes and is reused from one call to the next; `decompressor` is initialised
    /// here. False when the file is not a screen; the image may then be partly filled. Data that
    /// ends early reads as zeros.
    static bool interpret(std::span<const std::uint8_t> file, varno::Vec<std::uint8_t>& buffer,
                          tinfl_decompressor_tag& decompressor,
                          const std::array<rgba_t, 16>& palette, TM_Image& image);

    /// The first of the palette's nearest colours to (r, g, b), weighting the channels 3, 4 and 2.
    static int nearestPaletteIndex(const std::array<rgba_t, 16>& palette, int r, int g,
                                   int b) noexcept;

    explicit XPInterpreter(std::span<const std::uint8_t> bytes) noexcept : data(bytes) {}

    /// The next four bytes, little-endian; bytes past the end read as 0.
    std::int32_t read_s32_LE() noexcept;
    /// The next byte, or 0 past the end.
    std::uint8_t readByte() noexcept;
    bool atEnd() const noexcept { return position >= data.size(); }
    std::size_t remaining() const noexcept { return atEnd() ? 0 : data.size() - position; }
    void skip(std::size_t bytes) noexcept;

private:
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

} // namespace halvex
