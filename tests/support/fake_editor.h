/*
 * Lets tests drive an editor through the IGraphics interface without a real window. Opening,
 * closing and resizing each append to log, and a resize also stores the size that the getters then
 * report. Tests set canOpen to make opening fail, and use the callbacks to observe closing and
 * destruction.
 */
#pragma once

#include "client/graphics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

/// An editor without pixels. It takes sizes in steps of 100 and writes down what its window does.
struct FakeEditor final : varno::IGraphics {
    using GUISize = varno::GUISize;

    std::vector<std::string> log;
    GUISize size = {600, 400};
    bool canOpen = true;
    // Starts as a lambda that does nothing because closeUI calls it unchecked, and calling an
    // empty std::function throws.
    std::function<void()> onClose = [] {};
    std::function<void()> onDestroy = [] {};

    // Members are still alive in the destructor's body, so the callback may read log.
    ~FakeEditor() override { onDestroy(); }

    void* openUI(void* parent, void*, varno::IClient&, varno::GraphicsBackend backend) override {
        log.push_back("open in " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)) +
                      (backend == varno::GraphicsBackend::x11 ? " x11" : ""));
        return canOpen ? this : nullptr;
    }

    void closeUI() override {
        log.emplace_back("close");
        onClose();
    }

    bool nativeWindowResize(GUISize wanted) override {
        log.push_back("resize " + std::to_string(wanted.width));
        size = wanted;
        return true;
    }

    GUISize getGUISize() override { return size; }
    GUISize getDesiredGUISize() override { return size; }
    bool isResizeable() override { return true; }
    bool isResizeableHorizontally() override { return true; }
    bool isResizeableVertically() override { return false; }
    GUISize getMaxSmallerValidSize(GUISize most) override {
        // Integer division rounds down: 750 x 430 gives 700 x 400, and a side below 100 gives 0.
        return {most.width / 100 * 100, most.height / 100 * 100};
    }
    GUISize getNearestValidSize(GUISize) override { return size; }
    bool isAspectRatioPreserved() override { return true; }
    GUISize getPreservedAspectRatio() override { return {3, 2}; }
    bool hostKeyboardEvent(bool, int) override { return false; }
};

} // namespace test
