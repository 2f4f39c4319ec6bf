/*
 * Renders glyph coverage through stb_truetype on first request and answers later requests from a
 * tree of malloc'd blocks, which the destructor frees. The returned views point into those blocks,
 * so they are valid only while the cache lives.
 */
#include "graphics/glyph_cache.h"

#include "core/allocation.h"

#include <cmath>
#include <cstdlib>

namespace varno {

GlyphCache::~GlyphCache() {
    glyphs.forEach([](const GlyphKey&, std::uint8_t* bitmap) { std::free(bitmap); });
}

// `w` and `h` are not part of the key: a hit is viewed with the sizes passed in now, so equal keys
// must come with equal sizes. A null bitmap is stored too, which makes the next request for an
// empty box a hit.
ImageRef<L8> GlyphCache::requestGlyph(GlyphKey key, int w, int h) {
    const auto view = [&](std::uint8_t* bitmap) {
        return ImageRef<L8>{w, h, w, reinterpret_cast<L8*>(bitmap)};
    };
    // NaN would break the order of the tree, and an infinite scale has no bitmap.
    if (!std::isfinite(key.scale) || !std::isfinite(key.xShift) || !std::isfinite(key.yShift))
        return {};
    if (std::uint8_t** cached = glyphs.find(key))
        return view(*cached);

    std::uint8_t* bitmap = nullptr;
    if (w > 0 && h > 0) {
        bitmap = static_cast<std::uint8_t*>(std::malloc(
            byteSizeOf<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))));
        if (!bitmap)
            outOfMemory();
        stbtt_MakeGlyphBitmapSubpixel(&font, bitmap, w, h, w, key.scale, key.scale, key.xShift,
                                      key.yShift,
                                      stbtt_FindGlyphIndex(&font, static_cast<int>(key.ch)));
    }
    glyphs.insert(key, bitmap);
    return view(bitmap);
}

} // namespace varno
