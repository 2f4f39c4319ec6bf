/*
 * Turns the cell grid into output pixels in stages, each limited to the area that changed. Change
 * detection compares the grid with the last drawn one; the changed cells are drawn into a
 * glyph-sized buffer, scaled into output-sized colour and glow planes, blurred, finished with the
 * CRT, vignette and tone-mapping effects, and copied or blended into the caller's buffer. Dirty
 * flags link the stages: setters and the layout raise them, and `render` clears them as it uses
 * them. The stages must run in this order, because each reads the planes that the one before it
 * wrote.
 */
#include "textmode/console.h"

#include "core/allocation.h"
#include "core/fatal.h"
#include "core/simd.h"
#include "textmode/glyphs.h"
#include "textmode/post_buffers.h"
#include "textmode/post_math.h"
#include "textmode/tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvex {

namespace {

// Must match the length of the `kernel` array and stay odd, so that the largest kernel still has a
// centre tap.
constexpr int maxKernelSize = 63;

/// The glow of a colour: each channel squared and weighted by alpha, as integers.
Glow16 glowOf(rgba_t color) noexcept {
    // The largest result is 255 * 255 * 255 >> 8 = 64770, which fits 16 bits. `applyBlur` takes
    // the square root after summing, which brings this back to about 254.5, the scale of a colour
    // byte.
    const auto weigh = [a = unsigned(color.a)](unsigned v) {
        return static_cast<std::uint16_t>(v * v * a >> 8);
    };
    return {{weigh(color.r), weigh(color.g), weigh(color.b), weigh(color.a)}};
}

constexpr Glow16 noGlow = {{0, 0, 0, 0}};

rect_t intersect(rect_t a, rect_t b) noexcept {
    const rect_t r = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
                      std::min(a.y2, b.y2)};
    // `rect_t::empty` tests only for equal edges, so an inverted rectangle would pass as filled.
    // Rectangles that do not overlap are therefore turned into the zero one.
    if (r.x1 >= r.x2 || r.y1 >= r.y2)
        return {};
    return r;
}

rect_t unite(rect_t a, rect_t b) noexcept {
    // An empty operand must be skipped: uniting {0, 0, 0, 0} with {5, 3, 6, 4} by minimum and
    // maximum would give {0, 0, 6, 4}.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

std::uint8_t toByte(float v) noexcept {
    // Truncates toward zero; NaN becomes 0.
    if (v >= 255.0f)
        return 255;
    return v > 0.0f ? static_cast<std::uint8_t>(v) : std::uint8_t{0};
}

/// The glyph picture: a colour and an ink flag per pixel, in rows of `width` pixels.
struct GlyphPicture {
    const rgba_t* colors;
    const std::uint8_t* ink;
    int width;
};

/// The output-sized planes that the glyph picture is scaled into: a colour and a glow source per
/// pixel, in rows of `width` pixels.
struct PostPlanes {
    rgba_t* pixels;
    Glow16* glow;
    int width;
    int height;
};

/// Where the glyph picture lands: glyph pixel (x, y) covers `scale` x `scale` output pixels from
/// (x * scale + x0, y * scale + y0), clipped to the output.
struct Placement {
    int scale;
    int x0;
    int y0;
};

/// Scales the glyph pixels of cell (column, row) into the planes. The ink or the paper glows as
/// the flags say.
void scaleCell(const GlyphPicture& back, const PostPlanes& post, Placement at, int column, int row,
               bool inkGlows, bool paperGlows) noexcept {
    constexpr int glyphPixels = TM_Console::glyphPixels;
    for (int py = row * glyphPixels; py < (row + 1) * glyphPixels; ++py) {
        // With scale 3 and y0 10, glyph row 9 covers output rows 37 to 39. Clipping here is what
        // lets a grid larger than the output be drawn.
        const int y1 = std::max(0, at.y0 + py * at.scale);
        const int y2 = std::min(post.height, at.y0 + (py + 1) * at.scale);
        if (y1 >= y2)
            continue;
        for (int px = column * glyphPixels; px < (column + 1) * glyphPixels; ++px) {
            const int x1 = std::max(0, at.x0 + px * at.scale);
            const int x2 = std::min(post.width, at.x0 + (px + 1) * at.scale);
            if (x1 >= x2)
                continue;
            const std::size_t bi = std::size_t(py) * std::size_t(back.width) + std::size_t(px);
            const rgba_t color = back.colors[bi];
            // The ink flag decides, not the colour, so ink and paper stay distinct even when both
            // use the same palette entry.
            const bool glows = back.ink[bi] ? inkGlows : paperGlows;
            const Glow16 glow = glows ? glowOf(color) : noGlow;
            for (int y = y1; y < y2; ++y) {
                const std::size_t start =
                    std::size_t(y) * std::size_t(post.width) + std::size_t(x1);
                std::fill_n(post.pixels + start, x2 - x1, color);
                // Written for pixels without glow as well, which removes the old source when a
                // cell stops being shiny.
                std::fill_n(post.glow + start, x2 - x1, glow);
            }
        }
    }
}

/// Converts the rows of `r` to the CRT stage's YCbCr copy, `width` pixels to a row.
void convertToYCbCr(const rgba_t* pixels, YCbCrA_t* ycbcr, int width, int height,
                    rect_t r) noexcept {
    const auto count = std::size_t(r.x2 - r.x1);
    for (int y = r.y1; y < r.y2; ++y) {
        const std::size_t start = std::size_t(y) * std::size_t(width) + std::size_t(r.x1);
        convertRGBA8ToBT601({pixels + start, count}, {ycbcr + start, count});
    }
    if (r.y2 == height) {
        // The 2 x 2 chroma blocks of an odd last row or column read past the picture.
        YCbCrA_t* below = ycbcr + std::size_t(height) * std::size_t(width);
        std::copy_n(below - width, width, below);
        // The last block of a picture with odd width and height reads one element beyond the extra
        // row. For 5 x 3 pixels that is index 20, so the plane must hold width * (height + 1) + 1
        // elements.
        below[width] = below[0];
    }
}

/// Row `y` of the CRT picture, columns x1 to x2, into `out` from its first pixel on. Each pixel
/// keeps its luma and takes the chroma of its 2 x 2 block; on three glyph-pixel rows of four the
/// chroma's low bits are noise, and on two rows of three one channel in every three is lifted,
/// which draws the stripes.
void crtRow(const YCbCrA_t* ycc, int width, int x1, int x2, int y, int scaleX, int scaleY,
            rgba_t* out) noexcept {
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    const bool chromaNoise = (y / scaleY) % 4 != 0;
    // Rounds down to the block's first row: rows 4 and 5 both use 4. The columns are rounded the
    // same way below.
    const int by = y - y % 2;
    for (int x = x1; x < x2; ++x) {
        const YCbCrA_t self = ycc[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        const std::size_t top = std::size_t(by) * std::size_t(width) + std::size_t(x - x % 2);
        const std::size_t bottom = top + std::size_t(width);
        // Adding 2 rounds the mean to nearest: 100, 101, 101, 101 sum to 403, and 405 >> 2 is 101.
        int cb = (ycc[top].cb + ycc[top + 1].cb + ycc[bottom].cb + ycc[bottom + 1].cb + 2) >> 2;
        int cr = (ycc[top].cr + ycc[top + 1].cr + ycc[bottom].cr + ycc[bottom + 1].cr + 2) >> 2;
        if (chromaNoise) {
            // The shift binds before the OR, so the noise fills the two bits just cleared. The
            // index is counted in glyph pixels and ignores y, which gives vertical bands `scaleX`
            // wide. The second lookup starts 128 output pixels further on, so that the two
            // channels differ: at scale 4 and x = 8 they read entries 2 and 34.
            cb = (cb & ~3) | NOISE_16x16[std::size_t((x / scaleX) % 256)] >> 6;
            cr = (cr & ~3) | NOISE_16x16[std::size_t(((x + 128) / scaleX) % 256)] >> 6;
        }
        std::uint8_t* pixel = bytes + std::size_t(x - x1) * 4;
        // The pixel holds luma and chroma in its colour bytes only until the in-place conversion
        // after the loop.
        pixel[0] = self.y;
        pixel[1] = static_cast<std::uint8_t>(cb);
        pixel[2] = static_cast<std::uint8_t>(cr);
        pixel[3] = self.a;
    }
    convertBT601ToRGBInPlace({bytes, std::size_t(x2 - x1) * 4});
    if (y % 3 == 0)
        return;
    for (int x = x1; x < x2; ++x) {
        // The channel follows the output column, not the position within the rectangle, so the
        // stripes stay put when only part of a row is redrawn. Column 0 lifts red, 1 green and 2
        // blue.
        std::uint8_t& channel = bytes[std::size_t(x - x1) * 4 + std::size_t(x % 3)];
        channel = static_cast<std::uint8_t>(std::min(255, channel + 8));
    }
}

/// The constants of the last stage, which adds the glow, blends toward the vignette's colour away
/// from its centre and spills overbright channels into the others.
struct Finishing {
    varno::Float4 glowGain;
    bool vignetting;
    float centreX, centreY; // output pixels
    float vignetteReach;    // output pixels from the centre to the strongest blend
    float vignetteOpacity;
    varno::Float4 vignetteColor;
    bool tonemapping;
    float spillRatio;
};

// Gathers what is the same for every pixel of a frame. An output of 300 x 400 has a diagonal of
// 500, so a radius of 1 gives a reach of 250 pixels.
Finishing finishingOf(const TM_Options& opts, int width, int height) noexcept {
    const rgba_t vc = opts.vignettingColor;
    return {
        .glowGain = varno::Float4(opts.blurAmount),
        .vignetting = opts.vignetting,
        .centreX = float(width - 1) * opts.vignettingCenterX,
        .centreY = float(height - 1) * opts.vignettingCenterY,
        .vignetteReach = std::sqrt(float(width) * float(width) + float(height) * float(height)) *
                         opts.vignettingRadius * 0.5f,
        .vignetteOpacity = opts.vignettingOpacity,
        .vignetteColor = varno::Float4(float(vc.r), float(vc.g), float(vc.b), float(vc.a)),
        .tonemapping = opts.tonemapping,
        .spillRatio = opts.tonemappingRatio,
    };
}

/// `count` finished pixels of row `y` from column `x` on, from their colours and their glow (four
/// floats a pixel). `f` is taken by value so that the byte stores to `out` cannot alias it.
void finishRow(const Finishing f, const rgba_t* colors, const float* glow, int x, int y, int count,
               rgba_t* out) noexcept {
    const float dy = f.centreY - float(y);
    for (int i = 0; i < count; ++i) {
        const rgba_t c = colors[i];
        varno::Float4 v(float(c.r), float(c.g), float(c.b), float(c.a));
        // The glow is added to alpha too, so it also makes a translucent background more opaque
        // around shiny cells. Sums above 255 are kept as floats for the tone mapping below.
        v += varno::Float4::load(glow + std::size_t(i) * 4) * f.glowGain;
        if (f.vignetting) {
            const float dx = f.centreX - float(x + i);
            const float d = std::sqrt(dx * dx + dy * dy) / f.vignetteReach;
            // With a reach of 250 and an opacity of 0.8, a pixel 125 away from the centre is
            // blended by 0.4. A radius of 0 divides by zero; the argument order of min turns even
            // the NaN at the centre into 1, so the full opacity applies everywhere.
            const float t = std::min(1.0f, d) * f.vignetteOpacity;
            v = v + varno::Float4(t) * (f.vignetteColor - v);
        }
        if (f.tonemapping) {
            // For (355, 100, 100) and a ratio of 0.5 the red excess of 100 spills about 16.7 into
            // each colour channel: green and blue end at 116, and red is cut to 255. Alpha takes
            // no part.
            const float spill = f.spillRatio * (std::max(0.0f, v[0] - 255.0f) * 0.3333f +
                                                std::max(0.0f, v[1] - 255.0f) * 0.3333f +
                                                std::max(0.0f, v[2] - 255.0f) * 0.3333f);
            v = v + varno::Float4(spill, spill, spill, 0.0f);
        }
        out[i] = {toByte(v[0]), toByte(v[1]), toByte(v[2]), toByte(v[3])};
    }
}

} // namespace

void TM_Console::setOutputBuffer(void* pixels, int width, int height, std::ptrdiff_t pitch) {
    varno::require(width >= 0 && height >= 0);
    auto* bytes = static_cast<std::uint8_t*>(pixels);
    // Passing the same buffer every frame costs nothing. A different address of the same size
    // keeps the effect planes and only forces a full copy, as the new memory does not hold the
    // earlier picture.
    if (bytes == outPixels && width == outWidth && height == outHeight && pitch == outPitch)
        return;
    outPixels = bytes;
    outWidth = width;
    outHeight = height;
    outPitch = pitch;
    outputFullCopy = true;
    updatePostBuffersSize(width, height);
}

void TM_Console::updatePostBuffersSize(int width, int height) {
    if (post && post->w == width && post->h == height)
        return;
    // The old block goes first, so that the two are never held together.
    post.reset();
    if (width > 0 && height > 0)
        post = varno::mallocNew<PostBuffers>(width, height);
    postFullRedraw = true;
    blurAllDirty = true;
    // Without this `invalidateChars` would return early and never collect the shiny cells that
    // `blurAllDirty` asks for.
    cellsChanged = true;
}

// `applyBlur` writes only around the glowing cells, so glow left elsewhere has to be cleared here.
// The flags then make the next detection gather every shiny cell, changed or not.
void TM_Console::resetBlur() noexcept {
    if (post)
        post->clearBlur();
    blurAllDirty = true;
    cellsChanged = true;
}

void TM_Console::options(const TM_Options& newOptions) noexcept {
    // A reference to the live record, so `opts` may be overwritten only after all the comparisons.
    const TM_Options& old = opts;
    const bool blurChanged =
        newOptions.borderShiny != old.borderShiny || newOptions.blurAmount != old.blurAmount ||
        newOptions.blurScale != old.blurScale || newOptions.blurForeground != old.blurForeground ||
        newOptions.blurBackground != old.blurBackground;
    const bool postChanged =
        blurChanged || newOptions.halign != old.halign || newOptions.valign != old.valign ||
        newOptions.borderColor != old.borderColor || newOptions.glowNoise != old.glowNoise ||
        newOptions.noiseAmount != old.noiseAmount || newOptions.tonemapping != old.tonemapping ||
        newOptions.tonemappingRatio != old.tonemappingRatio ||
        newOptions.crtEmulation != old.crtEmulation;
    const bool vignetteChanged = newOptions.vignetting != old.vignetting ||
                                 newOptions.vignettingCenterX != old.vignettingCenterX ||
                                 newOptions.vignettingCenterY != old.vignettingCenterY ||
                                 newOptions.vignettingRadius != old.vignettingRadius ||
                                 newOptions.vignettingOpacity != old.vignettingOpacity ||
                                 newOptions.vignettingColor != old.vignettingColor;
    // The blend mode matters only in `postToOut`, so the earlier stages keep their results.
    if (newOptions.blendMode != old.blendMode)
        outputFullCopy = true;
    if (postChanged) {
        postFullRedraw = true;
        outputFullCopy = true;
    }
    if (newOptions.crtEmulation != old.crtEmulation)
        effectsAllDirty = true;
    if (blurChanged)
        resetBlur();
    if (newOptions.blurScale != old.blurScale)
        scaleX = scaleY = -1; // the next layout sizes the kernel for the new radius
    // The vignette is applied in the finishing stage, after the planes and the blur, so neither of
    // those is rebuilt.
    if (vignetteChanged) {
        effectsAllDirty = true;
        outputFullCopy = true;
    }
    opts = newOptions;
}

void TM_Console::recomputeLayout() noexcept {
    // Avoids dividing by zero for an empty grid.
    const int gridWidth = std::max(1, backWidth);
    const int gridHeight = std::max(1, backHeight);
    // A 640 x 200 glyph picture in 1920 x 1080 allows 3 across and 5 down, so the scale is 3. That
    // leaves 480 rows free, and centring puts the grid 240 down. A grid that does not fit is drawn
    // at scale 1 and cut off.
    const int scale = std::max(1, std::min(outWidth / gridWidth, outHeight / gridHeight));
    const auto place = [](int alignment, int room) {
        switch (alignment) {
        case 0:
            return 0;
        case 1:
            return room / 2;
        case 2:
            return room;
        }
        varno::fatal();
    };
    const int x = place(opts.halign, std::max(0, outWidth - std::max(0, backWidth) * scale));
    const int y = place(opts.valign, std::max(0, outHeight - std::max(0, backHeight) * scale));
    if (scale == scaleX && x == offsetX && y == offsetY)
        return;
    postFullRedraw = true;
    outputFullCopy = true;
    scaleX = scaleY = scale;
    offsetX = x;
    offsetY = y;
    // The glow moved with the grid: what was blurred before lies in the wrong place.
    resetBlur();

    const float taps = static_cast<float>(scale) * 8.0f * opts.blurScale * 2.5f + 0.5f;
    // NaN is caught first because clamp would pass it through to the integer cast, which is
    // undefined for it.
    const float limited = std::isnan(taps) ? 0.0f : std::clamp(taps, 0.0f, float(maxKernelSize));
    // Setting the lowest bit makes the size odd, giving the kernel a middle: scale 2 with
    // `blurScale` 1 yields 40.5 taps, then 41, which reach 20 pixels to each side. Zero becomes a
    // single tap.
    const int k = std::min(maxKernelSize, static_cast<int>(limited) | 1);
    if (k != kernelSize) {
        kernelSize = k;
        makeGaussianKernel(k, static_cast<float>(k - 1) * 0.125f, 0.0f, kernel);
        effectsAllDirty = true;
    }
}

// The distance at which a changed pixel can still alter others. `getUpdateRect`, `applyEffects`
// and `postToOut` all use it, so the rectangle announced to the caller matches what is recomputed
// and copied.
int TM_Console::effectsMargin() const noexcept {
    // The CRT's chroma blocks reach one pixel further, even when the glow does not.
    const int reach = kernelSize / 2;
    return opts.crtEmulation ? std::max(reach, 1) : reach;
}

void TM_Console::computeChangedColors() noexcept {
    for (int i = 0; i < paletteSize; ++i)
        paletteChanged[i] = colors[i] != previousPalette[i];
    const rgba_t border = colors[opts.borderColor & 15];
    if (border != previousBorderColor) {
        // The border is outside every cell rectangle, so only a full copy shows it.
        postFullRedraw = true;
        outputFullCopy = true;
    }
    // Can be stored before anything is drawn, because the two flags raised above stay set until a
    // render has used them.
    previousBorderColor = border;
}

void TM_Console::invalidateChars() noexcept {
    // When `getUpdateRect` has already run the detection, `render` comes here with the flag down
    // and uses the rectangles and dirty marks found then.
    if (!cellsChanged)
        return;
    cellsChanged = false;
    // A pure comparison with what the last render drew: running it again before that render
    // finds the same cells.
    rect_t changed;
    rect_t glowing;
    const bool blinkFlipped = blinkVisible != previousBlinkOn;
    for (int y = 0; y < numRows; ++y) {
        for (int x = 0; x < numColumns; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(numColumns) + std::size_t(x);
            const TM_CharData& now = cells[i];
            const TM_CharData& before = previousCells[i];
            const bool isChanged =
                allCellsDirty || now != before || paletteChanged[now.color & 15] ||
                paletteChanged[now.color >> 4] || ((now.style & styleBlink) && blinkFlipped);
            const rect_t here = {x, y, x + 1, y + 1};
            // The rectangle only bounds the changes: cells (2, 1) and (10, 5) give {2, 1, 11, 6},
            // 45 cells of which two are marked in `cellDirty`. Later loops must therefore test the
            // marks as well.
            if (isChanged)
                changed = unite(changed, here);
            const bool shinyNow = (now.style & styleShiny) != 0;
            const bool shinyBefore = (before.style & styleShiny) != 0;
            // A cell that has just lost its shine is included, so that the blur runs over its
            // place again and its old glow fades from the output. With `blurAllDirty` set, the
            // cells that shine now are gathered instead.
            if ((shinyNow && (isChanged || blurAllDirty)) ||
                (shinyBefore && !shinyNow && !blurAllDirty))
                glowing = unite(glowing, here);
            cellDirty[i] = isChanged ? 1 : 0;
        }
    }
    changedRect = changed;
    glowRect = glowing;
}

void TM_Console::drawCharToBack(int column, int row) noexcept {
    const TM_CharData& c = cells[std::size_t(row) * std::size_t(numColumns) + std::size_t(column)];
    const rgba_t ink = colors[c.color & 15];
    const rgba_t paper = colors[c.color >> 4];
    const std::span<const std::uint8_t, 8> glyph = getGlyphData(c.glyph);
    // A hidden cell keeps its paper but loses all its ink, the underline included.
    const bool hidden = (c.style & styleBlink) && !blinkVisible;
    auto* backColors = reinterpret_cast<rgba_t*>(backBuffer);
    // The ink bytes start after the colours, which take four bytes per pixel.
    std::uint8_t* backInk = backBuffer + std::size_t(backWidth) * std::size_t(backHeight) * 4;
    for (int r = 0; r < glyphPixels; ++r) {
        unsigned bits = 0;
        if (!hidden) {
            bits = glyph[r];
            if ((c.style & styleUnderline) && r == glyphPixels - 1)
                bits = 0xFF;
            if (c.style & styleBold)
                bits |= bits >> 1;
        }
        const std::size_t start =
            std::size_t(row * glyphPixels + r) * std::size_t(backWidth) + std::size_t(column) * 8;
        for (int p = 0; p < glyphPixels; ++p) {
            // Bit 7 is the leftmost pixel.
            const bool set = (bits >> (7 - p) & 1) != 0;
            backColors[start + p] = set ? ink : paper;
            backInk[start + p] = set ? 1 : 0;
        }
    }
}

// At scale 3 with offset (0, 240), cell (2, 1) covers columns 48 to 71 and rows 264 to 287.
rect_t TM_Console::cellsToOutput(rect_t c) const noexcept {
    const int cell = glyphPixels * scaleX;
    const rect_t r = {c.x1 * cell + offsetX, c.y1 * cell + offsetY, c.x2 * cell + offsetX,
                      c.y2 * cell + offsetY};
    if (r.empty())
        return {};
    return intersect(r, {0, 0, outWidth, outHeight});
}

rect_t TM_Console::grow(rect_t r, int margin) const noexcept {
    // Without this test the margin would turn "nothing changed" into a small rectangle at the
    // top-left corner.
    if (r.empty())
        return {};
    return intersect({r.x1 - margin, r.y1 - margin, r.x2 + margin, r.y2 + margin},
                     {0, 0, outWidth, outHeight});
}

// Reports two areas because colour and glow change separately: a changed cell without shine needs
// the effects but no new blur.
void TM_Console::backToPost(rect_t& effectsRect, rect_t& blurRect) noexcept {
    PostBuffers& p = *post;
    effectsRect = cellsToOutput(changedRect);
    blurRect = cellsToOutput(glowRect);
    rect_t cellsToDo = changedRect;
    const bool everything = postFullRedraw;
    // The border fill overwrites the whole plane, so every cell is scaled in again, dirty or not.
    // The glyph buffer still holds the picture of those that did not change.
    if (everything) {
        const rect_t whole = {0, 0, outWidth, outHeight};
        const rgba_t border = colors[opts.borderColor & 15];
        std::fill_n(p.postPixels, std::size_t(outWidth) * std::size_t(outHeight), border);
        std::fill_n(p.glowInput, std::size_t(outWidth) * std::size_t(outHeight),
                    opts.borderShiny ? glowOf(border) : noGlow);
        if (opts.borderShiny)
            blurRect = whole;
        effectsRect = whole;
        cellsToDo = {0, 0, numColumns, numRows};
    }

    const GlyphPicture back = {reinterpret_cast<const rgba_t*>(backBuffer),
                               backBuffer + std::size_t(backWidth) * std::size_t(backHeight) * 4,
                               backWidth};
    const PostPlanes planes = {p.postPixels, p.glowInput, outWidth, outHeight};
    const Placement at = {scaleX, offsetX, offsetY};
    for (int cy = cellsToDo.y1; cy < cellsToDo.y2; ++cy) {
        for (int cx = cellsToDo.x1; cx < cellsToDo.x2; ++cx) {
            const std::size_t ci = std::size_t(cy) * std::size_t(numColumns) + std::size_t(cx);
            if (!everything && !cellDirty[ci])
                continue;
            const bool shiny = (cells[ci].style & styleShiny) != 0;
            scaleCell(back, planes, at, cx, cy, shiny && opts.blurForeground,
                      shiny && opts.blurBackground);
        }
    }
    postFullRedraw = false;
}

// Blurs in two passes, along rows and then along columns, so a kernel of 41 costs 82 taps a pixel
// instead of 1681. The sums are of squared colours, and the root is taken only at the end.
void TM_Console::applyBlur(rect_t r) noexcept {
    if (r.empty())
        return;
    PostBuffers& p = *post;
    const int e = kernelSize / 2;
    const int w = outWidth;
    const int h = outHeight;
    const int xFirst = std::max(0, r.x1 - e);
    const int xEnd = std::min(w, r.x2 + e);

    // Horizontal, for the rows whose input changed; the others keep their earlier results.
    for (int y = std::max(0, r.y1); y < std::min(h, r.y2); ++y) {
        const Glow16* source = p.glowInput + p.index(0, y);
        for (int x = xFirst; x < xEnd; ++x) {
            // The tap range is cut so that only columns inside the picture are read: with e = 20
            // and x = 2 it starts at tap 18, which is column 0. The missing weights are not made
            // up for, so glow weakens toward the picture's edges.
            const int iFirst = std::max(0, e - x);
            const int iEnd = std::min(kernelSize, w - x + e);
            varno::Float4 sum = 0.0f;
            for (int i = iFirst; i < iEnd; ++i) {
                const std::uint16_t* s = source[x - e + i].c;
                sum += varno::Float4(kernel[i]) *
                       varno::Float4(float(s[0]), float(s[1]), float(s[2]), float(s[3]));
            }
            // Stored column by column, so that the vertical pass reads neighbouring memory.
            Glow16& out = p.blurTemp[std::size_t(x) * std::size_t(h) + std::size_t(y)];
            for (int c = 0; c < 4; ++c) {
                const float v = std::clamp(sum[c], 0.0f, 65535.0f);
                out.c[c] = static_cast<std::uint16_t>(v);
            }
        }
    }

    // Vertical, over every row that the changed rows reach.
    const float noiseScale = opts.noiseAmount * 0.0006f;
    for (int x = xFirst; x < xEnd; ++x) {
        const Glow16* column = p.blurTemp + std::size_t(x) * std::size_t(h);
        for (int y = std::max(0, r.y1 - e); y < std::min(h, r.y2 + e); ++y) {
            const int iFirst = std::max(0, e - y);
            const int iEnd = std::min(kernelSize, h - y + e);
            varno::Float4 sum = 0.0f;
            for (int i = iFirst; i < iEnd; ++i) {
                const std::uint16_t* s = column[y - e + i].c;
                sum += varno::Float4(kernel[i]) *
                       varno::Float4(float(s[0]), float(s[1]), float(s[2]), float(s[3]));
            }
            varno::Float4 v = _mm_sqrt_ps(sum.v);
            if (opts.glowNoise) {
                const int noise = NOISE_16x16[std::size_t((x % 16) * 16 + (y % 16))];
                // The noise brightens or dims the glow slightly around 1: a `noiseAmount` of 1 and
                // an entry of 255 give a factor of 1.0765. The pattern is tied to output
                // coordinates and repeats every 16 pixels, so partial redraws join without a seam.
                v = v * varno::Float4((float(noise) - 127.5f) * noiseScale + 1.0f);
            }
            v.store(p.blurOutput + p.index(x, y) * 4);
        }
    }
}

void TM_Console::applyEffects(rect_t r) noexcept {
    // Raised when a setting or the kernel changed that affects pixels outside the changed cells.
    if (effectsAllDirty) {
        effectsAllDirty = false;
        r = {0, 0, outWidth, outHeight};
    }
    if (r.empty())
        return;
    // Pixels near a changed cell also take in its glow, or its chroma under CRT emulation, so they
    // have to be finished again.
    r = grow(r, effectsMargin());
    if (r.empty())
        return;
    PostBuffers& p = *post;
    if (opts.crtEmulation)
        convertToYCbCr(p.postPixels, p.ycbcrPixels, outWidth, outHeight, r);
    const Finishing finishing = finishingOf(opts, outWidth, outHeight);
    for (int y = r.y1; y < r.y2; ++y) {
        const rgba_t* colorsOfRow = p.postPixels + p.index(r.x1, y);
        if (opts.crtEmulation) {
            // The CRT row goes into a scratch row that starts at column `r.x1`, leaving
            // `postPixels` untouched for later partial renders.
            crtRow(p.ycbcrPixels, outWidth, r.x1, r.x2, y, scaleX, scaleY, p.rowColors);
            colorsOfRow = p.rowColors;
        }
        finishRow(finishing, colorsOfRow, p.blurOutput + p.index(r.x1, y) * 4, r.x1, y, r.x2 - r.x1,
                  p.effectsPixels + p.index(r.x1, y));
    }
}

void TM_Console::postToOut(rect_t changed) noexcept {
    rect_t r = grow(cellsToOutput(changed), effectsMargin());
    // The full copy also covers the border and areas the grid has left, which no cell rectangle
    // includes.
    if (!opts.partialUpdates || outputFullCopy)
        r = {0, 0, outWidth, outHeight};
    const PostBuffers& p = *post;
    for (int y = r.y1; y < r.y2; ++y) {
        const rgba_t* source = p.effectsPixels + p.index(r.x1, y);
        // The pitch counts bytes and is signed, so rows are stepped before the pointer becomes a
        // pixel pointer.
        auto* target = reinterpret_cast<rgba_t*>(outPixels + std::ptrdiff_t(y) * outPitch) + r.x1;
        const int count = r.x2 - r.x1;
        switch (opts.blendMode) {
        case 1:
            std::copy_n(source, count, target);
            break;
        case 0:
            for (int i = 0; i < count; ++i) {
                const rgba_t s = source[i];
                const rgba_t d = target[i];
                const unsigned a = s.a;
                // (v * 32897) >> 23 is v / 255 rounded down for every v up to 255 * 255.
                const auto mix = [a](unsigned src, unsigned dst) {
                    // Source 200 over 100 with alpha 128 gives 38300, which becomes 150. The
                    // largest product, 65025 * 32897, still fits 32 unsigned bits.
                    return static_cast<std::uint8_t>((src * a + dst * (255 - a)) * 32897 >> 23);
                };
                target[i] = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), mix(s.a, d.a)};
            }
            break;
        default:
            varno::fatal();
        }
    }
    outputFullCopy = false;
}

// Only looks ahead: the flags and rectangles it leaves stay in place until `render`, so asking
// twice without drawing in between gives the same answer.
rect_t TM_Console::getUpdateRect() noexcept {
    if (!post || numColumns <= 0 || numRows <= 0)
        return {};
    recomputeLayout();
    computeChangedColors();
    invalidateChars();
    if (outputFullCopy || !opts.partialUpdates)
        return {0, 0, outWidth, outHeight};
    return grow(cellsToOutput(changedRect), effectsMargin());
}

void TM_Console::render() noexcept {
    // Returning here clears no flag, so changes made meanwhile are drawn once there is a grid and
    // an output.
    if (!post || !outPixels || numColumns <= 0 || numRows <= 0)
        return;
    recomputeLayout();
    computeChangedColors();
    invalidateChars();

    for (int y = changedRect.y1; y < changedRect.y2; ++y)
        for (int x = changedRect.x1; x < changedRect.x2; ++x)
            if (cellDirty[std::size_t(y) * std::size_t(numColumns) + std::size_t(x)])
                drawCharToBack(x, y);
    allCellsDirty = false;
    std::copy_n(cells, std::size_t(numColumns) * std::size_t(numRows), previousCells);
    // What the detection compared against is now what was drawn.
    previousBlinkOn = blinkVisible;
    // Can be cleared before the blur runs, because the detection has already put its effect into
    // `glowRect`.
    blurAllDirty = false;

    rect_t effectsRect;
    rect_t blurRect;
    backToPost(effectsRect, blurRect);
    // Stored only now, so that until a render takes place each detection still sees the palette
    // entries that differ from the picture.
    previousPalette = colors;
    applyBlur(blurRect);
    applyEffects(effectsRect);
    postToOut(changedRect);
    // Needed because the next detection may return early and leave the rectangles as they are; a
    // render without changes would then repeat this one's work.
    changedRect = {};
    glowRect = {};
}

} // namespace halvex
