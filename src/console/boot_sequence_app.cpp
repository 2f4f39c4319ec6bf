#include "console/boot_sequence_app.h"

#include "textmode/markup.h"

#include <algorithm>
#include <cmath>

namespace halvex {
namespace {

constexpr double speedUp = 1.7;      // animation time per second of open console
constexpr int frameCount = 6;        // layers of a boot screen, shown in turn
constexpr double frameBoxFrom = 1.5; // animation time from which the frame is drawn
constexpr double menuFrom = 2.0;     // animation time at which the main menu takes over

} // namespace

void AppBootSequence::execute(TM_Console& console, const Input& input) {
    console.setBackground(0);
    const double t = input.appTime * speedUp;

    // Exactly one frame shows: a new one every 1 / (6 x 1.7) s, about 98 ms.
    const int frame = std::clamp(int(std::floor(t * frameCount)), 0, frameCount - 1);
    if (const auto screen = ConsoleScreens::pick(screens.boot, logoIndex); !screen.empty()) {
        console.setCursor(0, 0);
        console.printXP(screen, 1 << frame);
    }

    console.setCursor(9, 14);
    CCLInterpreter(console).interpret("<yellow>HALVEX OS v0.2</yellow>");

    if (input.clicked || t > menuFrom || (input.keyPressed && input.key == varno::Key::escape))
        api.closeAndShowApp(AppId::mainMenu);
    if (t > frameBoxFrom)
        api.stdbox(console, false);
}

} // namespace halvex
