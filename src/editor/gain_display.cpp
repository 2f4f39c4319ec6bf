/*
 * Plots the detector's level and the level after the gain as two scrolling curves with a movable
 * decibel and time scale. The audio thread packs levels and gains into `scratch` and pushes them
 * to the FIFO; `onAnimate` copies them to `history` and marks the display dirty, and `onDrawRaw`
 * paints from that copy. The mouse handlers only change the view or the atomic freeze flag, then
 * ask for a redraw. While the flag is set, neither side touches the FIFO.
 */
#include "editor/gain_display.h"

#include "editor/line_drawing.h"
#include "gui/ui_context.h"
#include "widgets/dos_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

using varno::RGBA;
using varno::vec2f;

namespace {

constexpr unsigned fifoCapacity = 8192;
constexpr unsigned fifoSubsampling = 32;
constexpr float decibelsPerNeper = 8.685889f; // dB(x) = 8.685889 ln x
constexpr float gainFloorDb = -200;
// Levels beyond this are no measurement: they are held here so that sums stay finite.
constexpr float levelLimitDb = 1000;
// How far off the display a curve point may lie, in display heights.
constexpr float offscreenHeights = 2;
constexpr float idleSeconds = 0.5f;
constexpr float silentWithinDb = 1;

// The fixed scale of the range bar: +80 dB at the top to -160 dB at the bottom.
constexpr float scaleTopDb = 80;
constexpr float scaleBottomDb = -160;
constexpr float minCenterDb = -140;
constexpr float maxCenterDb = 60;
constexpr float minRangeDb = 25;
constexpr float maxRangeDb = 400;

constexpr RGBA gridColor{128, 128, 128, 48};
constexpr RGBA zeroDbColor{128, 128, 128, 128};
constexpr RGBA inputColor{80, 80, 80, 255};
constexpr RGBA outputColor{214, 64, 64, 255};
constexpr RGBA mergedColor{56, 56, 56, 255};
constexpr RGBA activeColor{210, 210, 210, 255};
constexpr RGBA restingColor{128, 128, 128, 255};
constexpr RGBA labelColor{56, 56, 56, 50};
constexpr RGBA hoverWash{255, 255, 255, 16};

LevelAndGain sanitized(LevelAndGain entry) noexcept {
    // NaN must be caught before the clamp, which would let it through, and a single one would
    // spoil a whole column's sum. Infinities are left to the clamp.
    if (std::isnan(entry.levelDb))
        entry = silence;
    entry.levelDb = std::clamp(entry.levelDb, -levelLimitDb, levelLimitDb);
    // An unusable gain counts as 1, or 0 dB. The upper bound leaves room for sums below the
    // largest float, about 3.4e38.
    entry.gain = std::isnan(entry.gain) ? 1.0f : std::clamp(entry.gain, 0.0f, 1e30f);
    return entry;
}

} // namespace

GainDisplay::GainDisplay(varno::UIContext& context) : UIElement(context, flagRaw | flagAnimated) {
    fifo.initialize(fifoCapacity, fifoSubsampling);
    history.resize(historyLength);
    std::fill(history.begin(), history.end(), silence);
    // Sized here because the audio thread must not allocate. It must not be empty, or the loop in
    // `fetchProcessedData` would make no progress.
    scratch.resize(reservedFrames);
}

void GainDisplay::fetchProcessedData(const float* levelDb, const float* gain, int frames,
                                     float sampleRate) noexcept {
    // Relaxed order is enough, as no other data is published through the flag.
    if (isFrozen.load(std::memory_order_relaxed))
        return;
    if (frames <= 0) {
        fifo.pushSamples({}, sampleRate);
        return;
    }
    // A block longer than the scratch goes in pieces; the FIFO thins across pieces as it does
    // across blocks, so only a piece that meets the reader is lost.
    const int piece = static_cast<int>(scratch.size());
    for (int start = 0; start < frames; start += piece) {
        // With a scratch of 512, a block of 1200 frames goes as 512, 512 and 176.
        const int n = std::min(piece, frames - start);
        for (int i = 0; i < n; ++i)
            scratch[static_cast<std::size_t>(i)] = {levelDb[start + i], gain[start + i]};
        fifo.pushSamples({scratch.data(), static_cast<std::size_t>(n)}, sampleRate);
    }
}

// Maps the view's top to 0 and its bottom to `height`. With a view from 0 to -100 dB and 200
// pixels, -25 dB is at 50. Levels outside the view give positions outside the display.
float GainDisplay::yOf(float levelDb) const noexcept {
    return static_cast<float>(height) * (1 - (levelDb - viewBottomDb) / (viewTopDb - viewBottomDb));
}

GainDisplay::ColumnY GainDisplay::getDataDownsampledY(int column, int n) const noexcept {
    // Shifts the groups of `n` back by the part of a group that is still incomplete, so that a
    // column averages the same entries while the curve scrolls, instead of flickering. With n = 4
    // and a phase of 2, the last column leaves out the two newest entries.
    const int phase = static_cast<int>(readPhase % static_cast<unsigned>(n));
    const int start = (column - columns) * n - phase + historyLength;
    float levelSum = 0;
    float gainSum = 0;
    for (int i = start; i < start + n; ++i) {
        // Positions outside the valid entries repeat the nearest one. An empty history needs its
        // own case, since a clamp to an upper bound of -1 is undefined.
        const LevelAndGain entry =
            validHistory == 0
                ? silence
                : sanitized(history[static_cast<std::size_t>(std::clamp(i, 0, validHistory - 1))]);
        levelSum += entry.levelDb;
        gainSum += entry.gain;
    }
    const auto count = static_cast<float>(n);
    const float level = levelSum / count;
    // Levels are averaged in dB but gains linearly, and only the mean is converted. A mean gain of
    // 0.5 is -6 dB, so a level of -20 dB puts the output curve at -26 dB. A mean of 0 has no
    // logarithm and takes the floor.
    const float meanGain = gainSum / count;
    const float gainDb =
        meanGain > 0 ? std::max(gainFloorDb, decibelsPerNeper * std::log(meanGain)) : gainFloorDb;
    const float limit = offscreenHeights * static_cast<float>(height);
    return {std::clamp(yOf(level), -limit, static_cast<float>(height) + limit),
            std::clamp(yOf(level + gainDb), -limit, static_cast<float>(height) + limit)};
}

void GainDisplay::reflow() {
    const varno::box2i p = position();
    width = p.x2 - p.x1;
    height = p.y2 - p.y1;
    // Pixels per column. Line widths, margins and the button are multiples of it, so they grow
    // with the display.
    scale = static_cast<float>(width) / static_cast<float>(columns);
}

void GainDisplay::onAnimate(double dt, double) {
    if (!isFrozen.load(std::memory_order_relaxed)) {
        const int n = fifo.readOldestDataAndDropSome(history, dt, historyLength);
        // A read that met the audio thread copied nothing: the last history stays on show.
        if (!fifo.lastReadWasSkipped()) {
            validHistory = n;
            readPhase = fifo.lastReadIndex();
        }
        // An entry that differs from silence restarts the idle clock. Once the whole history is
        // silent, redrawing goes on for another half second and then stops, until sound returns.
        for (int i = 0; i < n; ++i)
            if (std::abs(history[static_cast<std::size_t>(i)].levelDb - silenceLevelDb) >
                silentWithinDb)
                idleTime = 0;
        if (idleTime < idleSeconds) {
            setDirtyWhole();
            idleTime += static_cast<float>(dt);
        }
    }
    // Takes and clears the request in one step, so that each is served once, even while frozen.
    // The strong form matters as there is no retry loop: a spurious failure would delay the redraw
    // to a later call.
    bool expected = true;
    if (mustRedraw.compare_exchange_strong(expected, false))
        setDirtyWhole();
}

void GainDisplay::drawGrid() noexcept {
    for (int v = 80; v >= -160; v -= 20) {
        canvas.fillStyle(v == 0 ? zeroDbColor : gridColor);
        fillHorizontalLine(canvas, 0, static_cast<float>(width), yOf(static_cast<float>(v)),
                           1.25f * scale);
    }
}

void GainDisplay::drawCurves() noexcept {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the zoom is positive, so this rounds.
    const int n = static_cast<int>(viewTimeZoom + 0.5f);
    // Carried along the loop, so that each column is averaged only once.
    ColumnY previous = getDataDownsampledY(0, n);
    for (int c = 1; c < columns; ++c) {
        const ColumnY now = getDataDownsampledY(c, n);
        const float x0 = scale * static_cast<float>(c - 1);
        const float x1 = scale * static_cast<float>(c);
        // Where the curves are within half a pixel of each other at both ends of the segment, one
        // neutral line stands for both. Otherwise the output is painted last and covers the input
        // where they cross.
        if (std::abs(now.yOut - now.yIn) > 0.5f || std::abs(previous.yOut - previous.yIn) > 0.5f) {
            canvas.fillStyle(inputColor);
            fillLine(canvas, {x0, previous.yIn}, {x1, now.yIn}, scale);
            canvas.fillStyle(outputColor);
            fillLine(canvas, {x0, previous.yOut}, {x1, now.yOut}, scale);
        } else {
            canvas.fillStyle(mergedColor);
            fillLine(canvas, {x0, previous.yIn}, {x1, now.yIn}, scale);
        }
        previous = now;
    }
}

void GainDisplay::drawViewBars() noexcept {
    const varno::UIContext& ui = context();
    if (ui.dragged != this && ui.hovered != this)
        return;
    canvas.fillStyle(ui.dragged == this ? activeColor : restingColor);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float span = scaleTopDb - scaleBottomDb;
    // Shows the visible part of the fixed scale: a view from 0 to -120 dB spans from 1/3 to 5/6 of
    // the height.
    fillLine(canvas, {w - scale, h * (1 - (viewTopDb - scaleBottomDb) / span)},
             {w - scale, h * (1 - (viewBottomDb - scaleBottomDb) / span)}, 2 * scale);
    // Grows from the right edge with the time span, and fills the width at `maxTimeZoom`.
    fillLine(canvas, {(w - 1) * (1 - viewTimeZoom / maxTimeZoom), h - scale}, {w - 1, h - scale},
             2 * scale);
}

void GainDisplay::drawLabels(varno::ImageRef<RGBA> image, varno::box2i r) noexcept {
    for (int v = 80; v >= -140; v -= 20) {
        char text[8];
        const int length = std::snprintf(text, sizeof text, "%d", v);
        // Right-aligned at 8 units per character plus a margin of 4, so "-20" starts 28 units from
        // the edge. The text goes straight to the cropped image, past the canvas and its
        // translation, so the crop's origin is subtracted here.
        const int x =
            static_cast<int>(static_cast<float>(width) + 0.5f -
                             static_cast<float>(8 * length + 4) * scale - static_cast<float>(r.x1));
        const int y = static_cast<int>(yOf(static_cast<float>(v)) + 0.5f - 9 * scale -
                                       static_cast<float>(r.y1));
        varno::drawDOSText(image, varno::DOSFontType::small,
                           {text, static_cast<std::size_t>(length)}, labelColor, x, y, scale);
    }
}

void GainDisplay::drawFreezeButton() noexcept {
    const float x0 = 5 * scale;
    const float y0 = static_cast<float>(height) - 23 * scale;
    const float side = 16 * scale;
    // Maps the unit square to the button, so the shapes below are given as fractions of its side.
    const auto at = [&](float tx, float ty) { return vec2f{x0 + tx * side, y0 + ty * side}; };
    const RGBA color = buttonHovered ? activeColor : restingColor;
    canvas.fillStyle(color);
    if (frozen()) { // "play"
        canvas.beginPath();
        canvas.moveTo(at(0.34f, 0.22f).x, at(0.34f, 0.22f).y);
        canvas.lineTo(at(0.34f, 0.78f).x, at(0.34f, 0.78f).y);
        canvas.lineTo(at(0.765f, 0.5f).x, at(0.765f, 0.5f).y);
        canvas.fill();
    } else { // "pause"
        for (const float left : {0.27f, 0.566f}) {
            canvas.beginPath();
            canvas.rect(at(left, 0.23f).x, at(left, 0.23f).y, 0.164f * side, 0.54f * side);
            canvas.fill();
        }
    }
    if (buttonHovered) {
        const vec2f corners[] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
        for (int i = 0; i < 4; ++i)
            fillLine(canvas, corners[i], corners[(i + 1) % 4], scale);
    } else if (context().hovered == this && context().dragged != this) {
        canvas.fillStyle(hoverWash);
        canvas.beginPath();
        canvas.rect(0, 0, static_cast<float>(width), static_cast<float>(height));
        canvas.fill();
    }
}

void GainDisplay::onDrawRaw(varno::ImageRef<RGBA> rawMap,
                            std::span<const varno::box2i> dirtyRects) {
    for (const varno::box2i& r : dirtyRects) {
        // The crop's origin is the corner of the dirty rectangle, and the translation lets the
        // drawing code keep using display coordinates. The steps paint from back to front.
        const varno::ImageRef<RGBA> image = rawMap.crop(r);
        canvas.initialize(image);
        canvas.translate(static_cast<float>(-r.x1), static_cast<float>(-r.y1));
        drawGrid();
        drawCurves();
        drawViewBars();
        drawLabels(image, r);
        drawFreezeButton();
    }
}

bool GainDisplay::insideFreezeButton(int x, int y) const noexcept {
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    // The sensitive area fills the corner and reaches 10 units past the drawn button to the right
    // and above, which makes it easier to hit.
    return px < 31 * scale && py > static_cast<float>(height) - 33 * scale;
}

// The hover wash and the bars belong to the hovered or dragged display, so entering, leaving,
// and starting or ending a drag redraw it even while it is idle or frozen.
void GainDisplay::onMouseEnter() {
    setDirtyWhole();
}

void GainDisplay::onMouseExit() {
    // Without this the button would stay lit after the mouse has left from it.
    buttonHovered = false;
    setDirtyWhole();
}

void GainDisplay::onBeginDrag() {
    setDirtyWhole();
}

void GainDisplay::onStopDrag() {
    setDirtyWhole();
}

void GainDisplay::onMouseMove(int x, int y, int, int, varno::MouseState) {
    const bool inside = insideFreezeButton(x, y);
    if (inside != buttonHovered) {
        buttonHovered = inside;
        setDirtyWhole();
    }
}

varno::Click GainDisplay::onMouseClick(int x, int y, varno::MouseButton, bool isDoubleClick,
                                       varno::MouseState) {
    // Tested before the double click, so two quick clicks on the button toggle twice and leave the
    // view alone.
    if (insideFreezeButton(x, y)) {
        const bool wasFrozen = isFrozen.load(std::memory_order_relaxed);
        // Reading and writing are separate steps, so the toggle is sound only while one thread
        // changes the flag.
        isFrozen.exchange(!wasFrozen);
        setDirtyWhole();
    } else if (isDoubleClick) {
        viewCenterDb = initialCenterDb;
        viewRangeDb = initialRangeDb;
        viewTopDb = initialTopDb;
        viewBottomDb = initialBottomDb;
        viewTimeZoom = maxTimeZoom;
        setDirtyWhole();
    }
    return varno::Click::startDrag;
}

bool GainDisplay::onMouseWheel(int, int, int, int wheelDeltaY, varno::MouseState) {
    if (wheelDeltaY == 0)
        return false;
    // The lower bound keeps at least one entry per column; `getDataDownsampledY` divides by that
    // number.
    viewTimeZoom = std::clamp(viewTimeZoom - static_cast<float>(wheelDeltaY), 1.0f,
                              static_cast<float>(maxTimeZoom));
    setDirtyWhole();
    return true;
}

void GainDisplay::onMouseDrag(int, int, int dx, int dy, varno::MouseState state) {
    const float fine = state.shiftPressed ? 0.1f : 1.0f;
    const float fdx = static_cast<float>(dx) * fine;
    if (state.rightButtonDown) {
        viewTimeZoom =
            std::clamp(viewTimeZoom - 0.04f * fdx, 1.0f, static_cast<float>(maxTimeZoom));
    } else {
        const float fdy = static_cast<float>(dy) * fine;
        // Relative to the range, so 200 pixels move the view by one full range at any
        // magnification.
        const float c = viewCenterDb + fdy * viewRangeDb * 0.005f;
        // The exponential makes equal distances equal ratios: about 69 pixels to the right halve
        // the range, and the same way back restores it, unless a limit cut in.
        const float r = viewRangeDb * std::exp(-0.01f * fdx);
        viewCenterDb = std::clamp(c, minCenterDb, maxCenterDb);
        viewRangeDb = r < minRangeDb ? minRangeDb : std::min(maxRangeDb, r);
        // Only the edges are cut to the scale: center -40 and range 400 show +80 to -160. The
        // center stays 20 dB inside the scale and half the range is at least 12.5 dB, so the edges
        // remain at least 25 dB apart and `yOf` does not divide by 0.
        viewTopDb = std::min(scaleTopDb, viewCenterDb + viewRangeDb / 2);
        viewBottomDb = std::max(scaleBottomDb, viewCenterDb - viewRangeDb / 2);
    }
    setDirtyWhole();
}

} // namespace velmora
