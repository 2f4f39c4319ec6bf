#pragma once

#include "core/allocation.h"
#include "edited_client.h"
#include "graphics/owned_image.h"
#include "gui/gui_graphics.h"
#include "gui/size_constraints.h"
#include "support/picture.h"
#include "support/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

/// PBR maps of one size, for drawing an element alone: diffuse (0, 0, 0, 0), depth 1000 and
/// material (0, 0, 0, 0) until an element draws.
struct PBRMaps {
    varno::OwnedImage<varno::RGBA> diffuse;
    varno::OwnedImage<varno::L16> depth;
    varno::OwnedImage<varno::RGBA> material;

    PBRMaps(int width, int height) {
        diffuse.setSize(width, height);
        depth.setSize(width, height);
        material.setSize(width, height);
        fillImage(diffuse.imageRef(), varno::RGBA{0, 0, 0, 0});
        fillImage(depth.imageRef(), varno::L16{1000});
        fillImage(material.imageRef(), varno::RGBA{0, 0, 0, 0});
    }

    /// `areas` in the UI's pixels; the maps cover the UI from its corner.
    void draw(varno::UIElement& e, std::span<const varno::box2i> areas) {
        e.renderPBR(diffuse.imageRef(), depth.imageRef(), material.imageRef(), areas);
    }
    void draw(varno::UIElement& e) {
        const varno::box2i p = e.position();
        draw(e, std::span(&p, 1));
    }
};

/// A GUI of 200 x 100 pixels without a window, in which a test places widgets bound to the
/// parameters of an `EditedClient`, and the pointer with which it drives them through the element
/// tree's entry points, as the window would.
class WidgetBench : public testing::Test {
protected:
    static varno::SizeConstraints oneSize() {
        varno::SizeConstraints c;
        c.kind = varno::SizeConstraints::kindScaleList;
        c.defaultWidth = 200;
        c.defaultHeight = 100;
        c.numScales = 1;
        c.scales[0] = 1;
        return c;
    }

    template <class Widget, class... Args>
    Widget& place(varno::box2i position, Args&&... args) {
        Widget& w =
            gui->addChild(varno::mallocNew<Widget>(gui->context(), std::forward<Args>(args)...));
        w.setPosition(position);
        return w;
    }

    /// What the host was told since the last call.
    std::vector<std::string> hostLog() { return std::exchange(client.host.log, {}); }

    // The pointer, in UI pixels.
    bool press(int x, int y, varno::MouseState state = {}, bool isDoubleClick = false) {
        state.leftButtonDown = true;
        pointerX = x;
        pointerY = y;
        return gui->mouseClick(x, y, varno::MouseButton::left, isDoubleClick, state);
    }
    void moveTo(int x, int y, varno::MouseState state = {}) {
        gui->mouseMove(x, y, x - pointerX, y - pointerY, state, false);
        pointerX = x;
        pointerY = y;
    }
    void release() {
        gui->windowListener().onMouseRelease(pointerX, pointerY, varno::MouseButton::left, {});
    }
    bool wheel(int x, int y, int notches, varno::MouseState state = {}) {
        return gui->mouseWheel(x, y, 0, notches, state);
    }
    /// One animation step of `dt` seconds.
    void animate(double dt) { gui->animate(dt, 0); }

    /// Gives the GUI the window's buffer, as a window would at its creation, and draws the first
    /// frame into it.
    varno::ImageRef<varno::RGBA> open() {
        const varno::ImageRef<varno::RGBA> window = gui->windowListener().onResized(200, 100);
        frame();
        return window;
    }
    /// A paint of the window: whatever became dirty is drawn.
    void frame() {
        gui->windowListener().recomputeDirtyAreas();
        gui->windowListener().onDraw(varno::WindowPixelFormat::BGRA8);
    }

    /// Builds a GUI with `populate` 20 times over and destroys it each time, while another thread
    /// keeps automating the first four parameters. A widget that is notified while half built or
    /// half destroyed shows up under the sanitizers.
    void rebuildWhileAutomated(const std::function<void()>& populate) {
        std::atomic<int> steps = 0;
        const std::jthread automation = repeatInBackground([this, &steps] {
            const double x = (steps++ % 7) / 6.0;
            for (int i = 0; i < 4; ++i)
                client.param(i).setFromHost(x);
        });
        for (int round = 0; round < 20; ++round) {
            gui = varno::mallocNew<varno::GUIGraphics>(oneSize(), 0, 1);
            populate();
            open();
            const int seen = steps;
            ASSERT_TRUE(eventually([&] { return steps > seen + 2; }));
            animate(1.0 / 60);
            frame();
            gui.reset();
        }
    }

    /// Whether the PBR dirty list holds anything, which it gives up.
    bool takeDirty() {
        varno::Vec<varno::box2i> pulled;
        gui->context().dirtyListPBR.pullAllRectangles(pulled);
        return pulled.size() != 0;
    }

    EditedClient client;
    varno::Owned<varno::GUIGraphics> gui = varno::mallocNew<varno::GUIGraphics>(oneSize(), 0, 1);
    int pointerX = 0;
    int pointerY = 0;
};

} // namespace test
