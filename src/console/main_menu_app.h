#pragma once

#include "console/console_screens.h"
#include "console/halvex_os_api.h"

#include <string_view>

namespace halvex {

/// The console's home: the plug-in's name and version over a menu screen, and three choices:
/// browse the presets, bring the editor back to its default size, or close the console.
class AppMainMenu final : public HalvexOSApp {
public:
    /// `logoIndex` 1 to 7 picks the menu screen. `nameOverride`, when not empty, is shown in place
    /// of the plug-in's name; it belongs to the console element, which may change it.
    AppMainMenu(IHalvexOSAPI& os, const ConsoleScreens& pictures, int logo,
                const std::string_view& nameOverride) noexcept
        : HalvexOSApp(os), logoIndex(logo), nameOverrideRef(nameOverride), screens(pictures) {}

    void execute(TM_Console& console, const Input& input) override;

private:
    int selected = 0; // kept from one opening of the console to the next
    int logoIndex;
    const std::string_view& nameOverrideRef;
    const ConsoleScreens& screens;
};

} // namespace halvex
