/*
 * Turns a stream of audio samples into a scrolling band with zoom marks in its corners. Blocks go
 * into a FIFO on the audio thread; each animation step reads a window of them into `points` and
 * marks the strip dirty while that window holds sound, and drawing traces the points as one filled
 * outline. The zoom index and the hover flag are atomics at file scope rather than members, so
 * every instance reads the same values, and the mouse handlers change them without a lock.
 */
#include "editor/waveform.h"

#include "editor/line_drawing.h"

#include <algorithm>
#include <cmath>

namespace velmora {

using varno::RGBA;

namespace {

constexpr unsigned fifoCapacity = 1024;
constexpr unsigned fifoSubsampling = 256;
constexpr float silentBelow = 1e-10f;
// Redrawing goes on this long after the last audible window, so that the band is seen to settle.
// With steps of 0.03 s, the step that finds sound and the three after it redraw (0, 0.03, 0.06,
// 0.09), and the next one does not.
constexpr float idleSeconds = 0.1f;
// A sample beyond this lies far outside the strip at every zoom: it is held there, so that the
// band's coordinates stay finite.
constexpr float sampleLimit = 16;

constexpr RGBA bandCentre{255, 255, 255, 240};
constexpr RGBA bandEdge{255, 255, 255, 0};
constexpr RGBA marksHovered{200, 200, 200, 160};
constexpr RGBA marksResting{70, 70, 70, 160};

// Shared by both strips; any editor thread may touch them.
constinit std::atomic<int> sharedZoomLevel = 1;
constinit std::atomic<bool> sharedMouseOver = false;

/// NaN is drawn as silence.
float drawable(float sample) noexcept {
    // The NaN test has to come first, because a clamp compares and would hand NaN back unchanged.
    // Infinities need no test: they end at the limit.
    return std::isnan(sample) ? 0.0f : std::clamp(sample, -sampleLimit, sampleLimit);
}

} // namespace

Waveform::Waveform(varno::UIContext& context) : UIElement(context, flagRaw | flagAnimated) {
    sharedZoomLevel.store(1);
    fifo.initialize(fifoCapacity, fifoSubsampling);
    points.resize(pointCount);
    std::fill(points.begin(), points.end(), 0.0f);
}

int Waveform::verticalZoomLevel() noexcept {
    return sharedZoomLevel.load(std::memory_order_relaxed);
}

bool Waveform::oneWaveformHasMouseOver() noexcept {
    return sharedMouseOver.load(std::memory_order_relaxed);
}

void Waveform::fetchProcessedData(const float* samples, int frames, float sampleRate) noexcept {
    fifo.pushSamples({samples, static_cast<std::size_t>(std::max(frames, 0))}, sampleRate);
}

void Waveform::onAnimate(double dt, double) {
    const int n = fifo.readOldestDataAndDropSome(points, dt, pointCount);
    // A read that met the audio thread copied nothing: the last window stays, not a flat line.
    if (!fifo.lastReadWasSkipped())
        validPointCount = n;
    // One audible point anywhere in the window restarts the idle clock. This must precede the test
    // below, so that sound after a long silence is drawn in the same step.
    for (int i = 0; i < n; ++i)
        if (std::abs(points[static_cast<std::size_t>(i)]) > silentBelow)
            idleTime = 0;
    if (idleTime < idleSeconds) {
        setDirtyWhole();
        idleTime += static_cast<float>(dt);
    }
    bool expected = true;
    // The exchange consumes the request, so it forces one redraw only. The strong form cannot fail
    // by chance and miss it.
    if (mustRedraw.compare_exchange_strong(expected, false))
        setDirtyWhole();
}

// Walks the upper edge from left to right and the lower edge back again, which gives a closed
// shape `sx` thick. A sample moves the centre line by its share of half the height: with h = 40
// and gain 2, a sample of 0.25 lies at 20 + 10 = 30.
void Waveform::drawBand(float w, float h, float sx, float gain) noexcept {
    const auto x = [&](int j) {
        // The divisor is one less than the count, so that point 0 falls on x = 0 and point 138
        // exactly on x = w.
        return static_cast<float>(j) / static_cast<float>(pointCount - 1) * w;
    };
    const auto centre = [&](int j) {
        // Points past the valid count may be left from an earlier window, so they are drawn as
        // silence; the outline keeps its full number of points.
        const float v = j < validPointCount ? drawable(points[static_cast<std::size_t>(j)]) : 0;
        return 0.5f * h + v * gain * 0.5f * h;
    };
    canvas.beginPath();
    canvas.moveTo(x(0), centre(0) - 0.5f * sx);
    for (int j = 1; j < pointCount; ++j)
        canvas.lineTo(x(j), centre(j) - 0.5f * sx);
    for (int j = pointCount - 1; j >= 0; --j)
        canvas.lineTo(x(j), centre(j) + 0.5f * sx);
    canvas.fill();
}

void Waveform::drawCornerMarks(float w, float h, float sx, int zoom) noexcept {
    // The marks move inward and lengthen as the zoom rises: at sx = 1, zoom 0 gives a margin of
    // 0.8 and a length of 4, zoom 3 gives 3.2 and 16.
    const float m = static_cast<float>(zoom + 1) * sx * 0.8f;
    const float t = 0.85f * sx;
    const float length = static_cast<float>(zoomHintLength[zoom]) * sx;
    canvas.fillStyle(oneWaveformHasMouseOver() ? marksHovered : marksResting);
    fillVerticalLine(canvas, m, m, m + length, t);
    fillVerticalLine(canvas, w - sx - m, m, m + length, t);
    fillVerticalLine(canvas, m, h - length - m, h - m, t);
    fillVerticalLine(canvas, w - sx - m, h - length - m, h - m, t);
    fillHorizontalLine(canvas, m, m + length, m, t);
    fillHorizontalLine(canvas, w - length - m, w - m, m, t);
    fillHorizontalLine(canvas, m, m + length, h - sx - m, t);
    fillHorizontalLine(canvas, w - length - m, w - m, h - sx - m, t);
}

void Waveform::onDrawRaw(varno::ImageRef<RGBA> rawMap, std::span<const varno::box2i> dirtyRects) {
    const varno::box2i p = position();
    const auto w = static_cast<float>(p.x2 - p.x1);
    const auto h = static_cast<float>(p.y2 - p.y1);
    const float sx = w / static_cast<float>(pointCount);
    // The index selects from `zoomLevels` and `zoomHintLength`, so it is held within their bounds.
    // It is read once, so that band and marks agree even if a click changes it meanwhile.
    const int zoom = std::clamp(verticalZoomLevel(), 0, zoomLevelCount - 1);
    for (const varno::box2i& r : dirtyRects) {
        canvas.initialize(rawMap.crop(r));
        // The canvas covers just the cropped rectangle. Shifting by its corner lets the drawing
        // code use the strip's own coordinates: with r.x1 = 30, a point at x = 35 lands in column
        // 5 of the crop.
        canvas.translate(static_cast<float>(-r.x1), static_cast<float>(-r.y1));
        varno::CanvasGradient& glow =
            canvas.createEllipticalGradient(0.5f * w, 0.5f * h, 1.1f * w, 0.5f * h, 0.6f * w);
        glow.addColorStop(0, bandCentre);
        glow.addColorStop(1, bandEdge);
        canvas.fillStyle(glow);
        drawBand(w, h, sx, zoomLevels[zoom]);
        drawCornerMarks(w, h, sx, zoom);
    }
}

void Waveform::onMouseEnter() {
    sharedMouseOver.exchange(true);
    setDirtyWhole();
}

void Waveform::onMouseExit() {
    sharedMouseOver.exchange(false);
    setDirtyWhole();
}

varno::Click Waveform::onMouseClick(int, int, varno::MouseButton button, bool, varno::MouseState) {
    // A step of 3 modulo 4 is one step back without a negative remainder: 2 becomes 5 % 4 = 1, and
    // 0 becomes 3.
    const int step = button == varno::MouseButton::right ? zoomLevelCount - 1 : 1;
    int level = sharedZoomLevel.load();
    // A failed exchange loads the present value into `level`, so the retry steps on from there and
    // the empty body suffices.
    while (!sharedZoomLevel.compare_exchange_weak(level, (level + step) % zoomLevelCount)) {
    }
    setDirtyWhole();
    return varno::Click::startDrag;
}

bool Waveform::onMouseWheel(int, int, int, int wheelDeltaY, varno::MouseState) {
    int level = sharedZoomLevel.load();
    // Unlike a click, the wheel stops at both ends. The bounds are tested again after each failed
    // exchange, because `level` then holds another thread's value.
    for (;;) {
        int next = 0;
        if (wheelDeltaY < 0 && level > 0)
            next = level - 1;
        else if (wheelDeltaY > 0 && level < zoomLevelCount - 1)
            next = level + 1;
        else
            return false;
        if (sharedZoomLevel.compare_exchange_weak(level, next))
            break;
    }
    setDirtyWhole();
    return true;
}

} // namespace velmora
