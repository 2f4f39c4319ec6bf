/*
 * Drives the PBR background widget through its window listener, without a real window, to time two
 * costs: construction up to the first frame, and redrawing a living widget whose size keeps
 * changing. The pictures are read from disk before either timed loop, so file access is not
 * measured.
 */
#include "core/allocation.h"
#include "gui/gui_graphics.h"
#include "widgets/pbr_background_gui.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace varno;

std::vector<std::uint8_t> readAsset(const char* name) {
    std::ifstream file(std::string(VELMORA_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The editor's own pictures, read once.
struct Assets {
    std::vector<std::uint8_t> diffuse = readAsset("diffuse.sqz");
    std::vector<std::uint8_t> emissive = readAsset("emissive.qoix");
    std::vector<std::uint8_t> material = readAsset("material.qoix");
    std::vector<std::uint8_t> depth = readAsset("depth.qoix");
    std::vector<std::uint8_t> skybox = readAsset("skybox.jpg");

    // Both benchmarks declare the assets before the widget, so these vectors are destroyed after
    // it.
    BackgroundAssets spans() const { return {diffuse, emissive, material, depth, skybox}; }
};

SizeConstraints editorSizes() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = 626;
    c.defaultHeight = 487;
    c.numScales = 18;
    // The scales run from 0.75 to 2.875 in steps of 0.125; index 2 is the default size.
    for (int i = 0; i < c.numScales; ++i)
        c.scales[i] = 0.75f + 0.125f * static_cast<float>(i);
    return c;
}

// The order matters: the size is set first, the dirty areas are computed for that size, and only
// then is the frame drawn.
void drawFirstFrame(PBRBackgroundGUI& gui, int width, int height) {
    IWindowListener& listener = gui.windowListener();
    listener.onResized(width, height);
    listener.recomputeDirtyAreas();
    listener.onDraw(WindowPixelFormat::BGRA8);
}

/// From decoding the pictures to the first lit frame of the background alone.
void backgroundCreateToFirstFrame(benchmark::State& state) {
    const Assets assets;
    for (auto _ : state) {
        // The widget is destroyed at the end of each pass, so its teardown is timed as well.
        const Owned<PBRBackgroundGUI> gui =
            mallocNew<PBRBackgroundGUI>(editorSizes(), assets.spans());
        drawFirstFrame(*gui, 626, 487);
    }
}
BENCHMARK(backgroundCreateToFirstFrame)->Unit(benchmark::kMillisecond);

/// A new size: the three maps resampled on the pool, then the whole picture lit again.
void backgroundResize(benchmark::State& state) {
    const Assets assets;
    const Owned<PBRBackgroundGUI> gui = mallocNew<PBRBackgroundGUI>(editorSizes(), assets.spans());
    bool large = false;
    for (auto _ : state) {
        // Flipping on each pass makes every iteration a real size change. The sizes are the
        // default at scales 1.5 and 1.125: 626 x 1.5 = 939 and 626 x 1.125 = 704.25, cut to 704.
        large = !large;
        drawFirstFrame(*gui, large ? 939 : 704, large ? 730 : 548);
    }
}
BENCHMARK(backgroundResize)->Unit(benchmark::kMillisecond);

} // namespace
