/*
 * Carries one frame from dirty rectangles to the window's buffer. Each list of areas to light,
 * copy or display derives from `rectsRaw` and `rectsPBR`, which gather drained reports until
 * `doDraw` has painted them and clears them. `doResize` sizes the buffers and marks the whole UI
 * dirty, so it has to run before the first draw. The lit picture stays in RGBA in
 * `compositedBuffer`, while `renderedBuffer` takes the raw elements and the window's byte order on
 * top of a copy of it.
 */
#include "core/fatal.h"
#include "core/tim_sort.h"
#include "gui/dirty_rect_list.h"
#include "gui/gui_graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace varno {
namespace {

// `doResize` gives the compositor the same side for its buffers, so no tile from `compositeGUI` is
// larger than what those were sized for.
constexpr int tileSide = 64; // pixels; every pass of one tile runs on one worker

std::uint32_t opaqueBlack(WindowPixelFormat format) noexcept {
    switch (format) {
    case WindowPixelFormat::BGRA8:
    case WindowPixelFormat::RGBA8:
        return 0xFF000000; // bytes 0, 0, 0, 255
    case WindowPixelFormat::ARGB8:
        return 0x000000FF; // bytes 255, 0, 0, 0
    }
    fatal();
}

/// Packed RGBA pixels (r in the low byte) into the window's byte order, alpha forced to 255.
template <WindowPixelFormat format>
struct PixelOrder;

template <>
struct PixelOrder<WindowPixelFormat::BGRA8> {
    // With r, g, b, a = 10, 20, 30, 40 in hex, v is 0x40302010: green stays, red moves up 16 bits,
    // blue moves down 16, and the result is 0xFF102030, bytes 30 20 10 FF.
    static std::uint32_t pixel(std::uint32_t v) noexcept {
        return (v & 0x0000FF00) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF) | 0xFF000000;
    }
    static __m128i pixels(__m128i v) noexcept {
        // Masking red and blue first leaves 16 clear bits beside each, so the two shifts exchange
        // them without dragging green or alpha along: 0x00300010 becomes 0x00100030.
        const __m128i redBlue = _mm_and_si128(v, _mm_set1_epi32(0x00FF00FF));
        const __m128i swapped =
            _mm_or_si128(_mm_slli_epi32(redBlue, 16), _mm_srli_epi32(redBlue, 16));
        const __m128i green = _mm_and_si128(v, _mm_set1_epi32(0x0000FF00));
        return _mm_or_si128(_mm_or_si128(swapped, green), _mm_set1_epi32(std::int32_t(0xFF000000)));
    }
};

template <>
struct PixelOrder<WindowPixelFormat::ARGB8> {
    // The shift pushes the old alpha out at the top and frees the low byte for the new one:
    // 0x40302010 becomes 0x302010FF, bytes FF 10 20 30.
    static std::uint32_t pixel(std::uint32_t v) noexcept { return (v << 8) | 0xFF; }
    static __m128i pixels(__m128i v) noexcept {
        return _mm_or_si128(_mm_slli_epi32(v, 8), _mm_set1_epi32(0xFF));
    }
};

template <>
struct PixelOrder<WindowPixelFormat::RGBA8> {
    static std::uint32_t pixel(std::uint32_t v) noexcept { return v | 0xFF000000; }
    static __m128i pixels(__m128i v) noexcept {
        return _mm_or_si128(v, _mm_set1_epi32(std::int32_t(0xFF000000)));
    }
};

/// Four pixels at a time, then one at a time: nothing past the row is touched.
template <WindowPixelFormat format>
void reorderRow(RGBA* row, int count) noexcept {
    using Order = PixelOrder<format>;
    int x = 0;
    // Unaligned loads, because an area may begin at any pixel of a row. A count of 7 makes one
    // group of four here and three single pixels below.
    for (; x + 4 <= count; x += 4) {
        auto* lanes = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(lanes, Order::pixels(_mm_loadu_si128(lanes)));
    }
    for (; x < count; ++x) {
        std::uint32_t v;
        std::memcpy(&v, row + x, 4);
        v = Order::pixel(v);
        std::memcpy(row + x, &v, 4);
    }
}

template <WindowPixelFormat format>
void reorderAreas(ImageRef<RGBA> image, std::span<const box2i> areas) noexcept {
    for (const box2i& area : areas)
        for (int y = area.y1; y < area.y2; ++y)
            reorderRow<format>(image.scanline(y) + area.x1, area.width());
}

// `area` is in the source's pixels and its top-left corner lands on (toX, toY). Nothing is clipped
// here, so the caller keeps both rectangles inside their images.
void copyRows(ImageRef<RGBA> to, int toX, int toY, ImageRef<RGBA> from, box2i area) noexcept {
    // A negative width would turn into a huge byte count in the unsigned conversion below.
    if (area.width() <= 0)
        return;
    const std::size_t bytes = std::size_t(area.width()) * sizeof(RGBA);
    for (int y = area.y1; y < area.y2; ++y)
        std::memcpy(to.scanline(toY + y - area.y1) + toX, from.scanline(y) + area.x1, bytes);
}

/// Ascending, so that equal z-orders keep the tree's order.
int byZOrder(UIElement* a, UIElement* b) noexcept {
    // Gives -1, 0 or 1 from comparisons, since a difference of two far apart z-orders could
    // overflow.
    return (a->zOrder() > b->zOrder()) - (a->zOrder() < b->zOrder());
}

/// Grown by `margin` on every side and kept inside (0, 0, width, height).
box2i grown(box2i r, int margin, int width, int height) noexcept {
    // Widened to 64 bits so that a large margin cannot overflow before the clamp. With margin 20
    // and width 800, the span 5 to 790 becomes 0 to 800.
    const auto clampTo = [](std::int64_t v, int high) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, high));
    };
    return {
        clampTo(std::int64_t{r.x1} - margin, width), clampTo(std::int64_t{r.y1} - margin, height),
        clampTo(std::int64_t{r.x2} + margin, width), clampTo(std::int64_t{r.y2} + margin, height)};
}

} // namespace

void GUIGraphics::recomputeDirtyAreas() {
    // Draining appends, so areas from an earlier call that no draw has consumed yet are kept and
    // painted with the new ones.
    uiContext.dirtyListRaw.pullAllRectangles(rectsRaw);
    uiContext.dirtyListPBR.pullAllRectangles(rectsPBR);
    recomputePurelyDerivedRectangles();
}

// Takes no new reports, which lets `doResize` call it after changing the UI's size. `uiWidth`,
// `uiHeight` and `uiArea` must be up to date by then.
void GUIGraphics::recomputePurelyDerivedRectangles() {
    const box2i ui{0, 0, uiWidth, uiHeight};
    const auto clipAndMakeDisjoint = [&](Vec<box2i>& rects) {
        for (box2i& r : rects)
            r = r.intersection(ui);
        // `removeOverlappingAreas` appends to its output and uses its input as a work list, so the
        // output is emptied first and then swapped in.
        rectsTemp.clear();
        removeOverlappingAreas(rects, rectsTemp);
        rects.swap(rectsTemp);
    };
    clipAndMakeDisjoint(rectsRaw);
    clipAndMakeDisjoint(rectsPBR);

    // Light reaches around a change, so the lit picture is recomputed a margin further.
    rectsPBRGrown.clear();
    for (const box2i& r : rectsPBR)
        rectsPBRGrown.pushBack(grown(r, updateMargin, uiWidth, uiHeight));
    // Areas that were disjoint can overlap once grown: two that lie 30 pixels apart meet with a
    // margin of 20. They are made disjoint again so that no pixel is lit twice.
    rectsToComposite.clear();
    removeOverlappingAreas(rectsPBRGrown, rectsToComposite);

    rectsUnion.clear();
    // `rectsPBRGrown` has served as a work list by now and holds other boxes, but they still cover
    // the same pixels. The same goes for `rectsUnion` further down.
    rectsUnion.append(rectsPBRGrown);
    rectsUnion.append(rectsRaw);
    rectsToCopy.clear();
    removeOverlappingAreas(rectsUnion, rectsToCopy);

    rectsToDisplay.clear();
    for (const box2i& r : rectsUnion)
        rectsToDisplay.pushBack(r.translate(uiArea.x1, uiArea.y1).intersection(uiArea));
    if (reportWholeWindowDirty)
        clearWindowBorders = true;
    rectsToDisplayDisjoint.clear();
    removeOverlappingAreas(rectsToDisplay, rectsToDisplayDisjoint);
}

void GUIGraphics::recomputeDrawLists() {
    drawListRaw.clear();
    drawListPBR.clear();
    getDrawLists(drawListRaw, drawListPBR);
    timSort<UIElement*>(drawListRaw, sortScratch, byZOrder);
    timSort<UIElement*>(drawListPBR, sortScratch, byZOrder);
}

// The order matters. The maps must be drawn before their mipmaps, and both before the lighting.
// The copy wipes the old raw layer before raw elements draw, and these draw in RGBA, so the bytes
// are reordered only after them.
void GUIGraphics::doDraw(WindowPixelFormat format) {
    recomputeDrawLists();
    redrawElementsPBR();
    regenerateMipmaps();
    compositeGUI(compositedBuffer.imageRef());
    copyCompositedToRendered();
    redrawElementsRaw();
    reorderComponents(format);
    bool requested = true;
    // The exchange takes a request once; one that arrives during the callback stays set for the
    // next frame.
    if (screenshotRequested.compare_exchange_strong(requested, false)) {
        const auto levelZero = [](auto& mipmap) {
            return mipmap.numLevels() > 0 ? mipmap.level(0).imageRef()
                                          : decltype(mipmap.level(0).imageRef()){};
        };
        onScreenshot(renderedBuffer.imageRef(), format, levelZero(diffuseMap), levelZero(depthMap),
                     levelZero(materialMap));
    }
    resizeContent(format);
    // Consumed: what was drained since the previous frame is on the screen now.
    rectsRaw.clear();
    rectsPBR.clear();
}

// A batch is a run of neighbours in z-order. It ends at the first element that overlaps any
// member, as that one has to be drawn on top. With A at x 0 to 10, B at 20 to 30 and C at 5 to 25
// in the same rows, A and B run together and C starts the next batch.
void GUIGraphics::drawInBatches(const Vec<UIElement*>& list, std::uint32_t aloneFlag,
                                FunctionRef<void(UIElement&)> draw) {
    const std::size_t count = list.size();
    std::size_t start = 0;
    while (start < count) {
        std::size_t end = start + 1;
        // A flagged element keeps `end` at start + 1, and the loop below also stops in front of
        // one, so it shares a batch with nobody.
        if (!(list[start]->flags() & aloneFlag)) {
            const auto overlapsBatch = [&](const UIElement* next) {
                return std::any_of(list.begin() + start, list.begin() + end, [&](UIElement* e) {
                    return e->position().overlaps(next->position());
                });
            };
            while (end < count && !(list[end]->flags() & aloneFlag) && !overlapsBatch(list[end]))
                ++end;
        }
        const auto drawOne = [&](int index, int) { draw(*list[start + index]); };
        // `drawOne` reads `start` by reference, so this relies on the pool finishing the whole
        // batch before `start` moves on.
        pool.parallelFor(static_cast<int>(end - start), drawOne);
        start = end;
    }
}

void GUIGraphics::redrawElementsPBR() {
    if (rectsPBR.empty() || diffuseMap.numLevels() == 0)
        return;
    const ImageRef<RGBA> diffuse = diffuseMap.level(0).imageRef();
    const ImageRef<L16> depth = depthMap.level(0).imageRef();
    const ImageRef<RGBA> material = materialMap.level(0).imageRef();
    drawInBatches(drawListPBR, flagDrawAlonePBR,
                  [&](UIElement& e) { e.renderPBR(diffuse, depth, material, rectsPBR); });
}

void GUIGraphics::redrawElementsRaw() {
    if (rectsToCopy.empty())
        return;
    const ImageRef<RGBA> rendered = renderedBuffer.imageRef();
    // Raw elements get `rectsToCopy`, not just `rectsRaw`: the lit copy has also overwritten their
    // pixels in areas where only the lighting changed.
    drawInBatches(drawListRaw, flagDrawAloneRaw,
                  [&](UIElement& e) { e.renderRaw(rendered, rectsToCopy); });
}

void GUIGraphics::regenerateMipmaps() {
    if (rectsPBR.empty() || diffuseMap.numLevels() == 0)
        return;
    // Each map gets its own copy of the areas, so `rectsPBR` stays intact for the steps that
    // follow and for the other map.
    mipAreasDiffuse.clear();
    mipAreasDiffuse.append(rectsPBR);
    diffuseMap.generateMipmaps(MipmapQuality::boxAlphaCovIntoPremul, mipAreasDiffuse);

    // The lighting reads one sample past the edges of level 0.
    for (const box2i& r : rectsPBR)
        depthMap.level(0).replicateBordersTouching(r);
    mipAreasDepth.clear();
    mipAreasDepth.append(rectsPBR);
    depthMap.generateMipmaps(MipmapQuality::box, mipAreasDepth);
}

void GUIGraphics::compositeGUI(ImageRef<RGBA> target) {
    compositeTiles.clear();
    // The areas are disjoint, so the tiles are too. An area of 150 x 70 gives 3 columns and 2
    // rows, the last tile being 22 x 6.
    tileAreas(rectsToComposite, tileSide, tileSide, compositeTiles);
    if (compositeTiles.empty())
        return;
    pbrCompositor->compositeTile(target, compositeTiles, diffuseMap, materialMap, depthMap,
                                 profiler());
}

// Where only raw elements changed, nothing was lit in this frame, and the copy brings back the lit
// pixels kept from earlier ones.
void GUIGraphics::copyCompositedToRendered() {
    const ImageRef<RGBA> from = compositedBuffer.imageRef();
    const ImageRef<RGBA> to = renderedBuffer.imageRef();
    for (const box2i& r : rectsToCopy)
        copyRows(to, r.x1, r.y1, from, r);
}

// Works in place, so a pixel must pass through once per copy: a second BGRA8 pass would swap red
// and blue back. Disjoint `rectsToCopy`, freshly copied in this frame, ensures that; pixels
// outside it were reordered when they were last drawn.
void GUIGraphics::reorderComponents(WindowPixelFormat format) {
    const ImageRef<RGBA> image = renderedBuffer.imageRef();
    switch (format) {
    case WindowPixelFormat::BGRA8:
        return reorderAreas<WindowPixelFormat::BGRA8>(image, rectsToCopy);
    case WindowPixelFormat::ARGB8:
        return reorderAreas<WindowPixelFormat::ARGB8>(image, rectsToCopy);
    case WindowPixelFormat::RGBA8:
        return reorderAreas<WindowPixelFormat::RGBA8>(image, rectsToCopy);
    }
    fatal();
}

void GUIGraphics::resizeContent(WindowPixelFormat format) {
    const std::uint32_t black = opaqueBlack(format);
    const ImageRef<RGBA> target = windowImage();
    const ImageRef<RGBA> rendered = renderedBuffer.imageRef();
    const auto copyToWindow = [&](box2i r) {
        copyRows(target, r.x1, r.y1, rendered, r.translate(-uiArea.x1, -uiArea.y1));
    };
    // Without a resize, the window's buffer still holds the previous picture and its borders, so
    // the changed areas are enough.
    if (!clearWindowBorders) {
        for (const box2i& r : rectsToDisplayDisjoint)
            copyToWindow(r);
        return;
    }
    for (int y = 0; y < target.height; ++y) {
        RGBA* row = target.scanline(y);
        for (int x = 0; x < target.width; ++x)
            std::memcpy(row + x, &black, sizeof black);
    }
    clearWindowBorders = false;
    reportWholeWindowDirty = false;
    // The black fill has erased the UI too, so its whole visible part is copied, not only what
    // changed.
    copyToWindow(uiArea);
}

// A view into `windowBuffer` with rows packed at 4 bytes a pixel. It must not be used after the
// next `doResize`, which may move that memory.
ImageRef<RGBA> GUIGraphics::windowImage() noexcept {
    const int width = currentWidth.load();
    return {width, currentHeight.load(), std::int64_t{width} * 4, windowBuffer.data()};
}

ImageRef<RGBA> GUIGraphics::doResize(int width, int height) {
    width = std::clamp(width, 0, maxWindowSide);
    height = std::clamp(height, 0, maxWindowSide);
    currentWidth = width;
    currentHeight = height;
    int w = width;
    int h = height;
    constraints.getMaxSmallerValidSize(&w, &h);
    // The allowed size can exceed the window when the window is below the minimum, so it gets its
    // own limit.
    uiWidth = w = std::clamp(w, 0, maxWindowSide);
    uiHeight = h = std::clamp(h, 0, maxWindowSide);

    // Centred where the window is larger, cut at the right and the bottom where it is smaller.
    const int offsetX = width >= w ? (width - w) / 2 : 0;
    const int offsetY = height >= h ? (height - h) / 2 : 0;
    // A UI of 800 x 600 in a window of 1000 x 700 lies at (100, 50, 900, 650). In a window 700
    // wide it starts at x = 0 and shows its left 700 columns.
    uiArea = {offsetX, offsetY, offsetX + std::min(w, width), offsetY + std::min(h, height)};
    // Every buffer below is allocated anew, so everything is drawn again, whatever changed.
    reportWholeWindowDirty = true;
    // Added to whatever is still waiting; the recomputation clips older areas to the new size and
    // removes the overlap.
    rectsPBR.pushBack({0, 0, w, h});
    recomputePurelyDerivedRectangles();

    setPosition({0, 0, w, h});
    pbrCompositor->resizeBuffers(w, h, tileSide, tileSide);
    diffuseMap.size(5, w, h);
    depthMap.size(4, w, h);
    materialMap.size(0, w, h);
    if (depthMap.numLevels() > 0) {
        depthMap.level(0).setSize(w, h, 1, 2); // the lighting reads one sample beyond each edge
        // A GUI may leave parts of the maps undrawn; the lighting must not read stale memory there.
        diffuseMap.level(0).clearWithBorder();
        depthMap.level(0).clearWithBorder();
        materialMap.level(0).clearWithBorder();
    }
    // Rows start on 16 bytes for the vector code; the rendered rows have room for 3 more pixels.
    compositedBuffer.setSize(w, h, 0, 0, 16);
    renderedBuffer.setSize(w, h, 0, 3, 16);
    // Converted before multiplying, so the product is not computed in int. The extra row makes 701
    // rows for a height of 700.
    windowBuffer.resize((std::size_t(height) + 1) * std::size_t(width));
    return windowImage();
}

} // namespace varno
