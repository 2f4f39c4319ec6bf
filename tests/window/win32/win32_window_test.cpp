/*
 * Tests an editor window inside a host's window by sending it Win32 messages and comparing what
 * its RecordingListener wrote down, what the system reports and what the screen shows. HostWindow
 * supplies the parent and collects the keys that the editor passes on; the fixture opens the
 * editor in it and, after each test, closes it and checks that no listener calls overlapped.
 * Messages sent with send are handled before it returns, whereas ticks, paints and leave messages
 * need the queue to be pumped. The tests of key conversion and of the bridge's name need no
 * window.
 */
#include "../recording_listener.h"
#include "support/message_pump.h"
#include "support/picture.h"
#include "support/win32_screen.h"
#include "window/win32/win32_input.h"
#include "window/win32/win32_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using varno::box2i;
using varno::Key;
using varno::MouseButton;
using varno::vec2i;

namespace test {
namespace {

/// The host's windows: a top-level one that writes down the keys reaching it, made once for all
/// tests since Wine takes seconds to take one down, and for each test a child of it, the parent
/// of the editor.
struct HostWindow {
    // The client area of the top-level window, which the child fills exactly.
    static constexpr int clientWidth = 400;
    static constexpr int clientHeight = 300;

    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };

    std::vector<Message> keys;
    std::function<void()> onKey; // runs inside the host's handler of a key
    HWND topLevel = nullptr;
    // The child that serves as the editor's parent. A test may destroy it early.
    HWND handle = nullptr;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null while the window is being made and between tests, when no HostWindow is attached;
        // keys then get the default handling.
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && (message == WM_KEYDOWN || message == WM_KEYUP)) {
            // Stored before onKey runs, so the key is on record even if the hook closes the
            // editor.
            self->keys.push_back({message, wParam, lParam});
            if (self->onKey)
                self->onKey();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static HWND sharedTopLevel() {
        // The initialiser of a static runs once, so the class is registered once too, and later
        // calls return the same window.
        static const HWND made = [] {
            WNDCLASSW host{};
            host.lpfnWndProc = procedure;
            host.hInstance = GetModuleHandleW(nullptr);
            host.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            host.lpszClassName = L"test host";
            RegisterClassW(&host);
            RECT frame{0, 0, clientWidth, clientHeight};
            // Turns the wanted client area into the outer frame. Left and top come out negative,
            // so the width is right minus left.
            AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
            return CreateWindowExW(0, L"test host", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                   30, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        }();
        return made;
    }

    HostWindow() : topLevel(sharedTopLevel()) {
        // The shared window has room for one pointer, so only one HostWindow may exist at a time.
        SetWindowLongPtrW(topLevel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        handle =
            CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, clientWidth,
                            clientHeight, topLevel, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HostWindow() {
        // Detached first, so that a message arriving from here on does not reach an object that is
        // going away.
        SetWindowLongPtrW(topLevel, GWLP_USERDATA, 0);
        // Some tests have destroyed the child by now.
        if (IsWindow(handle))
            DestroyWindow(handle);
    }
};

LPARAM at(int x, int y) {
    return pointParam(x, y);
}

std::wstring classNameOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    // A failed query gives 0 and so an empty name.
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

bool classExists(const std::wstring& name) {
    WNDCLASSW found{};
    // The query gives 0 for a name that is not registered for this module, which is how the tests
    // see that a class is gone.
    return GetClassInfoW(GetModuleHandleW(nullptr), name.c_str(), &found) != 0;
}

/// What the screen shows of the client area of `window`, red, green and blue.
std::vector<PatternPixel> screenRgbOf(HWND window, int width, int height) {
    std::vector<varno::RGBA> bgra = screenOf(window, width, height);
    saveWindowPicture({width, height, std::int64_t{width} * 4, bgra.data()}, "win32_window_screen");
    std::vector<PatternPixel> pixels;
    // The screen's bytes come as B, G, R, A, so the member r holds blue and b holds red; they are
    // swapped back here.
    for (const varno::RGBA& p : bgra)
        pixels.push_back({p.b, p.g, p.r});
    return pixels;
}

/// Whether the pixels show the pattern of `shade` over `area`.
bool showsPattern(const std::vector<PatternPixel>& pixels, int width, box2i area,
                  std::uint8_t shade) {
    // Right and bottom are exclusive: {30, 20, 90, 60} covers x from 30 to 89 and y from 20 to 59.
    // Coordinates are those of the window, since the pattern depends on them, and the area must
    // lie within the pixels.
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            if (pixels[static_cast<std::size_t>(y * width + x)] != patternAt(x, y, shade))
                return false;
    return true;
}

class Win32WindowTest : public ::testing::Test {
protected:
    static constexpr int editorWidth = 200;
    static constexpr int editorHeight = 150;

    void SetUp() override { ASSERT_TRUE(IsWindow(host.handle)); }

    void TearDown() override {
        // Closed before the count is read, so that calls made while the window goes down are
        // checked as well.
        window.reset();
        EXPECT_EQ(listener.overlaps(), 0);
    }

    // Without a parent given, the editor goes into the host's child window.
    void open(HWND parent = nullptr) {
        window =
            varno::createWindow(varno::WindowUsage::hostChildWindow, parent ? parent : host.handle,
                                listener, editorWidth, editorHeight);
        ASSERT_NE(window, nullptr);
    }

    // Asked afresh each time, as the handle becomes null once the window has ended. The object
    // itself must still exist.
    HWND editor() const { return static_cast<HWND>(window->systemHandle()); }

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
        // The editor belongs to this thread, so its procedure is called directly, and what it told
        // the listener can be read right after.
        return SendMessageW(editor(), message, wParam, lParam);
    }

    // Members go in reverse order: the window first, then the listener that it calls, then the
    // parent.
    HostWindow host;
    RecordingListener listener;
    varno::Owned<varno::IWindow> window;
};

TEST_F(Win32WindowTest, OpensAsAVisibleChildOfItsSizeWithTheFocus) {
    open();
    const HWND child = editor();
    EXPECT_EQ(GetParent(child), host.handle);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, editorWidth);
    EXPECT_EQ(client.bottom, editorHeight);
    // Opening tells the size exactly once, before any message is pumped.
    EXPECT_THAT(listener.sizes(), testing::ElementsAre(vec2i{editorWidth, editorHeight}));
    EXPECT_EQ(GetFocus(), child);
    EXPECT_FALSE(window->terminated());
    // No window of ours changes the pointer's shape.
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(child, GCLP_HCURSOR)),
              LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

TEST_F(Win32WindowTest, EachWindowHasAClassOfItsOwnUntilItIsDestroyed) {
    open();
    RecordingListener secondListener;
    // It has a listener of its own, so that the calls of the two windows cannot be mixed up.
    varno::Owned<varno::IWindow> second = varno::createWindow(varno::WindowUsage::hostChildWindow,
                                                              host.handle, secondListener, 100, 80);
    ASSERT_NE(second, nullptr);
    const HWND secondHandle = static_cast<HWND>(second->systemHandle());
    const std::wstring first = classNameOf(editor());
    const std::wstring other = classNameOf(secondHandle);

    // "varno_" and a version 4 UUID in lower case.
    const std::wregex uuidName(
        L"varno_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // The 4 that opens the third group is the UUID's version; the 8, 9, a or b that opens the
    // fourth is its variant.
    EXPECT_TRUE(std::regex_match(first, uuidName));
    EXPECT_TRUE(std::regex_match(other, uuidName));
    EXPECT_NE(first, other);

    // Closing one window must take away its own class and leave the other window working.
    window.reset();
    EXPECT_FALSE(classExists(first));
    EXPECT_TRUE(classExists(other));
    SendMessageW(secondHandle, WM_MOUSEMOVE, 0, at(5, 6));
    // With no earlier position, the first move is measured from 0, 0, so its delta equals its
    // position.
    EXPECT_THAT(secondListener.inputs(), testing::ElementsAre(move(5, 6, 5, 6)));
    second.reset();
    EXPECT_FALSE(classExists(other));
}

TEST_F(Win32WindowTest, GivesNoWindowWhenTheParentIsGone) {
    // The handle is kept after its window is destroyed, to serve as a parent that no longer
    // exists.
    const HWND gone = host.handle;
    DestroyWindow(gone);
    EXPECT_EQ(varno::createWindow(varno::WindowUsage::hostChildWindow, gone, listener, 200, 150),
              nullptr);
}

TEST_F(Win32WindowTest, PointerMessagesReportTheirOwnPositions) {
    open();
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(17, 23)); // no move before it
    send(WM_MOUSEMOVE, MK_LBUTTON, at(20, 21));
    // Coordinates in a message are signed 16-bit values, so -5 must not arrive as 65531.
    send(WM_MOUSEMOVE, MK_LBUTTON, at(-5, 300)); // dragged outside the window
    send(WM_LBUTTONUP, 0, at(-4, 301));
    send(WM_MOUSEMOVE, 0, at(10, 10));

    const varno::MouseState leftDown{.leftButtonDown = true};
    // Deltas run from the last pointer message of any kind sent here. From the click at 17, 23 to
    // 20, 21 is 3, -2; from there to -5, 300 is -25, 279; and from the release at -4, 301 to 10,
    // 10 is 14, -291.
    EXPECT_THAT(listener.inputs(),
                testing::ElementsAre(click(17, 23, MouseButton::left, false, leftDown),
                                     move(20, 21, 3, -2, leftDown),
                                     move(-5, 300, -25, 279, leftDown),
                                     release(-4, 301, MouseButton::left), move(10, 10, 14, -291)));
}

TEST_F(Win32WindowTest, ButtonMessagesGiveTheirButtonAndModifiers) {
    open();
    // Clears the thread's key state, so that no key counts as held in the cases below.
    SetKeyboardState(std::array<BYTE, 256>{}.data());
    // For the X buttons the high word names the button. On their release the low word is 0, so the
    // button can only come from there.
    const struct {
        UINT message;
        WPARAM wParam;
        InputCall expected;
    } cases[] = {
        {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, click(1, 2, MouseButton::left, true)},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, click(1, 2, MouseButton::right)},
        {WM_RBUTTONUP, 0, release(1, 2, MouseButton::right)},
        {WM_MBUTTONDBLCLK, MK_MBUTTON, click(1, 2, MouseButton::middle, true)},
        {WM_MBUTTONUP, 0, release(1, 2, MouseButton::middle)},
        {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), click(1, 2, MouseButton::x1)},
        {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), release(1, 2, MouseButton::x1)},
        {WM_XBUTTONDBLCLK, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), click(1, 2, MouseButton::x2, true)},
        {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), release(1, 2, MouseButton::x2)},
    };
    for (const auto& c : cases) {
        listener.clearInputs();
        EXPECT_EQ(send(c.message, c.wParam, at(1, 2)), 0);
        InputCall expected = c.expected;
        // The low word holds the buttons and modifiers; the mask cuts off the X button's number
        // above it.
        const auto keyState = static_cast<std::uint32_t>(c.wParam & 0xFFFF);
        // The expected state comes from the conversion that the spot checks below test, so this
        // loop checks that the right bits are passed to it.
        expected.state = varno::mouseStateFromWin32(keyState, false);
        EXPECT_THAT(listener.inputs(), testing::ElementsAre(expected)) << c.message;
    }
    // Spot checks of the conversion itself against the message's bits.
    const varno::MouseState shifted = varno::mouseStateFromWin32(MK_LBUTTON | MK_SHIFT, true);
    EXPECT_TRUE(shifted.leftButtonDown && shifted.shiftPressed && shifted.altPressed);
    EXPECT_FALSE(shifted.ctrlPressed || shifted.rightButtonDown || shifted.x2ButtonDown);
    const varno::MouseState extra = varno::mouseStateFromWin32(MK_XBUTTON2 | MK_CONTROL, false);
    EXPECT_TRUE(extra.x2ButtonDown && extra.ctrlPressed && !extra.x1ButtonDown);

    // Alt comes from the keyboard, which has no bit in the message.
    std::array<BYTE, 256> keyboard{};
    // The high bit of a key's byte means that it is down.
    keyboard[VK_MENU] = 0x80;
    SetKeyboardState(keyboard.data());
    listener.clearInputs();
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(1, 2));
    ASSERT_EQ(listener.inputs().size(), 1u);
    EXPECT_TRUE(listener.inputs()[0].state.altPressed);
    // The key state belongs to the thread and would otherwise show Alt as held in later tests.
    SetKeyboardState(std::array<BYTE, 256>{}.data());
}

TEST_F(Win32WindowTest, WheelStepsAreWholeNotchesAtWindowCoordinates) {
    open();
    RECT frame{};
    // Wheel messages carry screen coordinates, unlike the other pointer messages. The positions
    // below are therefore offset by the window's corner and must come back as 30, 40.
    GetWindowRect(editor(), &frame);
    const struct {
        // A notch is 120, and the division drops the rest towards zero: 240 gives 2, 60 and -60
        // give 0. The rest is not carried over either: 60 followed by -120 still gives -1. A step
        // of 0 is told all the same.
        short delta;
        int steps;
    } cases[] = {{240, 2}, {60, 0}, {-120, -1}, {-60, 0}, {360, 3}};
    for (const auto& c : cases) {
        listener.clearInputs();
        // The cast keeps the bits of a negative delta in the unsigned high word.
        send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)),
             at(frame.left + 30, frame.top + 40));
        EXPECT_THAT(listener.inputs(), testing::ElementsAre(wheel(30, 40, c.steps))) << c.delta;
    }
}

TEST_F(Win32WindowTest, APressCapturesThePointerAndItsReleaseEndsTheCapture) {
    open();
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    EXPECT_EQ(GetCapture(), editor());
    send(WM_LBUTTONUP, 0, at(6, 5));
    EXPECT_EQ(GetCapture(), nullptr);
    // The release ends a drag as a release; giving the capture back after it is then no news.
    ASSERT_GE(listener.inputs().size(), 2u);
    // The entry after the click must be the release and not a lost capture.
    EXPECT_EQ(listener.inputs()[1], release(6, 5, MouseButton::left));

    send(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    // Only what follows the second press is of interest.
    listener.clearInputs();
    // The system tells the old holder of the capture during this call, so nothing has to be
    // pumped.
    SetCapture(host.handle); // another window takes it
    EXPECT_THAT(listener.inputs(), testing::ElementsAre(captureLost()));
    // Gives up the host's capture, so that later tests begin without one.
    ReleaseCapture();
}

TEST_F(Win32WindowTest, TheFirstMoveAsksToHearWhenThePointerLeaves) {
    open();
    POINT inside{10, 10};
    ClientToScreen(editor(), &inside);
    // The real pointer has to be over the editor: asking for a leave message while it is elsewhere
    // brings one at once.
    SetCursorPos(inside.x, inside.y);
    send(WM_MOUSEMOVE, 0, at(10, 10));
    // Well outside the editor, which is 200 by 150.
    SetCursorPos(inside.x + 500, inside.y + 500);
    const auto exits = [&] { return std::ranges::count(listener.inputs(), exited()); };
    // The leave message is posted and not sent, so it arrives only through the queue.
    EXPECT_TRUE(pumpUntil([&] { return exits() == 1; }));
    EXPECT_EQ(listener.inputs().front(), move(10, 10, 10, 10));
    EXPECT_EQ(listener.inputs().back(), exited());

    // The next visit asks again.
    SetCursorPos(inside.x, inside.y);
    // A request for a leave message is used up once it is answered, so the window has to make a
    // new one on this move. The count covers the whole list and so reaches 2.
    send(WM_MOUSEMOVE, 0, at(10, 10));
    SetCursorPos(inside.x + 500, inside.y + 500);
    EXPECT_TRUE(pumpUntil([&] { return exits() == 2; }));
}

TEST(Win32Input, VirtualKeysConvertToTheGUIsKeys) {
    // Shift chooses between the cases of a letter but leaves digits alone: 9 gives 14 with it.
    // Lower q lies 16 letters after a, hence 15 + 16 = 31. The number pad gives the same keys as
    // the digit row, and keys without a counterpart give unsupported.
    const struct {
        std::uint32_t virtualKey;
        bool shift;
        Key expected;
    } cases[] = {
        {'A', false, Key::lowerA},
        {'A', true, Key::upperA},
        {'Z', true, static_cast<Key>(66)},
        {'Q', false, static_cast<Key>(15 + 16)},
        {'0', false, Key::digit0},
        {'9', true, static_cast<Key>(14)},
        {VK_NUMPAD5, false, static_cast<Key>(10)},
        {VK_BACK, false, Key::backspace},
        {VK_RETURN, false, Key::enter},
        {VK_ESCAPE, false, Key::escape},
        {VK_SPACE, false, Key::space},
        {VK_LEFT, false, Key::leftArrow},
        {VK_UP, false, Key::upArrow},
        {VK_RIGHT, false, Key::rightArrow},
        {VK_DOWN, false, Key::downArrow},
        {VK_DELETE, false, Key::deleteKey},
        {VK_F1, false, Key::unsupported},
        {VK_SHIFT, true, Key::unsupported},
        {VK_NUMPAD0, false, Key::digit0},
        {VK_NUMPAD9, true, static_cast<Key>(14)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varno::convertKeyFromWin32(c.virtualKey, c.shift), c.expected)
            << c.virtualKey << (c.shift ? " with shift" : "");
}

TEST_F(Win32WindowTest, KeysTheGUIDoesNotUseGoToTheTopLevelWindow) {
    open();
    std::array<BYTE, 256> keyboard{};
    // Shift has no bit in a key message, so the window can learn of it only from the key state.
    keyboard[VK_SHIFT] = 0x80;
    SetKeyboardState(keyboard.data());
    EXPECT_EQ(send(WM_KEYDOWN, 'A', 0x1E0001), 0);
    SetKeyboardState(std::array<BYTE, 256>{}.data());
    EXPECT_THAT(listener.inputs(), testing::ElementsAre(keyDown(Key::upperA)));
    // The listener used the key, so the host must not see it.
    EXPECT_TRUE(host.keys.empty());

    listener.setHandlesInput(false);
    send(WM_KEYDOWN, VK_F1, 0x3B0001);
    send(WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC03B0001));
    // The listener is asked first, even about a key that it has no name for, and its refusal is
    // what sends the key on.
    EXPECT_THAT(listener.inputs(),
                testing::ElementsAre(keyDown(Key::upperA), keyDown(Key::unsupported),
                                     keyUp(Key::unsupported)));
    // Key and parameters arrive unchanged. Only the top-level window has the procedure that fills
    // this list, so the keys went there and not to the direct parent.
    EXPECT_THAT(host.keys,
                testing::ElementsAre(
                    HostWindow::Message{WM_KEYDOWN, VK_F1, 0x3B0001},
                    HostWindow::Message{WM_KEYUP, VK_F1, static_cast<LPARAM>(0xC03B0001)}));
}

TEST_F(Win32WindowTest, TheHostMayCloseTheEditorOnAForwardedKey) {
    open();
    const std::wstring name = classNameOf(editor());
    const HWND child = editor();
    listener.setHandlesInput(false);
    // Closes the editor while its own procedure is still handling the key, so that procedure must
    // not touch the window object after passing the key on.
    host.onKey = [&] { window.reset(); };
    SendMessageW(child, WM_KEYDOWN, VK_F5, 0x3F0001);
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(IsWindow(child));
    // The class goes too, although the close came from inside a message to a window of that class.
    EXPECT_FALSE(classExists(name));
    // The key reached the host once and was not repeated after the close.
    EXPECT_EQ(host.keys.size(), 1u);
}

TEST_F(Win32WindowTest, TicksAnimateAndPaintWhatIsDirty) {
    open();
    // The first buffer is dirty all over.
    ASSERT_TRUE(pumpUntil([&] { return listener.draws() >= 1 && listener.animations() >= 3; }));
    EXPECT_GE(listener.recomputations(), 1);
    EXPECT_GT(listener.lastAnimationTime(), 0.0);
    // Two ticks may read the same time, so a step of 0 is allowed.
    EXPECT_GE(listener.lastAnimationStep(), 0.0);
    EXPECT_LT(listener.lastAnimationStep(), 1.0);

    // Another shade, shown only where the listener says the frame changed.
    const box2i area{30, 20, 90, 60};
    // The shade alone makes nothing dirty; the paint comes from the area marked below.
    listener.setShade(0xC0);
    // Read before the area is marked, so that the paint it causes is sure to raise the count.
    const int drawn = listener.draws();
    listener.markDirty(area);
    ASSERT_TRUE(pumpUntil([&] { return listener.draws() > drawn; }));
    // Lets messages still in the queue finish before the screen is read.
    pump();
    const std::vector<PatternPixel> pixels = screenRgbOf(editor(), editorWidth, editorHeight);
    EXPECT_TRUE(showsPattern(pixels, editorWidth, area, 0xC0));
    // The listener redraws its whole buffer in the new shade, so the old shade outside the area
    // shows that the window copied only the dirty part. Checked are the strips above it, below it
    // and to its right.
    EXPECT_TRUE(showsPattern(pixels, editorWidth, {0, 0, editorWidth, 20}, 0x40));
    EXPECT_TRUE(showsPattern(pixels, editorWidth, {0, 60, editorWidth, editorHeight}, 0x40));
    EXPECT_TRUE(showsPattern(pixels, editorWidth, {90, 20, editorWidth, 60}, 0x40));
}

TEST_F(Win32WindowTest, AnotherTimerAndAnEmptyDirtyAreaDoNothing) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return listener.draws() >= 1; }));
    const int animations = listener.animations();
    // Sent directly, without pumping, so a tick of the window's own timer cannot slip in between
    // the two readings of the count.
    send(WM_TIMER, 145, 0);
    EXPECT_EQ(listener.animations(), animations);

    // Nothing dirty: ticks go on, and nothing is painted.
    const int drawn = listener.draws();
    // Waits for five more ticks, so that a paint has had its chance to happen.
    ASSERT_TRUE(pumpUntil([&] { return listener.animations() >= animations + 5; }));
    EXPECT_EQ(listener.draws(), drawn);
    // Nothing is waiting to be painted either.
    EXPECT_FALSE(GetUpdateRect(editor(), nullptr, FALSE));
}

TEST_F(Win32WindowTest, ResizesAreToldOnceAndMayGrowTheParents) {
    // The host's window > a frame with a border > the editor.
    const HWND frame =
        CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 250, 200,
                        host.handle, nullptr, GetModuleHandleW(nullptr), nullptr);
    RECT client{};
    GetClientRect(frame, &client);
    // The border takes room from the 250 by 200, so the client size is read and not assumed.
    const vec2i frameSize{client.right, client.bottom};
    open(frame);
    // The last argument tells whether the parents change too. Here they do not, though the editor
    // becomes wider than its frame.
    EXPECT_TRUE(window->requestResize(300, 180, false));
    GetClientRect(editor(), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 180);
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, frameSize.x); // left alone
    EXPECT_EQ(client.bottom, frameSize.y);

    // An unchanged size tells nothing.
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 180));
    EXPECT_THAT(listener.sizes(), testing::ElementsAre(vec2i{200, 150}, vec2i{300, 180}));

    // Both ancestors grow by as much as the editor, the frame whatever its border.
    EXPECT_TRUE(window->requestResize(320, 170, true));
    EXPECT_THAT(listener.sizes(),
                testing::ElementsAre(vec2i{200, 150}, vec2i{300, 180}, vec2i{320, 170}));
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, frameSize.x + 20);
    EXPECT_EQ(client.bottom, frameSize.y - 10);
    GetClientRect(host.handle, &client);
    // The same difference again: 400 by 300 becomes 420 by 290.
    EXPECT_EQ(client.right, HostWindow::clientWidth + 20);
    EXPECT_EQ(client.bottom, HostWindow::clientHeight - 10);
    // Three levels at most: the host's top-level window keeps its size.
    GetClientRect(host.topLevel, &client);
    EXPECT_EQ(client.right, HostWindow::clientWidth);
    EXPECT_EQ(client.bottom, HostWindow::clientHeight);
}

TEST_F(Win32WindowTest, AResizeAskedForInsideAListenerCallIsToldAfterIt) {
    open();
    std::size_t sizesDuringClick = 0;
    listener.duringNextInput([&] {
        // The request succeeds at once, but telling the listener now would overlap the click that
        // is still running.
        EXPECT_TRUE(window->requestResize(240, 160, false));
        sizesDuringClick = listener.sizes().size();
    });
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    // Still only the size from the opening.
    EXPECT_EQ(sizesDuringClick, 1u);
    // The new size has been told by the time the click's message returns.
    EXPECT_THAT(listener.sizes(), testing::ElementsAre(vec2i{200, 150}, vec2i{240, 160}));
    // Ends the capture that the press began.
    send(WM_LBUTTONUP, 0, at(5, 5));
}

TEST_F(Win32WindowTest, AMessageLoopInsideAListenerCallStartsNoOtherCall) {
    open();
    // The first paint has to be over, or the nested loop would have real drawing left to do.
    ASSERT_TRUE(pumpUntil([&] { return listener.draws() >= 1; }));
    const int animations = listener.animations();
    const int drawn = listener.draws();
    // As a system dialog or the shell would, while the GUI handles a click.
    listener.duringNextInput([&] {
        // Gives the nested loop something to paint.
        InvalidateRect(editor(), nullptr, FALSE);
        // The tick and the move below reach the window while its listener is busy, and neither may
        // get through to it.
        send(WM_TIMER, 144, 0);
        send(WM_MOUSEMOVE, 0, at(9, 9));
        pump();
        // The paint showed the buffer as it stands, without drawing into it.
        EXPECT_FALSE(GetUpdateRect(editor(), nullptr, FALSE));
        EXPECT_EQ(listener.draws(), drawn);
        EXPECT_EQ(listener.animations(), animations);
    });
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    EXPECT_EQ(listener.inputs().size(), 1u); // the move was dropped
    send(WM_LBUTTONUP, 0, at(5, 5));

    // The host may even close the editor in such a loop.
    const HWND child = editor();
    // The reset destroys the object while its click is being handled, so nothing of it may be used
    // once the listener returns.
    listener.duringNextInput([&] { window.reset(); });
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Win32WindowTest, AParentDestroyedFirstLeavesTheObjectWithoutAWindow) {
    open();
    const std::wstring name = classNameOf(editor());
    // The system destroys child windows along with their parent, so the editor's window goes while
    // its object lives on.
    DestroyWindow(host.handle);
    EXPECT_EQ(window->systemHandle(), nullptr);
    EXPECT_TRUE(window->terminated());
    // Without a window a resize is refused and not stored for later.
    EXPECT_FALSE(window->requestResize(300, 200, false));
    // No message can arrive any more, so waiting for one here would hang the test.
    window->waitEventAndDispatch(); // returns at once
    window.reset();
    EXPECT_FALSE(classExists(name));
}

TEST_F(Win32WindowTest, ACloseMessageEndsTheWindowEarly) {
    open();
    const HWND child = editor();
    const std::wstring name = classNameOf(child);
    EXPECT_EQ(send(WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(child));
    // The class is gone while the object still exists; it does not wait for the reset.
    EXPECT_FALSE(classExists(name));
    EXPECT_EQ(window->systemHandle(), nullptr);
    // The object stays usable and answers as one without a window.
    EXPECT_FALSE(window->requestResize(300, 200, false));
}

TEST_F(Win32WindowTest, TheListenerRunsWithTheEnginesFloatingPointState) {
    open();
    // Kept to be put back at the end, since the register belongs to the thread and would affect
    // later tests.
    const unsigned before = _mm_getcsr();
    _mm_setcsr(0x1F80); // the usual default: no flushing of denormals
    send(WM_MOUSEMOVE, 0, at(1, 1));
    // The mask drops the low six bits, exception flags that any arithmetic may set. What is left
    // is 0x9FC0, which is 0x1F80 plus 0x8040: flush-to-zero and denormals-are-zero are on during
    // the call.
    EXPECT_EQ(listener.sseStateInLastCall() & 0xFFC0, 0x9FFFu & 0xFFC0);
    // The caller's own settings are back once the message has been handled.
    EXPECT_EQ(_mm_getcsr() & 0xFFC0, 0x1F80u & 0xFFC0);
    _mm_setcsr(before);
}

TEST(Win32Window, RecognisesTheBridgeByItsExecutableName) {
    // The last part of the path must equal the name as a whole: neither a longer name, nor one
    // that lacks the first letter, nor an empty path counts. A path without a folder does.
    const struct {
        const wchar_t* path;
        bool bridge;
    } cases[] = {
        {L"C:\\Program Files\\Host\\Plugins\\ilbridge.exe", true},
        {L"ilbridge.exe", true},
        {L"C:\\FL\\ILBridge.exe", false}, // the case must match
        {L"C:\\FL\\ilbridge.exe.bak", false},
        {L"lbridge.exe", false},
        {L"C:\\FL\\FL64.exe", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varno::isPluginBridgePath(c.path), c.bridge);
}

} // namespace
} // namespace test
