#pragma once

#include "canvas/canvas.h"
#include "core/timed_fifo.h"
#include "core/vec.h"
#include "gui/ui_element.h"

#include <atomic>

namespace velmora {

/// A small strip that shows the last moments of a signal as a glowing band. The editor has two,
/// for the effect's mono input and output. Both strips share one vertical zoom and one hover
/// flag, so that zooming or hovering one changes the look of both; a new strip resets the zoom.
///
/// The audio thread calls `fetchProcessedData` only; everything else runs on the editor's
/// threads.
class Waveform final : public varno::UIElement {
public:
    /// The design width: one point per pixel at scale 1.
    static constexpr int pointCount = 139;
    static constexpr int zoomLevelCount = 4;
    static constexpr float zoomLevels[zoomLevelCount] = {1, 2, 4, 8};
    /// The corner marks' length in point steps, per zoom level.
    static constexpr int zoomHintLength[zoomLevelCount] = {4, 8, 12, 16};

    explicit Waveform(varno::UIContext& context);

    /// Audio thread. Stores one sample in 256; a block that finds the reader inside is lost.
    void fetchProcessedData(const float* samples, int frames, float sampleRate) noexcept;

    /// The zoom index shared by every strip, 0 to 3.
    static int verticalZoomLevel() noexcept;
    static bool oneWaveformHasMouseOver() noexcept;
    int validPoints() const noexcept { return validPointCount; }

    void onMouseEnter() override;
    void onMouseExit() override;
    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;
    void onAnimate(double dt, double time) override;

private:
    void drawBand(float w, float h, float sx, float gain) noexcept;
    void drawCornerMarks(float w, float h, float sx, int zoom) noexcept;

    varno::TimedFIFO<float> fifo;
    float idleTime = 0; // seconds since the shown window last held sound
    int validPointCount = 0;
    varno::Vec<float> points;            // oldest first
    std::atomic<bool> mustRedraw = true; // one redraw at the first animation step
    varno::Canvas canvas;
};

} // namespace velmora
