#pragma once

#include "console/console_screens.h"
#include "console/halvex_os_logic.h"
#include "core/allocation.h"
#include "core/mutex.h"
#include "gui/buffered_element.h"
#include "textmode/console.h"

#include <array>
#include <cmath>
#include <string_view>

namespace varno {
class Client;
}

namespace halvex {

/// The editor's text-mode console: a 32 x 20 `TM_Console` run by the console OS, drawn over the
/// whole editor while it holds the keyboard focus and hidden otherwise. It turns pointer positions
/// into cells, hands keys, clicks, moves and wheel steps to the OS, lets it draw every frame, and
/// renders the grid into its own buffer, which the raw layer blends in where the console changed.
///
/// The console toggle (`UIHalvexConsoleHint`) opens and closes it. Window events, the animation
/// and the raw layer's drawing may come from different threads: every operation holds `mutex`,
/// which serialises the grid, the OS and its apps. Set the fields before the window opens.
class UIHalvexConsole final : public varno::UIBufferedElementRaw {
public:
    /// `bootLogoIndex` and `menuLogoIndex` (1 to 7) pick the pictures of `screens` that the boot
    /// animation and the main menu show.
    UIHalvexConsole(varno::UIContext& context, varno::Client& client, int bootLogoIndex,
                    int menuLogoIndex);
    ~UIHalvexConsole() override;

    int paletteIndex = 7;          // row of the console's palette table
    std::string_view nameOverride; // shown by the main menu in place of the plug-in's name
    int boxForeground = 15;        // colours of the frame around the grid
    int boxBackground = 0;
    /// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
    std::array<char32_t, 8> boxChars = {U'▛', U'▀', U'▜', U'▌', U'▐', U'▙', U'▄', U'▟'};
    /// The REXPaint pictures; none until the owner fills the table. They must outlive the console.
    ConsoleScreens screens;
    /// The editor's UI scale, set by its reflow; NaN until the first one. While it is NaN a change
    /// of the focus places and shows nothing.
    float uiScale = NAN;

    /// Shown now, that is, holding the focus.
    bool isOpen() noexcept;
    /// The grid as the OS last drew it. For inspection on the window's threads.
    const TM_Console& textConsole() const noexcept { return console; }

    void onAnimate(double dt, double time) override;
    void onFocusEnter() override;
    void onFocusExit() override;
    /// Takes the arrows, Enter and Escape, and only while the console holds the focus.
    bool onKeyDown(varno::Key key) override;
    /// A click beside the grid closes the console.
    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onMouseMove(int x, int y, int dx, int dy, varno::MouseState state) override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;

protected:
    void onDrawBufferedRaw(varno::ImageRef<varno::RGBA> colour,
                           varno::ImageRef<varno::L8> opacity) override;

private:
    struct CellPosition {
        int column = -1; // -1, -1: outside the grid
        int row = -1;
    };

    /// The cell under a point in element pixels. Outside until the grid was first rendered.
    CellPosition cellAt(int x, int y) const noexcept;
    /// Asks the console what its next render will change; true when anything will.
    bool updateDirtyRect();
    /// Marks what the OS changed dirty. Answers whether an app asked to leave.
    bool updateLogicStuff();
    /// Places the console over the whole editor and shows or hides it, once the editor has been
    /// laid out.
    void showOrHide(bool show);
    void dropFocus();

    TM_Console console;
    rect_t updateRect;           // of the next render, in element pixels
    varno::UncheckedMutex mutex; // recursive: handlers call each other's parts
    varno::Owned<HalvexOSLogic> logic;
    CellPosition mouse;
    double unfocusedTime = 10.0; // seconds since the console lost the focus
};

} // namespace halvex
