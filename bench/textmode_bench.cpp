#include "textmode/console.h"
#include "textmode/markup.h"
#include "textmode/tables.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The text-mode console alone at the editor's default size, 626 x 487 pixels for 32 x 20 cells,
// set up as the editor sets it up, drawing a menu screen and a list with a selection every frame.

namespace {

std::vector<std::uint8_t> readScreen(const char* name) {
    std::ifstream file(std::string(VELMORA_ASSET_DIR) + "/console/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

halvex::TM_Options editorOptions() {
    halvex::TM_Options o;
    o.blendMode = 1;
    o.partialUpdates = true;
    o.blinkTimeMs = 1000;
    o.crtEmulation = true;
    o.vignetting = true;
    o.vignettingRadius = 1.05f;
    o.vignettingOpacity = 0.35f;
    o.vignettingColor = {0, 0, 20, 255};
    return o;
}

struct Menu {
    Menu() : screen(readScreen("menu3.xp")), pixels(std::size_t(626) * 487) {
        console.size(32, 20);
        console.options(editorOptions());
        std::array<std::uint32_t, 16> colors = halvex::PALETTE_DATA[10];
        colors[0] |= 0xFF;
        console.setPalette(colors);
        console.setOutputBuffer(pixels.data(), 626, 487, 626 * 4);
        draw(0);
        console.render();
    }

    /// One frame as the console's owner draws it: everything, from a cleared grid.
    void draw(int selected) {
        console.clearScreen();
        console.setCursor(0, 0);
        console.printXP(screen);
        console.setCursor(1, 1);
        halvex::CCLInterpreter(console).interpret(
            "<shiny><white>VELMORA</white></shiny> <grey>1.0.0</grey>");
        for (int i = 0; i < 8; ++i) {
            console.setCursor(3, 5 + i);
            console.setBackground(i == selected ? 9 : 0);
            console.setForeground(i == selected ? 15 : 7);
            console.print("Factory preset ");
            console.printChar(U'1' + char32_t(i));
        }
        console.setBackground(0);
        console.setCursor(1, 18);
        halvex::CCLInterpreter(console).interpret(
            "<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>Load");
    }

    std::vector<std::uint8_t> screen;
    std::vector<halvex::rgba_t> pixels;
    halvex::TM_Console console;
};

void BM_ConsoleFrameUnchanged(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) {
        menu.draw(0);
        benchmark::DoNotOptimize(menu.console.getUpdateRect());
        menu.console.render();
    }
}
BENCHMARK(BM_ConsoleFrameUnchanged)->Unit(benchmark::kMillisecond);

void BM_ConsoleSelectionMoved(benchmark::State& state) {
    Menu menu;
    int selected = 0;
    for (auto _ : state) {
        selected = (selected + 1) % 8;
        menu.draw(selected);
        benchmark::DoNotOptimize(menu.console.getUpdateRect());
        menu.console.render();
    }
}
BENCHMARK(BM_ConsoleSelectionMoved)->Unit(benchmark::kMillisecond);

void BM_ConsoleFullRedrawAllEffects(benchmark::State& state) {
    Menu menu;
    // Two records that differ in the glow and the vignette: every stage runs on every pixel.
    halvex::TM_Options options[2] = {editorOptions(), editorOptions()};
    options[1].blurAmount = 0.9f;
    options[1].vignettingOpacity = 0.3f;
    int frame = 0;
    for (auto _ : state) {
        menu.console.options(options[++frame % 2]);
        menu.draw(0);
        menu.console.render();
    }
}
BENCHMARK(BM_ConsoleFullRedrawAllEffects)->Unit(benchmark::kMillisecond);

} // namespace
