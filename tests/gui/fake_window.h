#pragma once

#include "graphics/box.h"
#include "window/window.h"

#include <vector>

namespace test {

/// The window system that `createWindow` stands for in these tests: windows that exist in
/// memory, report their size to the listener once when they are made, and write down what is
/// asked of them. Reset it at the start of a test.
struct FakeWindowSystem {
    bool refuse = false;      // `createWindow` answers null
    bool resizeAnswer = true; // what `requestResize` answers
    int created = 0;
    int alive = 0;
    void* lastParent = nullptr;
    varno::vec2i lastSize; // at creation
    std::vector<varno::vec2i> resizeRequests;
};

FakeWindowSystem& fakeWindows();
void resetFakeWindows();

} // namespace test
