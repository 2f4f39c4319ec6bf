#pragma once

#include "console/console_screens.h"
#include "console/halvex_os_api.h"

namespace halvex {

/// The short logo animation shown the first time the console opens: the six layers of a boot
/// screen one after the other, then the frame, then the main menu in its place. A click or Escape
/// skips it.
class AppBootSequence final : public HalvexOSApp {
public:
    /// `logoIndex` 1 to 7 picks the boot screen; any other shows none.
    AppBootSequence(IHalvexOSAPI& os, const ConsoleScreens& pictures, int logo) noexcept
        : HalvexOSApp(os), logoIndex(logo), screens(pictures) {}

    void execute(TM_Console& console, const Input& input) override;

private:
    int logoIndex;
    const ConsoleScreens& screens;
};

} // namespace halvex
