#include "textmode/console.h"

#include "core/allocation.h"
#include "textmode/xp_reader.h"

#include <miniz.h>

namespace halvex {

namespace {

constexpr std::uint32_t fnvOffsetBasis = 2166136261u;
constexpr std::uint32_t fnvPrime = 16777619u;

std::uint32_t fnv1a(std::uint32_t hash, std::span<const std::uint8_t> bytes) noexcept {
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * fnvPrime;
    return hash;
}

} // namespace

std::uint32_t TM_Console::hashPalettePlusXP(std::span<const std::uint8_t> file) const noexcept {
    std::uint8_t paletteBytes[paletteSize * 4];
    for (int i = 0; i < paletteSize; ++i) {
        paletteBytes[4 * i] = colors[i].r;
        paletteBytes[4 * i + 1] = colors[i].g;
        paletteBytes[4 * i + 2] = colors[i].b;
        paletteBytes[4 * i + 3] = colors[i].a;
    }
    return fnv1a(fnv1a(fnvOffsetBasis, file), paletteBytes);
}

bool TM_Console::getOrCreateImage(std::uint32_t key, TM_Image*& image) {
    for (const XPCacheItem& item : imageCache) {
        if (item.key == key) {
            image = item.image;
            return true;
        }
    }
    image = varno::mallocNew<TM_Image>().release();
    imageCache.pushBack({key, image});
    return false;
}

void TM_Console::printXP(std::span<const std::uint8_t> file, int layerMask) {
    TM_Image* image = nullptr;
    if (!getOrCreateImage(hashPalettePlusXP(file), image)) {
        if (!decompressor) {
            decompressor = tinfl_decompressor_alloc();
            if (!decompressor)
                varno::outOfMemory();
        }
        // A screen that cannot be read stays cached as it is, empty or partly filled, so it is
        // tried once per palette.
        XPInterpreter::interpret(file, inflated, *decompressor, colors, *image);
    }
    printImage(*image, layerMask);
}

void TM_Console::printImage(const TM_Image& image, int layerMask) noexcept {
    const int cx = state().cursorX;
    const int cy = state().cursorY;
    for (int layer = 0; layer < image.layers(); ++layer) {
        if ((static_cast<unsigned>(layerMask) >> (layer % 32) & 1) == 0)
            continue;
        for (int j = 0; j < image.height(); ++j) {
            for (int k = 0; k < image.width(); ++k) {
                const TM_CharData& c = image.at(layer, k, j);
                if (c.glyph == TM_Image::transparentGlyph)
                    continue;
                // The colours of the last opaque cell stay current after the call.
                setForeground(c.color & 15);
                setBackground(c.color >> 4);
                writeCell(cx + k, cy + j, c.glyph);
            }
        }
    }
}

} // namespace halvex
