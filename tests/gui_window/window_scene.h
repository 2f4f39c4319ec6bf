#pragma once

#include "core/allocation.h"
#include "graphics/box.h"
#include "graphics/font.h"
#include "gui/gui_graphics.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A small editor for the tests that open it in a real window: a lit panel with a raised dome and
// a raised pad in the PBR maps, a title in the test font and a vector badge in the raw layer. The
// pad takes the mouse and the keys and writes down what reaches it; it turns amber while it has
// the focus. Every part draws only inside its dirty rectangles.

namespace test {

/// The GUI's finished picture of one frame, in the window's byte order (B, G, R, A).
struct EditorPicture {
    int width = 0;
    int height = 0;
    std::vector<varno::RGBA> pixels;

    varno::RGBA at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + x]; }
    varno::ImageRef<varno::RGBA> imageRef() {
        return {width, height, std::int64_t{width} * 4, pixels.data()};
    }
};

/// The editor of these tests. Its window's threads draw it and hand it events; the test's thread
/// opens, sizes and closes it and reads what it wrote down.
class WindowScene final : public varno::GUIGraphics {
public:
    static constexpr int defaultWidth = 280;
    static constexpr int defaultHeight = 180;
    /// Its sizes: the default one and 1.25 times it.
    static varno::SizeConstraints constraints();

    // Where the parts lie at the default size; the layout scales with the UI.
    static constexpr varno::box2i titleArea{12, 6, 212, 36};
    static constexpr varno::box2i domeArea{16, 48, 88, 120};
    static constexpr varno::box2i padArea{110, 50, 180, 110};
    static constexpr varno::box2i badgeArea{200, 46, 264, 110};
    /// Bare panel, in UI pixels.
    static constexpr varno::vec2i emptySpot{150, 150};
    /// The badge's disc, which the raw layer shows unlit; its centre in the badge.
    static constexpr varno::RGBA badgeColour{40, 200, 90, 255};
    static constexpr varno::vec2i badgeCentre{32, 32};
    static constexpr varno::RGBA titleColour{250, 215, 60, 255};

    WindowScene();
    ~WindowScene() override;

    void reflow() override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;
    void onScreenshot(varno::ImageRef<varno::RGBA> rendered, varno::WindowPixelFormat format,
                      varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                      varno::ImageRef<varno::RGBA> material) override;

    /// Has the whole UI drawn again and returns that frame's picture; empty when no frame came
    /// in a generous time. Any thread, while the window is open.
    std::optional<EditorPicture> nextPicture();

    /// What reached the pad, oldest first, as "click 12,7", "drag 40,70 by 28,63", "wheel 12,7 1",
    /// "key down a (focused)" and so on. Moves without a drag are left out. Any thread.
    std::vector<std::string> padEvents() const;
    void clearPadEvents();

    /// From now on the badge turns and asks for a frame at every animation step.
    void keepAnimating();
    /// Animation steps the badge has taken since the GUI was made.
    int animationSteps() const noexcept { return steps; }

private:
    class Pad;
    class Dome;
    class Title;
    class Badge;

    void note(std::string event);

    std::optional<varno::Font> titleFont;
    Pad* pad = nullptr;
    Dome* dome = nullptr;
    Title* title = nullptr;
    Badge* badge = nullptr;

    mutable std::mutex mutex; // guards what follows: window threads write, the test reads
    std::vector<std::string> events;
    EditorPicture picture;
    int pictures = 0;

    std::atomic<bool> animating = false;
    std::atomic<int> steps = 0;
};

} // namespace test
