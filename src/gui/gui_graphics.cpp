#include "gui/gui_graphics.h"

#include "core/fatal.h"
#include "gui/native_backend.h"

namespace varno {

GUIGraphics::GUIGraphics(SizeConstraints sizeConstraints, std::uint32_t flags, int maxWorkers)
    : UIElement(uiContext, flags), constraints(sizeConstraints),
      currentWidth(sizeConstraints.defaultWidth), currentHeight(sizeConstraints.defaultHeight),
      desiredWidth(sizeConstraints.defaultWidth), desiredHeight(sizeConstraints.defaultHeight),
      uiWidth(sizeConstraints.defaultWidth), uiHeight(sizeConstraints.defaultHeight),
      pool(0, maxWorkers), pbrCompositor(buildCompositor({&pool})), uiContext(*this) {}

GUIGraphics::~GUIGraphics() {
    GUIGraphics::closeUI(); // a derived editor has closed its own part by now
    // The children may still use the context and the pool as they go.
    destroyChildren();
}

void GUIGraphics::onScreenshot(ImageRef<RGBA>, WindowPixelFormat, ImageRef<RGBA>, ImageRef<L16>,
                               ImageRef<RGBA>) {}

void* GUIGraphics::openUI(void* parentWindow, void*, IClient& hostClient, GraphicsBackend backend) {
    // One window at a time: a second one would run unseen.
    GUIGraphics::closeUI(); // a derived editor has closed its own part by now
    const int backendValue = static_cast<int>(backend);
    require(backendValue >= 0 && backendValue <= static_cast<int>(GraphicsBackend::x11));

    setPosition({0, 0, uiWidth, uiHeight});
    setDirtyWhole(UILayer::allLayers);
    if (!platformServesBackend(backend))
        return nullptr;

    // Set before the window's threads start, which may ask the client for a resize at once.
    client = &hostClient;
    nativeWindow = createWindow(WindowUsage::hostChildWindow, parentWindow, listener,
                                currentWidth.load(), currentHeight.load());
    if (!nativeWindow) {
        client = nullptr;
        return nullptr;
    }
    window.store(nativeWindow.get());
    return nativeWindow->systemHandle();
}

void GUIGraphics::closeUI() {
    if (nativeWindow) {
        window.store(nullptr);
        nativeWindow.reset(); // joins the window's threads
    }
    // No thread of the window is left to end them, and a drag left open would keep its parameter
    // deaf to the host.
    endDragAndHover();
    client = nullptr;
}

void GUIGraphics::endDragAndHover() {
    if (UIElement* dragged = uiContext.dragged) {
        dragged->onStopDrag();
        uiContext.dragged = nullptr;
    }
    if (UIElement* hovered = uiContext.hovered) {
        hovered->onMouseExit();
        uiContext.hovered = nullptr;
    }
}

GUISize GUIGraphics::getGUISize() {
    return {currentWidth.load(), currentHeight.load()};
}

GUISize GUIGraphics::getDesiredGUISize() {
    return {desiredWidth.load(), desiredHeight.load()};
}

bool GUIGraphics::isResizeable() {
    return constraints.isResizable();
}

bool GUIGraphics::isResizeableHorizontally() {
    return constraints.isResizableHorizontally();
}

bool GUIGraphics::isResizeableVertically() {
    return constraints.isResizableVertically();
}

GUISize GUIGraphics::getMaxSmallerValidSize(GUISize available) {
    constraints.getMaxSmallerValidSize(&available.width, &available.height);
    return available;
}

GUISize GUIGraphics::getNearestValidSize(GUISize wanted) {
    constraints.getNearestValidSize(&wanted.width, &wanted.height);
    return wanted;
}

bool GUIGraphics::nativeWindowResize(GUISize size) {
    const auto acceptable = [](int side) { return side >= 1 && side <= maxWindowSide; };
    if (!acceptable(size.width) || !acceptable(size.height))
        return false;
    if (size == getGUISize())
        return true;
    IWindow* open = window.load();
    return open && open->requestResize(size.width, size.height, false);
}

bool GUIGraphics::isAspectRatioPreserved() {
    return constraints.isAspectRatioPreserved();
}

GUISize GUIGraphics::getPreservedAspectRatio() {
    return {constraints.defaultWidth, constraints.defaultHeight};
}

bool GUIGraphics::hostKeyboardEvent(bool, int) {
    return false;
}

IProfiler* GUIGraphics::profiler() noexcept {
    return uiContext.profiler();
}

} // namespace varno
