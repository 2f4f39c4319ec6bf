#pragma once

#include "textmode/console.h"
#include "window/input.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

namespace varno {
class Client;
class IUIContext;
} // namespace varno

// What the console's apps see of the small operating system that runs them: one `Input` record
// per drawn frame, and `IHalvexOSAPI`, the services that every app shares (the standard frame,
// the hint line, menus, a scroll bar, switching apps and leaving the console).

namespace halvex {

/// The apps, by the identifiers that the app stack holds.
enum class AppId : std::int32_t { bootSequence, mainMenu, presets };

/// The events of one drawn frame. Input events draw twice: once with the event, then once with
/// its flags cleared, so that the second picture shows what the event did without doing it again.
struct Input {
    bool keyPressed = false;
    varno::Key key = varno::Key::unsupported;
    bool clicked = false;
    bool moved = false;
    int mouseColumn = 0; // the cell under the pointer, -1 when it is outside the grid
    int mouseRow = 0;
    int wheel = 0;        // notches, positive away from the user
    double appTime = 0;   // seconds the top app has been shown while the console was open
    double idleTime = 0;  // seconds since the last input event
    bool focused = false; // the console is open
};

/// What a click on a vertical scroll bar asks for.
struct ScrollBarResult {
    enum class Type : std::int32_t { noAction, stepUp, stepDown, jumpTo };

    Type type = Type::noAction;
    float fraction = NAN; // of the track, 0 at its top and 1 at its bottom; only for `jumpTo`
};

/// The services of the console OS. Every call is made from an app's `execute`, under the console
/// element's lock.
class IHalvexOSAPI {
public:
    /// Pushes an app unless it is already on top or the stack is full.
    virtual void showApp(AppId id) = 0;
    /// Replaces the top app.
    virtual void closeAndShowApp(AppId id) = 0;
    /// Pops the top app, but never the last one.
    virtual void closeApp() = 0;
    /// Asks the console element to close the console.
    virtual void switchViewToPlugin() = 0;

    /// Null when the console runs without an editor.
    virtual varno::IUIContext* uiContext() = 0;
    virtual varno::Client& getClient() = 0;

    /// Markup on the bottom line of the frame; an empty text draws nothing.
    virtual void hint(TM_Console& console, std::string_view markup) = 0;
    /// The frame around the whole grid, and with `separator` the line above the hint line.
    virtual void stdbox(TM_Console& console, bool separator) = 0;
    /// The selection arrow and a space, blinking while the user is idle.
    virtual void showArrow(TM_Console& console, const Input& input, bool left) = 0;
    /// A vertical menu of two rows per item from (x, y). `selected` follows the arrow keys and the
    /// pointer. Answers the item that was chosen, or -1.
    virtual int menu(TM_Console& console, const Input& input, int& selected, int x, int y,
                     std::span<const std::string_view> items,
                     std::span<const std::string_view> descriptions) = 0;
    /// A bar in column `x` over rows `y1` to `y2` - 1, its thumb at `position` (0 to 1).
    virtual ScrollBarResult vertScrollBar(TM_Console& console, const Input& input, int x, int y1,
                                          int y2, float position) = 0;
    /// Lets the plug-in show through the console's background for `seconds` more.
    virtual void showPluginBriefly(double seconds) = 0;

protected:
    ~IHalvexOSAPI() = default;
};

/// An app of the console OS. `execute` draws the whole grid, every frame, from the app's own state
/// and the frame's input.
class HalvexOSApp {
public:
    explicit HalvexOSApp(IHalvexOSAPI& os) noexcept : api(os) {}
    HalvexOSApp(const HalvexOSApp&) = delete;
    HalvexOSApp& operator=(const HalvexOSApp&) = delete;
    virtual ~HalvexOSApp() = default;

    virtual void execute(TM_Console& console, const Input& input) = 0;

protected:
    IHalvexOSAPI& api;
};

} // namespace halvex
