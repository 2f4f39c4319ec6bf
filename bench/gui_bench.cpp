#include "core/allocation.h"
#include "graphics/owned_image.h"
#include "gui/gui_graphics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using namespace varno;

SizeConstraints editorSizes() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = 626;
    c.defaultHeight = 487;
    c.numScales = 18;
    for (int i = 0; i < c.numScales; ++i)
        c.scales[i] = 0.75f + 0.125f * static_cast<float>(i);
    return c;
}

/// A panel with raised discs of every material, some glowing, and a raw element over the whole
/// picture: the editor's load on the pipeline. As the editor's background does, the root copies
/// its maps from pictures made at each new size.
class BenchGUI final : public GUIGraphics {
public:
    BenchGUI() : GUIGraphics(editorSizes(), flagPBR | flagDrawAlonePBR) {
        overlay = &addChild(mallocNew<Overlay>(context()));
    }

    void reflow() override {
        overlay->setPosition(position());
        paintMaps(position().width(), position().height());
    }

    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> rects) override {
        for (const box2i& r : rects)
            for (int y = r.y1; y < r.y2; ++y) {
                std::copy_n(diffuseMap.imageRef().scanline(y) + r.x1, r.width(),
                            diffuse.scanline(y) + r.x1);
                std::copy_n(materialMap.imageRef().scanline(y) + r.x1, r.width(),
                            material.scanline(y) + r.x1);
                std::copy_n(depthMap.imageRef().scanline(y) + r.x1, r.width(),
                            depth.scanline(y) + r.x1);
            }
    }

private:
    void paintMaps(int width, int height) {
        diffuseMap.setSize(width, height);
        materialMap.setSize(width, height);
        depthMap.setSize(width, height);
        const float unit = static_cast<float>(width) / 626;
        const int cell = static_cast<int>(70 * unit);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int column = x / cell;
                const int row = y / cell;
                const float cx = (static_cast<float>(column) + 0.5f) * static_cast<float>(cell);
                const float cy = (static_cast<float>(row) + 0.5f) * static_cast<float>(cell);
                const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
                const float t = std::clamp((28 * unit - d) / (6 * unit), 0.0f, 1.0f);
                const int kind = (column + 2 * row) % 4;
                const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
                diffuseMap.imageRef().at(x, y) =
                    t > 0 ? RGBA{byte(80 + 40 * kind), 120, byte(200 - 40 * kind),
                                 byte(kind == 3 ? 255 : 0)}
                          : RGBA{92, 100, 118, 0};
                materialMap.imageRef().at(x, y) =
                    t > 0 ? RGBA{byte(40 + 50 * kind), byte(kind == 1 ? 255 : 0), 220, 0}
                          : RGBA{190, 0, 60, 0};
                depthMap.imageRef().at(x, y).l = static_cast<std::uint16_t>(20000 + 20000 * t);
            }
    }

    /// Darkens the lower half of the picture a little, over every dirty pixel there.
    class Overlay final : public UIElement {
    public:
        explicit Overlay(UIContext& c) : UIElement(c, flagRaw) {}
        void onDrawRaw(ImageRef<RGBA> image, std::span<const box2i> rects) override {
            for (const box2i& r : rects)
                for (int y = std::max(r.y1, image.height / 2); y < r.y2; ++y)
                    for (RGBA* p = image.scanline(y) + r.x1; p != image.scanline(y) + r.x2; ++p)
                        p->r = static_cast<std::uint8_t>(p->r * 7 / 8);
        }
    };

    UIElement* overlay = nullptr;
    OwnedImage<RGBA> diffuseMap;
    OwnedImage<RGBA> materialMap;
    OwnedImage<L16> depthMap;
};

/// Each iteration marks `dirty` in every layer and draws the frame that follows, as the window's
/// timer and event threads would.
void runFrames(benchmark::State& state, int windowWidth, int windowHeight, box2i dirty) {
    Owned<BenchGUI> gui = mallocNew<BenchGUI>();
    IWindowListener& listener = gui->windowListener();
    listener.onResized(windowWidth, windowHeight);
    listener.recomputeDirtyAreas();
    listener.onDraw(WindowPixelFormat::BGRA8);
    for (auto _ : state) {
        gui->setDirty(dirty, UILayer::allLayers);
        listener.recomputeDirtyAreas();
        listener.onDraw(WindowPixelFormat::BGRA8);
    }
}

/// The side of the changed square is the argument; the margin of 20 pixels on each side is lit
/// with it, so 48 relights 88 x 88 pixels.
void guiFrameChangedSquare(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    runFrames(state, 626, 487, box2i::rectangle(300, 200, side, side));
}
BENCHMARK(guiFrameChangedSquare)->Arg(48)->Arg(88)->Unit(benchmark::kMicrosecond);

/// The whole picture drawn, lit and presented again, at the editor's design size and twice it.
void guiFrameWholeRelight(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    runFrames(state, width, height, {0, 0, width, height});
}
BENCHMARK(guiFrameWholeRelight)->Args({626, 487})->Args({1252, 974})->Unit(benchmark::kMillisecond);

} // namespace
