#pragma once

#include "canvas/canvas.h"
#include "core/timed_fifo.h"
#include "core/vec.h"
#include "editor/level_and_gain.h"
#include "gui/ui_element.h"

#include <atomic>

namespace velmora {

/// The large scrolling graph of the editor: the detector level (grey) and the level plus the
/// applied gain (red) over the last seconds, on a dB scale that the user pans and zooms by
/// dragging, with a dB grid, its labels and a button that freezes the picture.
///
/// The audio thread calls `fetchProcessedData` only; everything else runs on the editor's
/// threads. The audio side never allocates and never waits.
class GainDisplay final : public varno::UIElement {
public:
    /// The design width: each column averages up to `maxTimeZoom` history entries.
    static constexpr int columns = 278;
    static constexpr int maxTimeZoom = 8;
    static constexpr int historyLength = columns * maxTimeZoom;
    /// Frames that the audio side interleaves at a time: the effect's longest piece. Longer
    /// blocks go in pieces, so the audio side never allocates.
    static constexpr int reservedFrames = 512;

    /// The initial view, to which a double click returns.
    static constexpr float initialCenterDb = -42;
    static constexpr float initialRangeDb = 94;
    static constexpr float initialTopDb = 5;
    static constexpr float initialBottomDb = -89;

    explicit GainDisplay(varno::UIContext& context);

    /// Audio thread. Stores one (level, gain) pair in 32 unless the display is frozen; a block
    /// that finds the reader inside is lost.
    void fetchProcessedData(const float* levelDb, const float* gain, int frames,
                            float sampleRate) noexcept;

    struct ColumnY {
        float yIn = 0;  // the detector level
        float yOut = 0; // the level plus the gain in dB
    };
    /// The two curve positions of `column` (0 to 277), averaging `n` entries. NaN entries count
    /// as silence, and the results stay within a few heights of the display.
    ColumnY getDataDownsampledY(int column, int n) const noexcept;

    /// Vertical position of `levelDb` in the present view, 0 at the top.
    float yOf(float levelDb) const noexcept;

    bool frozen() const noexcept { return isFrozen.load(std::memory_order_relaxed); }
    bool freezeButtonHovered() const noexcept { return buttonHovered; }
    float centerDb() const noexcept { return viewCenterDb; }
    float rangeDb() const noexcept { return viewRangeDb; }
    float topDb() const noexcept { return viewTopDb; }
    float bottomDb() const noexcept { return viewBottomDb; }
    float timeZoom() const noexcept { return viewTimeZoom; }
    int historyCount() const noexcept { return validHistory; }

    void reflow() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;
    void onMouseMove(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;
    void onAnimate(double dt, double time) override;

private:
    bool insideFreezeButton(int x, int y) const noexcept;
    void drawGrid() noexcept;
    void drawCurves() noexcept;
    void drawViewBars() noexcept;
    void drawLabels(varno::ImageRef<varno::RGBA> image, varno::box2i r) noexcept;
    void drawFreezeButton() noexcept;

    std::atomic<bool> isFrozen = false; // read by the audio thread
    bool buttonHovered = false;
    varno::TimedFIFO<LevelAndGain> fifo;
    unsigned readPhase = 0; // the stream position of history[0], which aligns the columns
    float idleTime = 0;     // seconds since the shown history last held sound
    float viewCenterDb = initialCenterDb;
    float viewRangeDb = initialRangeDb;
    float viewTopDb = initialTopDb;
    float viewBottomDb = initialBottomDb;
    float viewTimeZoom = maxTimeZoom; // history entries per column, 1 to 8
    varno::Canvas canvas;
    int width = 0;
    int height = 0;
    float scale = 1; // width / 278
    int validHistory = 0;
    varno::Vec<LevelAndGain> history;    // oldest first
    varno::Vec<LevelAndGain> scratch;    // the audio side's interleaving buffer
    std::atomic<bool> mustRedraw = true; // one redraw at the first animation step
};

} // namespace velmora
