#pragma once

#include "core/function_ref.h"
#include "core/mutex.h"
#include "graphics/box.h"
#include "graphics/glyph_cache.h"
#include "graphics/image_ref.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "stb_truetype.h"

namespace varno {

/// A TrueType font held in memory, laid out and drawn as anti-aliased text. The bytes are not
/// copied: they must outlive the font. Built once with `mallocNew` by the editor; any thread may
/// draw with it, one `fillText` at a time under the font's own lock.
class Font {
public:
    /// Stops the program for bytes that are not a font: ours are compiled in.
    explicit Font(std::span<const std::uint8_t> bytes) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Called once per code point of the UTF-8 `text`, in order. `box` is the glyph's box in pixels
    /// relative to the integer origin of the text; `xShift` and `yShift` are the sub-pixel offsets
    /// it is rendered at.
    using GlyphVisitor = FunctionRef<void(int index, char32_t ch, box2i box, float scale,
                                          float xShift, float yShift)>;

    /// Lays `text` out from the pen position (fractionalX, fractionalY). `fontSizePx` is the full
    /// height (ascender to descender); `letterSpacingPx` follows every glyph. No lock, no
    /// allocation.
    void iterateCharacterPositions(std::string_view text, float fontSizePx, float letterSpacingPx,
                                   float fractionalX, float fractionalY,
                                   GlyphVisitor visit) const noexcept;

    /// What the text covers laid out from the origin. A glyph without a box (a space) counts as
    /// the point at its pen position; empty text measures (0, 0, 0, 0).
    box2i measureText(std::string_view text, float fontSizePx,
                      float letterSpacingPx) const noexcept;

    // In font units, from the font's horizontal header.
    int ascent() const noexcept { return ascender; }
    int descent() const noexcept { return descender; }
    int lineGap() const noexcept { return gap; }

    /// Only under `lock`.
    GlyphCache& glyphCache() noexcept { return cache; }
    UncheckedMutex& lock() noexcept { return mutex; }

private:
    int advanceWidth(int glyph) const noexcept;
    int readTableI16(int table, int offset) const noexcept;

    stbtt_fontinfo info{};
    std::span<const std::uint8_t> bytes;
    int ascender = 0;
    int descender = 0;
    int gap = 0;
    GlyphCache cache;
    UncheckedMutex mutex;
};

enum class HorizontalAlignment : std::int32_t {
    left,   // the text starts at x
    center, // the measured text is centred on x
};

enum class VerticalAlignment : std::int32_t {
    baseline, // the baseline is at y
    center,   // the measured text is centred on y
    top,      // the top of the measured text is at y
};

/// Draws UTF-8 text into `image` with the font's lock held. Every pixel of a glyph's box becomes
/// (colour a + pixel (255 - a) + 128) >> 8 with a the coverage, and its alpha byte `color.a`.
/// Alignments out of range draw as left and baseline. Allocates only for glyphs not drawn before.
void fillText(ImageRef<RGBA> image, Font& font, std::string_view text, float fontSizePx,
              float letterSpacingPx, RGBA color, float x, float y,
              HorizontalAlignment horizontal = HorizontalAlignment::left,
              VerticalAlignment vertical = VerticalAlignment::baseline) noexcept;

} // namespace varno
