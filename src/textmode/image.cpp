/*
 * Holds the layers of cells in one C heap block, ordered by layer, then row, then column. Resizing
 * reallocates and clears the block before recording the sizes that indexing and the cell span rely
 * on.
 */
#include "textmode/image.h"

#include "core/allocation.h"
#include "core/fatal.h"

#include <cstdlib>

namespace halvex {

TM_Image::~TM_Image() {
    std::free(data);
}

void TM_Image::resize(int layers, int width, int height) {
    varno::require(layers >= 0 && width >= 0 && height >= 0);
    const std::size_t count = std::size_t(layers) * std::size_t(width) * std::size_t(height);
    // realloc may return null for size 0, which would look like a failed allocation, so an empty
    // image frees its block instead.
    if (count == 0) {
        std::free(data);
        data = nullptr;
    } else {
        void* grown = std::realloc(data, varno::byteSizeOf<TM_CharData>(count));
        if (!grown)
            varno::outOfMemory();
        data = static_cast<TM_CharData*>(grown);
    }
    for (std::size_t i = 0; i < count; ++i)
        data[i] = {transparentGlyph, 0, 0};
    numLayers = layers;
    w = width;
    h = height;
}

TM_CharData& TM_Image::at(int layer, int x, int y) noexcept {
    // In an 80 x 25 image, cell (3, 2) of layer 1 is at (25 + 2) * 80 + 3 = 2163.
    return data[(std::size_t(layer) * std::size_t(h) + std::size_t(y)) * std::size_t(w) +
                std::size_t(x)];
}

const TM_CharData& TM_Image::at(int layer, int x, int y) const noexcept {
    return const_cast<TM_Image*>(this)->at(layer, x, y);
}

std::span<const TM_CharData> TM_Image::cells() const noexcept {
    return {data, std::size_t(numLayers) * std::size_t(w) * std::size_t(h)};
}

} // namespace halvex
