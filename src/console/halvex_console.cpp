#include "console/halvex_console.h"

#include "gui/ui_context.h"

namespace halvex {
namespace {

constexpr int gridColumns = 32;
constexpr int gridRows = 20;
constexpr double updatesAfterClosing = 1.0; // seconds the OS still runs once the console closed

TM_Options elementOptions() noexcept {
    TM_Options o;
    o.blendMode = 1; // the buffer is the console's alone: copy
    o.halign = 1;
    o.valign = 1;
    o.partialUpdates = true;
    o.blinkTimeMs = 1000;
    o.crtEmulation = true;
    o.vignetting = true;
    o.vignettingRadius = 1.05f;
    o.vignettingOpacity = 0.35f;
    o.vignettingColor = {0, 0, 20, 255};
    return o;
}

bool handlesKey(varno::Key key) noexcept {
    using varno::Key;
    return key == Key::upArrow || key == Key::downArrow || key == Key::leftArrow ||
           key == Key::rightArrow || key == Key::enter || key == Key::escape;
}

} // namespace

UIHalvexConsole::UIHalvexConsole(varno::UIContext& context, varno::Client& client,
                                 int bootLogoIndex, int menuLogoIndex)
    : UIBufferedElementRaw(context, flagRaw | flagAnimated) {
    // The console redraws only what changed, so the buffers keep the previous picture.
    doNotClearBuffers();
    console.size(gridColumns, gridRows);
    console.options(elementOptions());
    mutex.lazyThreadSafeInitialization();
    logic = varno::mallocNew<HalvexOSLogic>(&context, client, *this, &nameOverride, &paletteIndex,
                                            screens, bootLogoIndex, menuLogoIndex);
    logic->firstDraw(console);
}

UIHalvexConsole::~UIHalvexConsole() = default;

bool UIHalvexConsole::isOpen() noexcept {
    const varno::ScopedLock held(mutex);
    return logic->focused;
}

UIHalvexConsole::CellPosition UIHalvexConsole::cellAt(int x, int y) const noexcept {
    // The console lays the grid out in its output, which is this element's buffer.
    const int scale = console.layoutScale();
    if (scale < 0)
        return {};
    const int dx = x - console.layoutOffsetX();
    const int dy = y - console.layoutOffsetY();
    if (dx < 0 || dy < 0)
        return {};
    const int column = dx / (scale * TM_Console::glyphPixels);
    const int row = dy / (scale * TM_Console::glyphPixels);
    if (column >= console.columns() || row >= console.rows())
        return {};
    return {column, row};
}

bool UIHalvexConsole::updateDirtyRect() {
    const varno::ScopedLock held(mutex);
    updateRect = console.getUpdateRect();
    return !updateRect.empty();
}

bool UIHalvexConsole::updateLogicStuff() {
    if (updateDirtyRect()) {
        const varno::box2i own{0, 0, position().width(), position().height()};
        const varno::box2i changed{updateRect.x1, updateRect.y1, updateRect.x2, updateRect.y2};
        if (const varno::box2i dirty = changed.intersection(own); !dirty.empty())
            setDirty(dirty);
    }
    return logic->leaveRequested;
}

void UIHalvexConsole::dropFocus() {
    if (context().focused == this)
        context().looseFocus();
}

void UIHalvexConsole::showOrHide(bool show) {
    if (std::isnan(uiScale))
        return;
    if (const varno::UIElement* editor = parent())
        setPosition({0, 0, editor->position().width(), editor->position().height()});
    setVisible(show);
}

void UIHalvexConsole::onAnimate(double dt, double) {
    const varno::ScopedLock held(mutex);
    if (logic->focused) {
        unfocusedTime = 0;
        logic->update(console, dt, mouse.column, mouse.row);
        updateLogicStuff();
        return;
    }
    // Hidden, the OS runs on a moment longer, unseen; the next opening redraws everything.
    unfocusedTime += dt;
    if (unfocusedTime < updatesAfterClosing)
        logic->update(console, dt, mouse.column, mouse.row);
}

void UIHalvexConsole::onFocusEnter() {
    const varno::ScopedLock held(mutex);
    logic->leaveRequested = false;
    logic->focused = true;
    showOrHide(true);
}

void UIHalvexConsole::onFocusExit() {
    const varno::ScopedLock held(mutex);
    logic->focused = false;
    showOrHide(false);
}

bool UIHalvexConsole::onKeyDown(varno::Key key) {
    // Keys are offered to every element, shown or not: a closed console must let them pass.
    if (!handlesKey(key) || context().focused != this)
        return false;
    const varno::ScopedLock held(mutex);
    logic->keypress(console, key, mouse.column, mouse.row);
    if (updateLogicStuff())
        dropFocus();
    return true;
}

varno::Click UIHalvexConsole::onMouseClick(int x, int y, varno::MouseButton, bool,
                                           varno::MouseState) {
    const varno::ScopedLock held(mutex);
    const CellPosition cell = cellAt(x, y);
    if (cell.column < 0) {
        context().looseFocus();
        return varno::Click::handledKeepFocus;
    }
    mouse = cell;
    logic->click(console, cell.column, cell.row);
    if (updateLogicStuff() && context().focused == this) {
        dropFocus();
        return varno::Click::handledKeepFocus;
    }
    return varno::Click::handled;
}

void UIHalvexConsole::onMouseMove(int x, int y, int, int, varno::MouseState) {
    const varno::ScopedLock held(mutex);
    const CellPosition cell = cellAt(x, y);
    if (cell.column < 0) {
        if (mouse.column != -1) {
            mouse = {};
            logic->mouseExit(console);
            updateLogicStuff();
        }
        return;
    }
    if (cell.column == mouse.column && cell.row == mouse.row)
        return;
    mouse = cell;
    logic->mouseMove(console, cell.column, cell.row);
    updateLogicStuff();
}

bool UIHalvexConsole::onMouseWheel(int, int, int, int wheelDeltaY, varno::MouseState) {
    const varno::ScopedLock held(mutex);
    logic->mouseWheel(console, wheelDeltaY, mouse.column, mouse.row);
    updateLogicStuff();
    return true;
}

void UIHalvexConsole::onDrawBufferedRaw(varno::ImageRef<varno::RGBA> colour,
                                        varno::ImageRef<varno::L8> opacity) {
    const varno::ScopedLock held(mutex);
    console.setOutputBuffer(colour.pixels, colour.width, colour.height, colour.pitch);
    if (!updateDirtyRect())
        return;
    console.render();
    // The console writes colours only; the raw layer blends them by this mask.
    for (int y = updateRect.y1; y < updateRect.y2; ++y) {
        const varno::RGBA* from = colour.scanline(y);
        varno::L8* to = opacity.scanline(y);
        for (int x = updateRect.x1; x < updateRect.x2; ++x)
            to[x].l = from[x].a;
    }
    updateRect = {};
}

} // namespace halvex
