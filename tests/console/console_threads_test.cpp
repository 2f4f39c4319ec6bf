#include "console_scene.h"

#include "support/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace test {
namespace {

// The window's timer thread animates while its event thread routes events and paints: the
// console's lock keeps the grid, the OS and the render in one piece.
TEST(ConsoleThreads, AnimationEventsAndDrawingMayOverlap) {
    PresetClient client;
    ConsoleGUI gui(client);
    gui.clickToggle();
    gui.press(varno::Key::escape);
    gui.press(varno::Key::enter); // the presets, whose list moves with every key
    halvex::UIHalvexConsole& console = *gui.console;

    std::atomic<int> steps = 0;
    {
        const auto timer = repeatInBackground([&] {
            console.onAnimate(1.0 / 60, steps / 60.0);
            ++steps;
        });
        std::vector<varno::RGBA> pixels(626 * 487);
        const varno::ImageRef<varno::RGBA> raw{626, 487, 626 * 4, pixels.data()};
        const varno::box2i whole{0, 0, 626, 487};
        for (int i = 0; i < 100; ++i) {
            console.onKeyDown(i % 3 == 2 ? varno::Key::upArrow : varno::Key::downArrow);
            console.onMouseMove(490, 200 + i % 2 * 16, 0, 16, {}); // beside the list, column 27
            console.setDirtyWhole();
            console.onDrawRaw(raw, std::span(&whole, 1));
        }
        EXPECT_TRUE(eventually([&] { return steps > 10; }));
    }
    // 67 steps down and 33 up from row 1, among 12 rows: row (1 + 34) mod 12 = 11, the last.
    EXPECT_TRUE(console.isOpen());
    EXPECT_EQ(textAt(console.textConsole(), 2, 14, 14), "← Back to Menu");
}

} // namespace
} // namespace test
