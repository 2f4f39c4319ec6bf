#pragma once

#include "core/allocation.h"
#include "graphics/font.h"
#include "gui/gui_graphics.h"
#include "gui/size_constraints.h"

namespace test {

/// The editor's sizes: 626 x 487 at 18 scales from 0.75 to 2.875.
varno::SizeConstraints editorConstraints();

/// A lit test scene: a panel with a raised dome, a gold disc, a pressed button and a glowing bar
/// drawn in the PBR maps, and a title, a caption and a translucent badge drawn raw. Every part
/// draws only inside its dirty rectangles, so that any cut of the areas gives the same pixels.
class SceneGUI final : public varno::GUIGraphics {
public:
    explicit SceneGUI(int maxWorkers = 3);
    ~SceneGUI() override;

    void reflow() override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

    /// Changes that mark themselves dirty, as widgets do.
    void setDomeColour(varno::RGBA colour);
    void setButtonPressed(bool pressed);
    void setBadgeColour(varno::RGBA colour);
    void moveBadge(int dx, int dy);

    /// Null when the test font is not installed.
    varno::Font* font() const noexcept { return textFont.get(); }

    class Dome;
    class Disc;
    class Button;
    class GlowBar;
    class Text;
    class Badge;

private:
    varno::Owned<varno::Font> textFont;
    Dome* dome = nullptr;
    Disc* disc = nullptr;
    Button* button = nullptr;
    GlowBar* bar = nullptr;
    Text* title = nullptr;
    Text* caption = nullptr;
    Badge* badge = nullptr;
};

/// Lays the GUI out in a window of the given size and draws a frame into its buffer, as a window
/// would: resize, then `recomputeDirtyAreas` and `onDraw` (B, G, R, A).
varno::ImageRef<varno::RGBA> openAndDraw(varno::GUIGraphics& gui, int width, int height);

/// One more frame of whatever became dirty.
void drawFrame(varno::GUIGraphics& gui,
               varno::WindowPixelFormat format = varno::WindowPixelFormat::BGRA8);

} // namespace test
