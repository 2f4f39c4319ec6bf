/*
 * Opens the editor as a child of a real Win32 window and checks that the screen shows what the
 * editor draws by itself, that mouse messages reach the host as parameter changes, and that
 * resizing, closing and reopening work. The fixture creates the effect, its editor and the parent
 * window, and `open` puts the editor inside it. The expected picture comes from a second effect
 * drawn without a window. Since the real window paints while messages are handled, the tests pump
 * messages until the two pictures agree or the wait ends.
 */
#include "editor/layout.h"
#include "editor/velmora_gui.h"
#include "effect/velmora_client.h"
#include "support/message_pump.h"
#include "support/picture.h"
#include "support/recording_host.h"
#include "support/win32_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace test {
namespace {

using velmora::layout::Element;

constexpr int designWidth = velmora::layout::designWidth;
constexpr int designHeight = 487;

/// The host's side of the window: grants every resize, as FL Studio's wrapper does.
struct FLClient final : varno::IClient {
    // Nothing here reads this count; the resize itself is checked through the window's client
    // area.
    int resizesNotified = 0;
    bool requestResize(int, int) override { return true; }
    bool notifyResized() override {
        ++resizesNotified;
        return true;
    }
    varno::DAW getDAW() override { return varno::DAW::fruity; }
    varno::PluginFormat getPluginFormat() override { return varno::PluginFormat::flp; }
};

LPARAM at(varno::vec2i p) {
    return pointParam(p.x, p.y);
}

/// The largest difference of a channel between the two, alpha aside.
int largestDifference(const std::vector<varno::RGBA>& a, const std::vector<varno::RGBA>& b) {
    // Both pictures must have the same size, since the length of `a` bounds the index into `b`.
    // The channels are subtracted as `int`, so a darker pixel gives a negative number and does not
    // wrap round.
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max({largest, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                            std::abs(a[i].b - b[i].b)});
    return largest;
}

/// The glows of selected buttons ease toward their level and stop short of it by a little,
/// after a number of frames that depends on the frames' times.
constexpr int easingResidue = 2;

/// The bounding box of the differing pixels, for a failure's message.
std::string differingArea(const std::vector<varno::RGBA>& a, const std::vector<varno::RGBA>& b,
                          int width) {
    // The box starts inside out, so the first differing pixel sets all four sides. If no pixel
    // differs, these start values are what gets printed.
    int x1 = width;
    int y1 = 1 << 30;
    int x2 = -1;
    int y2 = -1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) {
            // With a width of 626, index 1300 is column 48 of row 2. Both corners of the box are
            // inclusive.
            const int x = static_cast<int>(i) % width;
            const int y = static_cast<int>(i) / width;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d) to (%d, %d)", x1, y1, x2, y2);
    return text;
}

/// White where the pixels differ, for a person to look at.
std::vector<varno::RGBA> differences(const std::vector<varno::RGBA>& a,
                                     const std::vector<varno::RGBA>& b) {
    // Any difference is marked, even one within `easingResidue`, so a passing run can still leave
    // white pixels in this picture.
    std::vector<varno::RGBA> marked(a.size(), varno::RGBA{0, 0, 0, 255});
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
            marked[i] = {255, 255, 255, 255};
    return marked;
}

varno::ImageRef<varno::RGBA> view(std::vector<varno::RGBA>& pixels, int width, int height) {
    // The view only points into the vector, which must outlive it, keep its size and hold width *
    // height pixels. The third value is the length of a row in bytes.
    return {width, height, std::int64_t{width} * 4, pixels.data()};
}

/// The host's top-level window, larger than the editor, which opens at the top left of it.
class EditorInAWin32Window : public testing::Test {
protected:
    static constexpr int hostWidth = 960;
    static constexpr int hostHeight = 760;

    // The setup is here and not in a constructor because the fatal checks of GoogleTest need a
    // function that returns void.
    void SetUp() override {
        client.setHostCommand(host);
        client.resetFromHost(44100, 512, 2, 2);
        gui = static_cast<velmora::VelmoraGUI*>(client.obtainGraphics());
        ASSERT_NE(gui, nullptr);

        WNDCLASSW hostClass{};
        hostClass.lpfnWndProc = DefWindowProcW;
        hostClass.hInstance = GetModuleHandleW(nullptr);
        hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        hostClass.lpszClassName = L"editor host";
        // The class stays registered for the whole process, so this call fails in later tests of
        // the same run. The result is ignored because the earlier registration still serves.
        RegisterClassW(&hostClass);
        RECT frame{0, 0, hostWidth, hostHeight};
        // Grows the rectangle by the borders and the title bar, so that the client area and not
        // the outer frame is 960 by 760. Left and top become negative, hence the subtractions
        // below.
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        parent = CreateWindowExW(0, L"editor host", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                 20, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
    }

    void TearDown() override {
        // Also runs when a check in `SetUp` failed, so either pointer may still be null. The
        // editor closes before its parent, because destroying a window destroys its children too.
        if (gui)
            gui->closeUI();
        if (parent)
            DestroyWindow(parent);
    }

    HWND open() {
        // Away from the editor: the pointer over an element would light it.
        SetCursorPos(hostWidth + 100, hostHeight + 100);
        return static_cast<HWND>(
            gui->openUI(parent, nullptr, flClient, varno::GraphicsBackend::win32));
    }

    /// The same editor drawn without any window, at the same size, once its animations have
    /// settled.
    static std::vector<varno::RGBA> drawnAlone(int width, int height) {
        velmora::VelmoraClient other;
        other.resetFromHost(44100, 512, 2, 2);
        varno::IWindowListener& listener =
            static_cast<velmora::VelmoraGUI*>(other.obtainGraphics())->windowListener();
        const varno::ImageRef<varno::RGBA> buffer = listener.onResized(width, height);
        // Simulates 15 seconds in steps of 15 ms without waiting, so the glows have come to rest
        // before the one frame is drawn.
        for (int tick = 1; tick <= 1000; ++tick)
            listener.onAnimate(0.015, tick * 0.015);
        listener.recomputeDirtyAreas();
        listener.onDraw(varno::WindowPixelFormat::BGRA8);
        // The pixels are copied out row by row, so the result does not depend on `other`, which is
        // destroyed on return.
        std::vector<varno::RGBA> pixels;
        for (int y = 0; y < height; ++y)
            pixels.insert(pixels.end(), buffer.scanline(y), buffer.scanline(y) + width);
        return pixels;
    }

    varno::vec2i centreOf(Element e) const {
        const varno::box2i b = gui->placed(e).position();
        return {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
    }

    velmora::VelmoraClient client;
    RecordingHost host;
    // Passed to `openUI` by every `open`. As a member it is still alive when `TearDown` closes the
    // editor.
    FLClient flClient;
    velmora::VelmoraGUI* gui = nullptr;
    HWND parent = nullptr;
};

TEST_F(EditorInAWin32Window, ShowsInTheHostsWindowWhatItDrawsAlone) {
    const HWND window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), parent);
    RECT area{};
    GetClientRect(window, &area);
    EXPECT_EQ(area.right, designWidth);
    EXPECT_EQ(area.bottom, designHeight);

    std::vector<varno::RGBA> expected = drawnAlone(designWidth, designHeight);
    std::vector<varno::RGBA> seen;
    // Each try captures the screen afresh. The last capture stays in `seen` for the pictures and
    // the message below.
    const bool same = pumpUntil([&] {
        seen = screenOf(window, designWidth, designHeight);
        return largestDifference(seen, expected) <= easingResidue;
    });
    // Saved before the check, so the pictures exist whether or not the test passes.
    saveWindowPicture(view(seen, designWidth, designHeight), "editor_win32");
    std::vector<varno::RGBA> marked = differences(seen, expected);
    saveWindowPicture(view(marked, designWidth, designHeight), "editor_win32_differences");
    EXPECT_TRUE(same) << "by up to " << largestDifference(seen, expected) << ", within "
                      << differingArea(seen, expected, designWidth);
}

TEST_F(EditorInAWin32Window, AKnobDragReachesTheHost) {
    const HWND window = open();
    ASSERT_NE(window, nullptr);
    pumpFor(100);
    const int gain = 0; // "Gain", the first parameter
    client.param(gain).setFromHost(0.5);
    const double before = client.param(gain).getNormalized();
    // Cleared after the value was set, so the log begins with the drag.
    host.log.clear();

    // Over the knob, press, drag up and let go, as the pointer would.
    const varno::vec2i knob = centreOf(Element::gainKnob);
    // A move without a button comes first, so the pointer is already over the knob when it is
    // pressed. `SendMessageW` returns only after the window has handled the message, which keeps
    // the steps in order.
    SendMessageW(window, WM_MOUSEMOVE, 0, at(knob));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(knob));
    // Ten moves of 4 pixels, upward because y grows downward. `MK_LBUTTON` marks them as a drag.
    for (int dy = 4; dy <= 40; dy += 4)
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at({knob.x, knob.y - dy}));
    // The flags are 0 because a button-up message describes the state after the release.
    SendMessageW(window, WM_LBUTTONUP, 0, at({knob.x, knob.y - 40}));
    pumpFor(100);

    EXPECT_GT(client.param(gain).getNormalized(), before);
    ASSERT_GE(host.log.size(), 3u);
    EXPECT_EQ(host.log.front(), "begin 0");
    EXPECT_EQ(host.log.back(), "end 0");
    for (std::size_t k = 1; k + 1 < host.log.size(); ++k)
        EXPECT_THAT(host.log[k], testing::StartsWith("set 0 "));
}

TEST_F(EditorInAWin32Window, ResizesAtTheHostsRequestAndCloses) {
    const HWND window = open();
    ASSERT_NE(window, nullptr);
    pumpFor(100);

    // The request is about one and a half times the design size and fits the 960 by 760 parent.
    // The editor may adjust it, so everything below compares with the returned size.
    const varno::GUISize larger = gui->getNearestValidSize({939, 731});
    EXPECT_TRUE(gui->nativeWindowResize(larger));
    RECT area{};
    GetClientRect(window, &area);
    EXPECT_EQ(area.right, larger.width);
    EXPECT_EQ(area.bottom, larger.height);
    EXPECT_EQ(gui->getGUISize(), larger);

    std::vector<varno::RGBA> expected = drawnAlone(larger.width, larger.height);
    std::vector<varno::RGBA> seen;
    const bool same = pumpUntil([&] {
        seen = screenOf(window, larger.width, larger.height);
        return largestDifference(seen, expected) <= easingResidue;
    });
    saveWindowPicture(view(seen, larger.width, larger.height), "editor_win32_larger");
    EXPECT_TRUE(same) << "by up to " << largestDifference(seen, expected) << ", within "
                      << differingArea(seen, expected, larger.width);

    // `TearDown` will call `closeUI` once more after this test, so closing an editor that is
    // already closed has to be harmless.
    gui->closeUI();
    EXPECT_FALSE(IsWindow(window));
    // And again, in the same parent.
    const HWND reopened = open();
    // Closing must leave the parent and the editor object usable, since the second window is made
    // from both.
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(IsWindow(reopened));
    gui->closeUI();
    EXPECT_FALSE(IsWindow(reopened));
}

} // namespace
} // namespace test
