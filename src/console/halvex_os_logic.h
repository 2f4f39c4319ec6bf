#pragma once

#include "console/boot_sequence_app.h"
#include "console/console_screens.h"
#include "console/halvex_os_api.h"
#include "console/main_menu_app.h"
#include "console/presets_app.h"
#include "textmode/image.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace varno {
class Client;
class IUIContext;
} // namespace varno

namespace halvex {

class UIHalvexConsole;

/// The small operating system of the editor's console: a stack of apps (boot, main menu,
/// presets), the input events of the console element turned into `Input` records, and a whole new
/// picture every frame: the grid cleared, the palette loaded, then drawn by the app on top.
///
/// The console element owns it and holds its lock around every call; the logic takes none.
class HalvexOSLogic final : public IHalvexOSAPI {
public:
    static constexpr int maxApps = 32;

    /// `nameOverride` and `paletteIndex` are the console element's, read at every frame. `ui` may
    /// be null. The app stack starts with the boot sequence.
    HalvexOSLogic(varno::IUIContext* ui, varno::Client& client, UIHalvexConsole& owner,
                  const std::string_view* nameOverride, const int* paletteIndex,
                  const ConsoleScreens& screens, int bootLogoIndex, int menuLogoIndex);

    // From the console element. `column` and `row` are the cell under the pointer, or -1.

    /// Draws the first picture, before any event.
    void firstDraw(TM_Console& console);
    /// A frame's step of `dt` seconds: the clocks advance, then the apps draw.
    void update(TM_Console& console, double dt, int column, int row);
    void keypress(TM_Console& console, varno::Key key, int column, int row);
    /// Always true.
    bool click(TM_Console& console, int column, int row);
    void mouseMove(TM_Console& console, int column, int row);
    void mouseExit(TM_Console& console);
    void mouseWheel(TM_Console& console, int wheel, int column, int row);
    void draw(TM_Console& console, const Input& input);

    // For the apps.

    void showApp(AppId id) override;
    void closeAndShowApp(AppId id) override;
    void closeApp() override;
    void switchViewToPlugin() override { leaveRequested = true; }
    varno::IUIContext* uiContext() override { return uiContextRef; }
    varno::Client& getClient() override { return client; }
    void hint(TM_Console& console, std::string_view markup) override;
    void stdbox(TM_Console& console, bool separator) override;
    void showArrow(TM_Console& console, const Input& input, bool left) override;
    int menu(TM_Console& console, const Input& input, int& selected, int x, int y,
             std::span<const std::string_view> items,
             std::span<const std::string_view> descriptions) override;
    ScrollBarResult vertScrollBar(TM_Console& console, const Input& input, int x, int y1, int y2,
                                  float position) override;
    void showPluginBriefly(double seconds) override { showPluginTime += seconds; }

    /// The top app, which draws.
    AppId topApp() const noexcept { return appStack[std::size_t(appCount - 1)]; }

    double appTime = 0;          // seconds the top app has been shown while the console was open
    double idleTime = 0;         // seconds since the last input event
    bool focused = false;        // the console element holds the keyboard focus
    bool leaveRequested = false; // an app asked to close the console; the element acts on it

private:
    /// The record of an input event, before its own field is set. The event ends the idle time.
    Input eventInput(int column, int row) noexcept;
    void loadPalette(TM_Console& console);
    void highlightHoveredCell(TM_Console& console, const Input& input);
    /// One item every second row from (x, y), the selected one behind an arrow.
    void drawMenuItems(TM_Console& console, const Input& input, int selected, int x, int y,
                       std::span<const std::string_view> items);

    varno::Client& client;
    varno::IUIContext* uiContextRef;
    const int* paletteIndexRef;
    double showPluginTime = 0; // seconds left with a more transparent background
    std::array<AppId, maxApps> appStack{AppId::bootSequence};
    int appCount = 1;
    UIHalvexConsole& consoleElement;
    AppBootSequence bootApp;
    AppPresets presetsApp;
    AppMainMenu mainMenuApp;
    TM_Image hoverCell; // one cell, reused
};

} // namespace halvex
