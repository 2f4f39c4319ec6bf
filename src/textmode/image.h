#pragma once

#include "textmode/cell.h"

#include <cstdint>
#include <span>

namespace halvex {

/// A decoded screen: `layers` grids of `width` x `height` cells with colours already reduced to a
/// console palette. Owns its cells on the C heap.
class TM_Image {
public:
    /// The glyph of a cell that lets the layers below show through.
    static constexpr char32_t transparentGlyph = 0xFFFF;

    TM_Image() = default;
    TM_Image(const TM_Image&) = delete;
    TM_Image& operator=(const TM_Image&) = delete;
    ~TM_Image();

    /// Makes `layers` x `height` x `width` transparent cells; earlier contents are lost. Sizes
    /// must be at least 0 and their product must fit the memory; a failed allocation is fatal.
    void resize(int layers, int width, int height);

    int width() const noexcept { return w; }
    int height() const noexcept { return h; }
    int layers() const noexcept { return numLayers; }

    /// Cell (x, y) of `layer`, all in range.
    TM_CharData& at(int layer, int x, int y) noexcept;
    const TM_CharData& at(int layer, int x, int y) const noexcept;

    std::span<const TM_CharData> cells() const noexcept;

private:
    TM_CharData* data = nullptr;
    std::int32_t w = 0, h = 0, numLayers = 0;
};

} // namespace halvex
