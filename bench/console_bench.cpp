#include "console/halvex_console.h"
#include "core/allocation.h"
#include "effect/velmora_client.h"
#include "gui/gui_graphics.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The console in an editor of its own at the default size: what a frame of the window costs,
// from the animation step through the console's render to the finished picture.

namespace {

using namespace varno;

std::vector<std::uint8_t> readScreen(const char* name) {
    std::ifstream file(std::string(VELMORA_ASSET_DIR) + "/console/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

SizeConstraints editorSizes() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = 626;
    c.defaultHeight = 487;
    c.numScales = 1;
    c.scales[0] = 1;
    return c;
}

/// A window-less editor that holds the open console, its main menu shown.
class ConsoleEditor final : public GUIGraphics {
public:
    explicit ConsoleEditor(Client& plugin)
        : GUIGraphics(editorSizes(), flagRaw), boot(readScreen("boot3.xp")),
          menu(readScreen("menu3.xp")) {
        console = &addChild(mallocNew<halvex::UIHalvexConsole>(context(), plugin, 3, 3));
        console->paletteIndex = 10;
        console->screens.boot[2] = boot;
        console->screens.menu[2] = menu;
        console->uiScale = 1;
        console->setPosition({0, 0, 626, 487});
        windowListener().onResized(626, 487);
        context().setFocused(console);
        key(Key::escape); // past the boot animation
        frame(1e-6);
    }
    ~ConsoleEditor() override { destroyChildren(); }

    /// One step of the window's timer: the animation, then the picture of what changed. A step
    /// this short leaves the blink phase and the idle time as they are.
    void frame(double dt) {
        time += dt;
        windowListener().onAnimate(dt, time);
        windowListener().recomputeDirtyAreas();
        windowListener().onDraw(WindowPixelFormat::BGRA8);
    }

    void key(Key k) { windowListener().onKeyDown(k); }

private:
    std::vector<std::uint8_t> boot;
    std::vector<std::uint8_t> menu;
    halvex::UIHalvexConsole* console = nullptr;
    double time = 0;
};

/// The OS draws the whole grid again, and nothing differs from the last picture.
void consoleUnchangedFrame(benchmark::State& state) {
    const Owned<velmora::VelmoraClient> client = mallocNew<velmora::VelmoraClient>();
    ConsoleEditor editor(*client);
    for (auto _ : state)
        editor.frame(1e-6);
}
BENCHMARK(consoleUnchangedFrame)->Unit(benchmark::kMicrosecond);

/// The selection moves down the main menu: two items and the hint line change.
void consoleMovedSelection(benchmark::State& state) {
    const Owned<velmora::VelmoraClient> client = mallocNew<velmora::VelmoraClient>();
    ConsoleEditor editor(*client);
    for (auto _ : state) {
        editor.key(Key::downArrow);
        editor.frame(1e-6);
    }
}
BENCHMARK(consoleMovedSelection)->Unit(benchmark::kMicrosecond);

/// From the main menu to the presets and back: nearly every cell changes, and the glow, the CRT
/// imitation and the vignette are computed again over the whole grid.
void consoleAppSwitch(benchmark::State& state) {
    const Owned<velmora::VelmoraClient> client = mallocNew<velmora::VelmoraClient>();
    ConsoleEditor editor(*client);
    bool inPresets = false;
    for (auto _ : state) {
        editor.key(inPresets ? Key::escape : Key::enter);
        inPresets = !inPresets;
        editor.frame(1e-6);
    }
}
BENCHMARK(consoleAppSwitch)->Unit(benchmark::kMillisecond);

} // namespace
