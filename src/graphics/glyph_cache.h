#pragma once

#include "core/btree.h"
#include "graphics/image_ref.h"

#include <cstddef>
#include <cstdint>

#include "stb_truetype.h"

namespace varno {

/// One rendering of a glyph: a code point at a scale, shifted by a fraction of a pixel.
struct GlyphKey {
    char32_t ch;
    float scale;  // pixels per font unit
    float xShift; // multiples of 1/8 in [0, 1]
    float yShift;

    /// By scale, then yShift, then ch, then xShift. A float field that is equal in both keys (or
    /// unordered) passes on to the next.
    bool operator<(const GlyphKey& other) const noexcept {
        if (scale < other.scale)
            return true;
        if (scale > other.scale)
            return false;
        if (yShift < other.yShift)
            return true;
        if (yShift > other.yShift)
            return false;
        if (ch != other.ch)
            return ch < other.ch;
        return xShift < other.xShift;
    }
};

/// The coverage bitmaps of one font, each rendered once and kept until the font dies. Not locked:
/// the font's lock covers it.
class GlyphCache {
public:
    explicit GlyphCache(const stbtt_fontinfo& fontInfo) noexcept : font(fontInfo) {}
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    ~GlyphCache();

    /// The w x h coverage bitmap (0 empty, 255 full) of `key`, w and h being the size of the
    /// glyph's box at the key's scale and shifts. Allocates only for a key not seen before. A key
    /// with a field that is not finite gets an empty view and is not kept.
    ImageRef<L8> requestGlyph(GlyphKey key, int w, int h);

    std::size_t size() const noexcept { return glyphs.size(); }

private:
    BTree<GlyphKey, std::uint8_t*> glyphs; // blocks of the C heap; null for an empty box
    const stbtt_fontinfo& font;
};

} // namespace varno
