/*
 * Answers the editor-wide requests, mostly by passing them to the root, which holds the
 * constraints, the current size, the client, the window and the thread pool. A resize goes through
 * the host first and the window second. The focus and the user pointers are kept in the context
 * itself.
 */
#include "gui/ui_context.h"

#include "gui/gui_graphics.h"

#include <cmath>
#include <cstring>

namespace varno {
namespace {

bool isUserPointerIndex(int index) noexcept {
    return index >= 0 && index < UIContext::numUserPointers;
}

/// Logical pixels at a scale of 1, rounded as floats are: the value itself for any window size.
int toLogicalPixels(int pixels) noexcept {
    const float logical = static_cast<float>(pixels) + 0.5f;
    constexpr float limit = 1073741824.0f; // 2^30, inside the int range
    // Clamped before the cast, because the largest int becomes 2^31 as a float, which no longer
    // fits an int.
    return static_cast<int>(std::fmax(std::fmin(logical, limit), -limit));
}

} // namespace

vec2i UIContext::getDefaultUISizeInPixels() {
    return {root.constraints.defaultWidth, root.constraints.defaultHeight};
}

int UIContext::getDefaultUIWidth() {
    return root.constraints.defaultWidth;
}

int UIContext::getDefaultUIHeight() {
    return root.constraints.defaultHeight;
}

vec2i UIContext::getUISizeInPixelsUser() {
    const box2i p = root.position();
    return {p.width(), p.height()};
}

vec2i UIContext::getUISizeInPixelsLogical() {
    return {root.currentWidth.load(), root.currentHeight.load()};
}

vec2i UIContext::getUISizeInPixelsPhysical() {
    return getUISizeInPixelsLogical();
}

bool UIContext::requestUIResize(int width, int height) {
    root.desiredWidth = width;
    root.desiredHeight = height;
    // Read before the host is asked, so that the desired size can be put back to it after the
    // call. The request stands in `desiredWidth` and `desiredHeight` only while the host decides.
    const int currentWidth = root.currentWidth.load();
    const int currentHeight = root.currentHeight.load();
    if (width == currentWidth && height == currentHeight)
        return true;

    IClient* client = root.client;
    const bool granted = client && client->requestResize(width, height);
    root.desiredWidth = currentWidth;
    root.desiredHeight = currentHeight;
    // A format whose host resizes the view from its side; none of ours is.
    constexpr int hostResizesView = 1;
    if (granted && static_cast<int>(client->getPluginFormat()) == hostResizesView)
        return true;

    // The window is asked whatever the host said: some hosts refuse and resize anyway.
    IWindow* window = root.window.load();
    if (!window || !window->requestResize(width, height, false))
        return false;
    // This host is told once the window has accepted, and its answer becomes the result.
    if (client && client->getPluginFormat() == PluginFormat::flp)
        return client->notifyResized();
    return true;
}

void UIContext::requestUIScreenshot() {
    // A flag, not a count: several requests before it is cleared give one screenshot.
    root.screenshotRequested.exchange(true);
}

void UIContext::getUINearestValidSize(int* width, int* height) {
    int w = toLogicalPixels(*width);
    int h = toLogicalPixels(*height);
    root.constraints.getNearestValidSize(&w, &h);
    *width = toLogicalPixels(w);
    *height = toLogicalPixels(h);
}

bool UIContext::isUIResizable() {
    return root.constraints.isResizable();
}

ThreadPool* UIContext::globalThreadPool() {
    return &root.pool;
}

void UIContext::setUserPointer(int index, void* p) {
    if (isUserPointerIndex(index))
        userPointers[index] = p;
}

void* UIContext::getUserPointer(int index) {
    return isUserPointerIndex(index) ? userPointers[index] : nullptr;
}

UIElement* UIContext::getRootElement() {
    return &root;
}

UIElement* UIContext::getElementById(const char* text) {
    if (!text)
        return nullptr;
    if (std::strcmp(text, "__ROOT__") == 0)
        return &root;
    return root.getElementById(text);
}

void UIContext::setFocused(UIElement* e) {
    UIElement* previous = focused;
    if (e == previous)
        return;
    // Stored before the callbacks run, so that both of them already see the new owner of the
    // focus.
    focused = e;
    if (previous)
        previous->onFocusExit();
    if (e)
        e->onFocusEnter();
}

void UIContext::looseFocus() {
    if (UIElement* previous = focused) {
        // Cleared first, so that a nested call from `onFocusExit` finds no focus and does not
        // notify the element twice.
        focused = nullptr;
        previous->onFocusExit();
    }
}

} // namespace varno
