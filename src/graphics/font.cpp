/*
 * Reads a TrueType font's metrics through stb_truetype, places each code point along a baseline
 * and blends the glyphs into an RGBA picture. One layout loop, iterateCharacterPositions, serves
 * both measuring and drawing through a visitor, so both follow the same placement rules. fillText
 * takes the font's lock, measures the text for alignment, then walks it again, fetching each
 * coverage bitmap from the glyph cache and compositing the part inside the image. Sub-pixel
 * offsets are rounded to eighths so that repeated glyphs can share a bitmap.
 */
#include "graphics/font.h"

#include "core/fatal.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {

/// Text laid out further than this many pixels from its origin is far outside any picture; the
/// limit keeps the sums of positions within the int range whatever float comes in.
constexpr float layoutLimit = 16777216.0f;

int layoutInt(float wholeNumber) noexcept {
    // NaN is the one value unequal to itself; clamp would pass it on to a cast that is undefined
    // for it.
    if (wholeNumber != wholeNumber)
        return 0;
    return static_cast<int>(std::clamp(wholeNumber, -layoutLimit, layoutLimit));
}

/// To the nearest 1/8 of a pixel, halves away from zero.
float quantizeShift(float fraction) noexcept {
    // The result can be a full 1: a fraction of 0.95 gives round(7.6) / 8 = 1. The glyph's box is
    // computed with the same shift, so it moves along.
    return std::round(fraction * 8) / 8;
}

// Offsets into the font's horizontal header.
constexpr int hheaAscender = 4;
constexpr int hheaDescender = 6;
constexpr int hheaLineGap = 8;
constexpr int hheaNumberOfHMetrics = 34;
constexpr int hmtxLongMetricBytes = 4;

} // namespace

// The cache keeps a reference to `info`, which is therefore declared before it and filled in here,
// before a glyph can be requested.
Font::Font(std::span<const std::uint8_t> fontBytes) noexcept : bytes(fontBytes), cache(info) {
    require(!bytes.empty());
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    require(offset >= 0 && stbtt_InitFont(&info, bytes.data(), offset) != 0);
    ascender = readTableI16(info.hhea, hheaAscender);
    descender = readTableI16(info.hhea, hheaDescender);
    gap = readTableI16(info.hhea, hheaLineGap);
    // Made now, so that the first `fillText` does not allocate it.
    mutex.lazyThreadSafeInitialization();
}

// Reads a big-endian signed value: bytes FF 38 give -200. stb_truetype reports a table the font
// lacks as offset 0; that case, like a read past the end, yields 0.
int Font::readTableI16(int table, int offset) const noexcept {
    const std::size_t at = static_cast<std::size_t>(table) + static_cast<std::size_t>(offset);
    if (table <= 0 || offset < 0 || at + 2 > bytes.size())
        return 0;
    return static_cast<std::int16_t>((bytes[at] << 8) | bytes[at + 1]);
}

int Font::advanceWidth(int glyph) const noexcept {
    // The font stores this count unsigned, so the cast undoes the sign that readTableI16 gives to
    // large values.
    const int longMetrics =
        static_cast<std::uint16_t>(readTableI16(info.hhea, hheaNumberOfHMetrics));
    if (longMetrics == 0 || glyph < 0)
        return 0;
    // Glyphs beyond the long metrics share the last advance.
    return readTableI16(info.hmtx, hmtxLongMetricBytes * std::min(glyph, longMetrics - 1));
}

void Font::iterateCharacterPositions(std::string_view text, float fontSizePx, float letterSpacingPx,
                                     float fractionalX, float fractionalY,
                                     GlyphVisitor visit) const noexcept {
    // With ascender 800, descender -200 and a size of 20 pixels, one font unit is 0.02 pixels.
    const float scale = fontSizePx / float(ascender - descender);
    // The pen is never rounded; only the shifts are quantised.
    float x = fractionalX;
    const float y = fractionalY;
    const float penY = std::floor(y);
    const float yShift = quantizeShift(y - penY);
    char32_t previous = 0;
    for (int index = 0; !text.empty(); ++index) {
        const char32_t ch = popCodePoint(text);
        // Kerning belongs to the pair, so it moves the pen before this glyph's whole pixel and
        // shift are taken from it.
        if (index > 0)
            x += float(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(previous),
                                                     static_cast<int>(ch))) *
                 scale;
        const float penX = std::floor(x);
        const float xShift = quantizeShift(x - penX);
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(ch));

        // Font y grows upwards and picture y downwards, so -y1 gives the top edge. Floor and ceil
        // widen the box to whole pixels: x0 = 100 and x1 = 600 at scale 0.02 with shift 0.25 span
        // 2.25 to 12.25, hence columns 2 to 13.
        box2i box;
        int x0;
        int y0;
        int x1;
        int y1;
        if (stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1) != 0)
            box = {layoutInt(std::floor(float(x0) * scale + xShift)),
                   layoutInt(std::floor(float(-y1) * scale + yShift)),
                   layoutInt(std::ceil(float(x1) * scale + xShift)),
                   layoutInt(std::ceil(float(-y0) * scale + yShift))};
        // The pen's whole pixels are added only here, so the box's size depends on nothing but the
        // glyph, scale and shifts, which is what the cache's key holds.
        visit(index, ch, box.translate(layoutInt(penX), layoutInt(penY)), scale, xShift, yShift);

        x = x + float(advanceWidth(glyph)) * scale + letterSpacingPx;
        previous = ch;
    }
}

box2i Font::measureText(std::string_view text, float fontSizePx,
                        float letterSpacingPx) const noexcept {
    box2i area;
    iterateCharacterPositions(text, fontSizePx, letterSpacingPx, 0, 0,
                              [&](int index, char32_t, box2i box, float, float, float) {
                                  // The first box replaces the initial area; merging with it would
                                  // pull the origin into the result.
                                  if (index == 0) {
                                      area = box;
                                      return;
                                  }
                                  area.x1 = std::min(area.x1, box.x1);
                                  area.y1 = std::min(area.y1, box.y1);
                                  area.x2 = std::max(area.x2, box.x2);
                                  area.y2 = std::max(area.y2, box.y2);
                              });
    return area;
}

namespace {

/// Text is blended by a division by 256, and the whole box takes the colour's alpha.
void compositeGlyph(ImageRef<RGBA> image, ImageRef<L8> glyph, box2i placed, box2i clipped,
                    RGBA color) noexcept {
    // The weights add up to 255 while the shift divides by 256, so white at full coverage gives
    // (255 * 255 + 128) >> 8 = 254.
    const auto mix = [](std::uint32_t c, std::uint32_t d, std::uint32_t a) {
        return static_cast<std::uint8_t>((c * a + d * (255 - a) + 128) >> 8);
    };
    for (int y = clipped.y1; y < clipped.y2; ++y) {
        // The bitmap is indexed from the unclipped corner: a glyph placed at x = -3 and clipped to
        // 0 starts at its column 3.
        const L8* coverage = &glyph.at(clipped.x1 - placed.x1, y - placed.y1);
        RGBA* pixel = image.scanline(y) + clipped.x1;
        for (int i = 0; i < clipped.width(); ++i) {
            const std::uint32_t a = coverage[i].l;
            pixel[i] = {mix(color.r, pixel[i].r, a), mix(color.g, pixel[i].g, a),
                        mix(color.b, pixel[i].b, a), color.a};
        }
    }
}

} // namespace

void fillText(ImageRef<RGBA> image, Font& font, std::string_view text, float fontSizePx,
              float letterSpacingPx, RGBA color, float x, float y, HorizontalAlignment horizontal,
              VerticalAlignment vertical) noexcept {
    const ScopedLock hold(font.lock());
    // Measured without the fractions of x and y, so the alignment offset stays the same while text
    // moves within a pixel.
    const box2i area = font.measureText(text, fontSizePx, letterSpacingPx);

    const float floorX = std::floor(x);
    const float floorY = std::floor(y);
    int ix = layoutInt(floorX);
    int iy = layoutInt(floorY);
    if (horizontal == HorizontalAlignment::center)
        ix -= (area.x1 + area.x2) / 2;
    if (vertical == VerticalAlignment::top)
        iy -= area.y1;
    else if (vertical == VerticalAlignment::center)
        iy -= (area.y1 + area.y2) / 2;

    font.iterateCharacterPositions(
        text, fontSizePx, letterSpacingPx, x - floorX, y - floorY,
        [&](int, char32_t ch, box2i box, float scale, float xShift, float yShift) {
            // Requested before clipping, so a glyph wholly outside the image is still rendered and
            // kept.
            const ImageRef<L8> glyph = font.glyphCache().requestGlyph({ch, scale, xShift, yShift},
                                                                      box.width(), box.height());
            const box2i placed = box.translate(ix, iy);
            const box2i clipped = placed.intersection(image.bounds());
            if (!clipped.empty() && glyph.pixels)
                compositeGlyph(image, glyph, placed, clipped, color);
        });
}

} // namespace varno
