#pragma once

#include "background_maps.h"
#include "support/picture.h"
#include "widgets/pbr_background_gui.h"

#include <functional>
#include <vector>

namespace test {

/// A background GUI that keeps a copy of the PBR maps and of the finished picture of every frame,
/// and whose children `layout` places.
class BackgroundGUI final : public varno::PBRBackgroundGUI {
public:
    BackgroundGUI(varno::SizeConstraints sizes, const EncodedBackground& maps)
        : PBRBackgroundGUI(sizes, maps.assets()) {}
    // The children use `layout`, which goes before the base's destructor runs.
    ~BackgroundGUI() override {
        closeUI();
        destroyChildren();
    }

    std::function<void(BackgroundGUI&)> layout = [](BackgroundGUI&) {};
    int width = 0;
    int height = 0;
    std::vector<varno::RGBA> diffuse;
    std::vector<varno::L16> depth;
    std::vector<varno::RGBA> material;
    std::vector<varno::RGBA> rendered; // B, G, R, A
    varno::ImageRef<varno::RGBA> window;

    void reflow() override { layout(*this); }

    void onScreenshot(varno::ImageRef<varno::RGBA> picture, varno::WindowPixelFormat,
                      varno::ImageRef<varno::RGBA> d, varno::ImageRef<varno::L16> z,
                      varno::ImageRef<varno::RGBA> m) override {
        width = picture.width;
        height = picture.height;
        rendered = pixelsOf(picture);
        diffuse = pixelsOf(d);
        depth = pixelsOf(z);
        material = pixelsOf(m);
    }

    /// The window takes this size, and a frame is drawn of whatever is dirty.
    void drawAt(int windowWidth, int windowHeight) {
        window = windowListener().onResized(windowWidth, windowHeight);
        drawFrame();
    }

    void drawFrame() {
        context().requestUIScreenshot();
        windowListener().recomputeDirtyAreas();
        windowListener().onDraw(varno::WindowPixelFormat::BGRA8);
    }

    varno::RGBA diffuseAt(int x, int y) const { return diffuse[std::size_t(y * width + x)]; }
    varno::RGBA materialAt(int x, int y) const { return material[std::size_t(y * width + x)]; }
    std::uint16_t depthAt(int x, int y) const { return depth[std::size_t(y * width + x)].l; }
};

} // namespace test
