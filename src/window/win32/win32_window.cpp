#include "window/win32/win32_window.h"

#include "core/fatal.h"
#include "core/fp_control.h"
#include "window/win32/win32_input.h"

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>

namespace varno {
namespace {

constexpr UINT_PTR animationTimerId = 144;
constexpr WORD arrowCursorId = 32512; // IDC_ARROW, which names the narrow form's resource
constexpr UINT animationPeriodMs = 15;

// Double clicks arrive as messages of their own; one device context for the window's whole life.
constexpr UINT classStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
static_assert(classStyle == 0x2B);

constexpr UINT ownResizeFlags =
    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;
constexpr UINT ancestorResizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
static_assert(ownResizeFlags == 0x316 && ancestorResizeFlags == 0x16);

constexpr std::wstring_view classNamePrefix = L"varno_";
constexpr std::size_t uuidCharacters = 36;
constexpr std::wstring_view bridgeExecutableSuffix = L"ilbridge.exe";
constexpr DWORD modulePathCapacity = 256;

/// A random version 4 UUID, in the usual lower-case form with hyphens. False when the system has
/// no random bytes for us.
bool writeRandomUuid(std::span<wchar_t, uuidCharacters> text) noexcept {
    std::array<std::uint8_t, 16> bytes{};
    if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return false;
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // the version
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // the variant
    constexpr std::wstring_view digits = L"0123456789abcdef";
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = L'-';
        text[at++] = digits[bytes[i] >> 4];
        text[at++] = digits[bytes[i] & 0xF];
    }
    return true;
}

/// A class name that no other window of the process uses: every copy of the plug-in registers a
/// window procedure of its own, and a host may load several versions of it side by side.
bool makeClassName(std::span<wchar_t, 43> name) noexcept {
    std::copy(classNamePrefix.begin(), classNamePrefix.end(), name.begin());
    name.back() = L'\0';
    return writeRandomUuid(name.subspan<classNamePrefix.size(), uuidCharacters>());
}

bool runningInPluginBridge() noexcept {
    wchar_t path[modulePathCapacity];
    const DWORD length = GetModuleFileNameW(GetModuleHandleW(nullptr), path, modulePathCapacity);
    return isPluginBridgePath(std::wstring_view(path, length));
}

int signedLowWord(LPARAM value) noexcept {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

int signedHighWord(std::uintptr_t value) noexcept {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> 16) & 0xFFFF));
}

/// A child in the sense of resizing: an MDI child is sized by its frame.
bool isChildWindow(HWND window) noexcept {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extendedStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    return (style & WS_CHILD) != 0 && (extendedStyle & WS_EX_MDICHILD) == 0;
}

/// Grows `window` by (dw, dh). From its outer size, which is what `SetWindowPos` sets: a window
/// with a border would otherwise shrink by the border at every resize.
void growAncestor(HWND window, int dw, int dh) noexcept {
    RECT frame{};
    GetWindowRect(window, &frame);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + dw,
                 frame.bottom - frame.top + dh, ancestorResizeFlags);
}

/// A buffer that a top-down 32-bit DIB can describe: rows of exactly 4 bytes a pixel.
bool isPresentable(const ImageRef<RGBA>& image) noexcept {
    return image.pixels && image.width >= 1 && image.height >= 1 &&
           image.pitch == std::int64_t{image.width} * 4;
}

bool isDoubleClickMessage(UINT message) noexcept {
    return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
           message == WM_MBUTTONDBLCLK || message == WM_XBUTTONDBLCLK;
}

MouseButton extraButton(WPARAM wParam) noexcept {
    return signedHighWord(wParam) == XBUTTON1 ? MouseButton::x1 : MouseButton::x2;
}

} // namespace

/// Brackets one call into the listener, so that no other starts inside it, and learns whether the
/// window object was destroyed meanwhile: after that, nothing of it may be touched.
class Win32Window::ListenerCall {
public:
    explicit ListenerCall(Win32Window& window) noexcept
        : owner(&window), outer(std::exchange(window.innermostCall, this)) {}

    ~ListenerCall() {
        if (!owner)
            return;
        owner->innermostCall = outer;
        if (!outer && owner->sizePending)
            owner->updateSize();
    }

    ListenerCall(const ListenerCall&) = delete;
    ListenerCall& operator=(const ListenerCall&) = delete;

    bool windowObjectDestroyed() const noexcept { return owner == nullptr; }

    /// For the destructor of the window object.
    static void forgetWindow(ListenerCall* innermost) noexcept {
        for (ListenerCall* call = innermost; call; call = call->outer)
            call->owner = nullptr;
    }

private:
    Win32Window* owner;
    ListenerCall* outer;
};

Owned<IWindow> createWindow(WindowUsage, void* parent, IWindowListener& listener, int width,
                            int height) {
    Owned<Win32Window> window = mallocNew<Win32Window>(listener);
    if (!window->create(static_cast<HWND>(parent), width, height))
        return nullptr;
    return window;
}

bool isPluginBridgePath(std::wstring_view path) noexcept {
    return path.ends_with(bridgeExecutableSuffix);
}

Win32Window::Win32Window(IWindowListener& windowListener) : listener(windowListener) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart > 0)
        counterFrequency = frequency.QuadPart;
    inPluginBridge = runningInPluginBridge();
}

Win32Window::~Win32Window() {
    // A listener call that led here, through a message loop of the host's, must not come back
    // into the object.
    ListenerCall::forgetWindow(innermostCall);
    tearDown();
}

bool Win32Window::create(HWND parent, int initialWidth, int initialHeight) {
    // Registered for the host's executable; the random name keeps ours apart from the others.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!makeClassName(className))
        return false;
    WNDCLASSW windowClass{};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(arrowCursorId));
    windowClass.lpszClassName = className;
    if (!RegisterClassW(&windowClass))
        return false;
    classRegistered = true;

    // Without a parent, an ordinary top-level window.
    const DWORD style = parent ? WS_CHILD : 0;
    handle = CreateWindowExW(0, className, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                             initialWidth, initialHeight, parent ? parent : GetDesktopWindow(),
                             nullptr, instance, this);
    if (!handle)
        return false;
    updateRegion = CreateRectRgn(0, 0, 0, 0);
    clipRegion = CreateRectRgn(0, 0, 0, 0);

    // The messages sent during `CreateWindowExW` went to the default procedure; from here on the
    // window procedure finds this object.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(handle, animationTimerId, animationPeriodMs, nullptr);
    ShowWindow(handle, SW_SHOW);
    // The listener's first buffer, should showing the window not have told the size already.
    updateSize();
    SetFocus(handle);
    creationTime = getTimeMs();
    lastTickTime = creationTime;
    return handle != nullptr;
}

void Win32Window::tearDown() {
    if (handle) {
        // What destroying the window sends is no longer ours to handle.
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        DestroyWindow(std::exchange(handle, nullptr));
    }
    if (classRegistered) {
        UnregisterClassW(className, GetModuleHandleW(nullptr));
        classRegistered = false;
    }
    if (updateRegion)
        DeleteObject(std::exchange(updateRegion, nullptr));
    if (clipRegion)
        DeleteObject(std::exchange(clipRegion, nullptr));
    regionData = {};
    rectanglesToPaint = {};
    presentedImage = {};
    width = 0;
    height = 0;
    trackingLeave = false;
    recomputeBeforePaint = true;
    sizePending = false;
}

void Win32Window::waitEventAndDispatch() {
    if (!handle)
        return;
    MSG message{};
    const BOOL result = GetMessageW(&message, handle, 0, 0);
    require(result != -1);
    if (result == 0) {
        // The quit message is the host's loop's to see.
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool Win32Window::terminated() {
    return handle == nullptr;
}

std::uint32_t Win32Window::getTimeMs() {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    const auto frequency = static_cast<double>(counterFrequency);
    const double milliseconds =
        (static_cast<double>(count.QuadPart) * 1000.0 + frequency / 2) / frequency;
    // Through 64 bits: the counter runs from the system's start, which may be more than 2^32 ms
    // ago.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds));
}

void* Win32Window::systemHandle() {
    return handle;
}

bool Win32Window::requestResize(int newWidth, int newHeight, bool alsoResizeParentWindow) {
    if (!handle)
        return false;
    RECT client{};
    GetClientRect(handle, &client);
    const HWND parent = GetParent(handle);
    const bool resized =
        SetWindowPos(handle, nullptr, 0, 0, newWidth, newHeight, ownResizeFlags) != 0;
    if (!alsoResizeParentWindow || !parent || !isChildWindow(handle))
        return resized;

    const int dw = newWidth - (client.right - client.left);
    const int dh = newHeight - (client.bottom - client.top);
    growAncestor(parent, dw, dh);
    if (isChildWindow(parent))
        if (const HWND grandparent = GetParent(parent))
            growAncestor(grandparent, dw, dh);
    return resized;
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // While the window is made, and once its object has let go of it.
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    const ScopedFPControl floatingPoint;
    return self->handleMessage(window, message, wParam, lParam);
}

// Once a handler has called the listener, the object may be gone: what follows such a call uses
// the handler's arguments only.
LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto orDefault = [&](bool handled) {
        return handled ? 0 : DefWindowProcW(window, message, wParam, lParam);
    };
    if (innermostCall) {
        // Inside a listener call: only what must not wait.
        switch (message) {
        case WM_SIZE:
        case WM_SHOWWINDOW:
            sizePending = true;
            break;
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSELEAVE:
            trackingLeave = false;
            return 0;
        case WM_CLOSE:
            tearDown();
            return 0;
        case WM_NCDESTROY:
            handle = nullptr;
            break;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    switch (message) {
    case WM_SIZE:
    case WM_SHOWWINDOW:
        updateSize();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_CLOSE:
        tearDown();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        // The host destroyed its window, and ours with it.
        handle = nullptr;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        return handleKey(window, message, wParam, lParam);
    case WM_TIMER:
        if (wParam == animationTimerId)
            animate();
        return 0;
    case WM_MOUSEMOVE:
        handleMove(wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return orDefault(handlePress(message, wParam, lParam, MouseButton::left));
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return orDefault(handlePress(message, wParam, lParam, MouseButton::right));
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        return orDefault(handlePress(message, wParam, lParam, MouseButton::middle));
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
        return orDefault(handlePress(message, wParam, lParam, extraButton(wParam)));
    case WM_LBUTTONUP:
        return orDefault(handleRelease(window, wParam, lParam, MouseButton::left));
    case WM_RBUTTONUP:
        return orDefault(handleRelease(window, wParam, lParam, MouseButton::right));
    case WM_MBUTTONUP:
        return orDefault(handleRelease(window, wParam, lParam, MouseButton::middle));
    case WM_XBUTTONUP:
        return orDefault(handleRelease(window, wParam, lParam, extraButton(wParam)));
    case WM_MOUSEWHEEL:
        return orDefault(handleWheel(wParam, lParam));
    case WM_CAPTURECHANGED: {
        if (releasingCapture)
            break;
        const ListenerCall call(*this);
        listener.onMouseCaptureCancelled();
        break;
    }
    case WM_MOUSELEAVE: {
        trackingLeave = false;
        const ListenerCall call(*this);
        listener.onMouseExitedWindow();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::handleKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Key key =
        convertKeyFromWin32(static_cast<std::uint32_t>(wParam), GetKeyState(VK_SHIFT) < 0);
    {
        const ListenerCall call(*this);
        const bool handled =
            message == WM_KEYDOWN ? listener.onKeyDown(key) : listener.onKeyUp(key);
        if (handled || call.windowObjectDestroyed())
            return 0;
    }
    // The editor has the focus, but the keys it has no use for are the host's shortcuts. The
    // host's handler may close the editor, and so destroy this object: only locals from here on.
    const HWND root = GetAncestor(window, GA_ROOT);
    if (root && root != window)
        SendMessageW(root, message, wParam, lParam);
    return IsWindow(window) ? DefWindowProcW(window, message, wParam, lParam) : 0;
}

bool Win32Window::handlePress(UINT message, WPARAM wParam, LPARAM lParam, MouseButton button) {
    // The message's own position: a press may come without any move before it.
    const int x = signedLowWord(lParam);
    const int y = signedHighWord(static_cast<std::uintptr_t>(lParam));
    lastMouseX = x;
    lastMouseY = y;
    SetFocus(handle);
    // A drag goes on outside the window.
    if (GetCapture() != handle)
        SetCapture(handle);
    const MouseState state = currentMouseState(wParam);
    const ListenerCall call(*this);
    return listener.onMouseClick(x, y, button, isDoubleClickMessage(message), state);
}

bool Win32Window::handleRelease(HWND window, WPARAM wParam, LPARAM lParam, MouseButton button) {
    const int x = signedLowWord(lParam);
    const int y = signedHighWord(static_cast<std::uintptr_t>(lParam));
    lastMouseX = x;
    lastMouseY = y;
    const MouseState state = currentMouseState(wParam);
    bool handled = false;
    {
        const ListenerCall call(*this);
        handled = listener.onMouseRelease(x, y, button, state);
        if (call.windowObjectDestroyed())
            return handled;
    }
    // Only now, so that the GUI ends a drag as a release, where the pointer is. Giving the capture
    // back is no loss of it.
    if (GetCapture() == window) {
        releasingCapture = true;
        ReleaseCapture();
        releasingCapture = false;
    }
    return handled;
}

void Win32Window::handleMove(WPARAM wParam, LPARAM lParam) {
    const int x = signedLowWord(lParam);
    const int y = signedHighWord(static_cast<std::uintptr_t>(lParam));
    const int dx = x - lastMouseX;
    const int dy = y - lastMouseY;
    lastMouseX = x;
    lastMouseY = y;
    if (!trackingLeave) {
        // Asks for one WM_MOUSELEAVE, when the pointer next leaves the window.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle, HOVER_DEFAULT};
        trackingLeave = TrackMouseEvent(&track) != 0;
    }
    const MouseState state = currentMouseState(wParam);
    const ListenerCall call(*this);
    listener.onMouseMove(x, y, dx, dy, state);
}

bool Win32Window::handleWheel(WPARAM wParam, LPARAM lParam) {
    // The wheel's position is on the screen.
    RECT frame{};
    GetWindowRect(handle, &frame);
    const int x = signedLowWord(lParam) - frame.left;
    const int y = signedHighWord(static_cast<std::uintptr_t>(lParam)) - frame.top;
    const int steps = signedHighWord(wParam) / WHEEL_DELTA; // toward zero: part of a step is none
    const MouseState state = currentMouseState(wParam);
    const ListenerCall call(*this);
    return listener.onMouseWheel(x, y, 0, steps, state);
}

void Win32Window::animate() {
    const std::uint32_t now = getTimeMs();
    // In 32 bits, so that a wrap of the millisecond count costs nothing.
    const double dt = static_cast<std::uint32_t>(now - lastTickTime) * 0.001;
    const double time = static_cast<std::uint32_t>(now - creationTime) * 0.001;
    lastTickTime = now;
    box2i dirty;
    {
        const ListenerCall call(*this);
        listener.onAnimate(dt, time);
        if (call.windowObjectDestroyed())
            return;
        listener.recomputeDirtyAreas();
        recomputeBeforePaint = false;
        dirty = listener.getDirtyRectangle();
    }
    if (dirty.empty() || !handle)
        return;
    const RECT area{dirty.x1, dirty.y1, dirty.x2, dirty.y2};
    InvalidateRect(handle, &area, FALSE);
}

void Win32Window::paint() {
    if (!innermostCall) {
        const ListenerCall call(*this);
        if (std::exchange(recomputeBeforePaint, false))
            listener.recomputeDirtyAreas();
        listener.onDraw(WindowPixelFormat::BGRA8);
        if (call.windowObjectDestroyed())
            return;
    }
    if (!handle)
        return;
    // Before `BeginPaint`, which empties it.
    GetUpdateRgn(handle, updateRegion, FALSE);
    PAINTSTRUCT paintInfo{};
    const HDC context = BeginPaint(handle, &paintInfo);
    if (context)
        copyToScreen(context);
    EndPaint(handle, &paintInfo);
}

void Win32Window::copyToScreen(HDC context) {
    // The bridge gives the device context a clip region of its own, which is what is on show.
    const HRGN region =
        inPluginBridge && GetClipRgn(context, clipRegion) == 1 ? clipRegion : updateRegion;
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    if (bytes < sizeof(RGNDATAHEADER))
        return;
    regionData.resize(bytes);
    require(GetRegionData(region, bytes, reinterpret_cast<RGNDATA*>(regionData.data())) == bytes);

    RGNDATAHEADER header;
    std::memcpy(&header, regionData.data(), sizeof(header));
    const std::size_t count =
        std::min<std::size_t>(header.nCount, (bytes - sizeof(header)) / sizeof(RECT));
    rectanglesToPaint.clear();
    for (std::size_t i = 0; i < count; ++i) {
        RECT r;
        std::memcpy(&r, regionData.data() + sizeof(header) + i * sizeof(RECT), sizeof(r));
        rectanglesToPaint.pushBack({r.left, r.top, r.right, r.bottom});
    }

    const ImageRef<RGBA> image = presentedImage;
    if (!isPresentable(image))
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(image.height * image.pitch);
    info.bmiHeader.biXPelsPerMeter = 72;
    info.bmiHeader.biYPelsPerMeter = 72;
    for (box2i r : rectanglesToPaint) {
        r = r.intersection(image.bounds());
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        // The source's y counts from the bottom row, whatever the order of the rows.
        SetDIBitsToDevice(context, r.x1, r.y1, static_cast<DWORD>(r.width()),
                          static_cast<DWORD>(r.height()), r.x1, image.height - r.y2, 0,
                          static_cast<UINT>(image.height), image.pixels, &info, DIB_RGB_COLORS);
    }
}

void Win32Window::updateSize() {
    sizePending = false;
    if (!handle)
        return;
    RECT client{};
    require(GetClientRect(handle, &client) != 0);
    const int newWidth = client.right - client.left;
    const int newHeight = client.bottom - client.top;
    if (newWidth == width && newHeight == height)
        return;
    width = newWidth;
    height = newHeight;
    const ListenerCall call(*this);
    const ImageRef<RGBA> image = listener.onResized(newWidth, newHeight);
    if (!call.windowObjectDestroyed())
        presentedImage = image;
}

MouseState Win32Window::currentMouseState(WPARAM wParam) noexcept {
    return mouseStateFromWin32(static_cast<std::uint32_t>(wParam & 0xFFFF),
                               GetKeyState(VK_MENU) < 0);
}

} // namespace varno
