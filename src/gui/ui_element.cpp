/*
 * Carries input, drawing, animation and visibility through a tree in which each element owns its
 * children. Mouse events pass down in unchanged window coordinates, and an element subtracts its
 * own corner before its handlers see them. Children at or above the element's z order come before
 * it, the others after it. Focus, drag, hover and the dirty lists are shared through the context.
 * Changes only mark areas dirty; the render methods later receive those areas and hand the
 * handlers cropped images.
 */
#include "gui/ui_element.h"

#include "core/fatal.h"
#include "core/tim_sort.h"
#include "gui/ui_context.h"

#include <algorithm>
#include <cstring>

namespace varno {
namespace {

/// An empty position stays as it is.
box2i clipToImage(box2i position, int width, int height) noexcept {
    if (position.empty())
        return position;
    box2i clipped{std::max(position.x1, 0), std::max(position.y1, 0), std::min(position.x2, width),
                  std::min(position.y2, height)};
    // An area wholly outside would turn inside out: 900 to 1000 in a width of 800 becomes 900 to
    // 800, and is raised to an empty 900 to 900.
    clipped.x2 = std::max(clipped.x1, clipped.x2);
    clipped.y2 = std::max(clipped.y1, clipped.y2);
    return clipped;
}

} // namespace

UIElement::UIElement(UIContext& context, std::uint32_t flags) noexcept
    : elementFlags(flags), uiContext(context) {
    // Created now, so that the first `setDirty` from a parameter listener does not allocate.
    positionLock.lazyThreadSafeInitialization();
}

UIElement::~UIElement() {
    destroyChildren();
}

// `zOrderedChildren` keeps plain pointers to the destroyed children until its next rebuild, so it
// must not be read before that.
void UIElement::destroyChildren() noexcept {
    childElements.clear();
}

void UIElement::addOwnedChild(Owned<UIElement> child) {
    child->parentElement = this;
    // Taken before the move, which leaves `child` empty. The parent must be linked and the child
    // stored before it takes over the tree's visibility.
    UIElement& added = *child;
    childElements.pushBack(std::move(child));
    added.recomputeVisibilityStatus(visibleInTree);
}

box2i UIElement::lockedPosition() noexcept {
    // The copy is made under the lock so that a caller on another thread does not see a
    // half-written rectangle.
    const ScopedLock held(positionLock);
    return currentPosition;
}

void UIElement::addDirtyRect(box2i rect, UILayer layer) noexcept {
    switch (layer) {
    case UILayer::guessFromFlags:
        // PBR wins when both flags are set; with neither flag, nothing is marked.
        if (elementFlags & flagPBR)
            uiContext.dirtyListPBR.addRect(rect);
        else if (elementFlags & flagRaw)
            uiContext.dirtyListRaw.addRect(rect);
        return;
    case UILayer::rawOnly:
        uiContext.dirtyListRaw.addRect(rect);
        return;
    case UILayer::allLayers:
        // A PBR-dirty area is also composited and drawn over again in the raw layer.
        uiContext.dirtyListPBR.addRect(rect);
        return;
    }
    fatal();
}

void UIElement::setDirtyWhole(UILayer layer) noexcept {
    addDirtyRect(lockedPosition(), layer);
}

void UIElement::setDirty(box2i rect, UILayer layer) noexcept {
    const box2i p = lockedPosition();
    // `rect` is relative to the element: a left edge of 5 in an element at 100 is marked at 105.
    addDirtyRect(rect.translate(p.x1, p.y1), layer);
}

bool UIElement::contains(int x, int y) {
    // As unsigned, so that negative coordinates fail too.
    return static_cast<unsigned>(x) < static_cast<unsigned>(currentPosition.width()) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(currentPosition.height());
}

Click UIElement::onMouseClick(int, int, MouseButton, bool, MouseState) {
    return Click::unhandled;
}

bool UIElement::onMouseWheel(int, int, int, int, MouseState) {
    return false;
}

void UIElement::onMouseMove(int, int, int, int, MouseState) {}

void UIElement::onMouseDrag(int, int, int, int, MouseState) {}

bool UIElement::onKeyDown(Key) {
    return false;
}

bool UIElement::onKeyUp(Key) {
    return false;
}

void UIElement::onDrawRaw(ImageRef<RGBA>, std::span<const box2i>) {}

void UIElement::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                          std::span<const box2i> dirtyRects) {
    constexpr std::uint8_t light = 150;
    constexpr std::uint8_t dark = 100;
    constexpr L16 flatDepth{15000};
    constexpr RGBA plainMaterial{128, 25, 128, 255};
    for (const box2i& rect : dirtyRects)
        for (int y = rect.y1; y < rect.y2; ++y) {
            RGBA* diffuseRow = diffuse.scanline(y);
            L16* depthRow = depth.scanline(y);
            RGBA* materialRow = material.scanline(y);
            for (int x = rect.x1; x < rect.x2; ++x) {
                // Bit 3 of x and y flips every 8 pixels, giving a checkerboard: (8, 0) is dark,
                // (8, 8) is light again.
                const std::uint8_t g = ((x ^ y) & 8) ? dark : light;
                diffuseRow[x] = {g, g, g, 0};
                depthRow[x] = flatDepth;
                materialRow[x] = plainMaterial;
            }
        }
}

void UIElement::onAnimate(double, double) {}

void UIElement::animate(double dt, double time) {
    if (elementFlags & flagAnimated)
        onAnimate(dt, time);
    // Children are visited even when this element is not animated itself.
    for (const Owned<UIElement>& child : childElements)
        child->animate(dt, time);
}

void UIElement::setPosition(box2i p) {
    if (p == currentPosition)
        return;
    // The old area is marked before the move and the new one after it, so that both the uncovered
    // and the covered pixels are drawn again. `reflow` comes last because it must work from the
    // new position.
    setDirtyWhole(UILayer::guessFromFlags);
    {
        const ScopedLock held(positionLock);
        currentPosition = p;
    }
    setDirtyWhole(UILayer::guessFromFlags);
    reflow();
}

void UIElement::setVisible(bool v) {
    if (v == wantsToBeVisible)
        return;
    wantsToBeVisible = v;
    recomputeVisibilityStatus(parentElement ? parentElement->visibleInTree : true);
}

void UIElement::recomputeVisibilityStatus(bool parentVisible) {
    // The wish and the result are kept apart: showing a child of a hidden parent changes only the
    // wish, and the child appears once the parent does. If the result is unchanged, the children
    // need no visit.
    const bool status = parentVisible && wantsToBeVisible;
    if (status == visibleInTree)
        return;
    visibleInTree = status;
    setDirtyWhole(UILayer::guessFromFlags);
    for (const Owned<UIElement>& child : childElements)
        child->recomputeVisibilityStatus(status);
}

// Depth first, the element before its children, so the first match wins among duplicate ids.
// `text` must not be null.
UIElement* UIElement::getElementById(const char* text) noexcept {
    if (std::strcmp(identifier, text) == 0)
        return this;
    for (const Owned<UIElement>& child : childElements)
        if (UIElement* found = child->getElementById(text))
            return found;
    return nullptr;
}

void UIElement::setId(std::string_view text) noexcept {
    // One byte is kept for the terminator. A longer id is cut, and a search must then use the cut
    // form.
    const std::size_t length = std::min(text.size(), idCapacity - 1);
    std::memcpy(identifier, text.data(), length);
    identifier[length] = 0;
}

void UIElement::recomputeZOrderedChildren() {
    zOrderedChildren.clear();
    // Filled from last to first; the sort is stable, so among equals the child added later comes
    // first. Children A, B and C with z orders 1, 0 and 0 end up as A, C, B.
    for (std::size_t i = childElements.size(); i-- > 0;)
        zOrderedChildren.pushBack(childElements[i].get());
    timSort<UIElement*>(zOrderedChildren, zSortScratch, [](UIElement* a, UIElement* b) {
        return (a->zOrderValue < b->zOrderValue) - (a->zOrderValue > b->zOrderValue); // descending
    });
}

void UIElement::takeFocus() {
    UIElement* previous = uiContext.focused;
    if (previous == this)
        return;
    uiContext.focused = this;
    if (previous)
        previous->onFocusExit();
    onFocusEnter();
}

bool UIElement::mouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState state) {
    // Rebuilt for each event, so changes of z order or children need no notice. With an own z
    // order of 0 and children at 2, 0 and -1, the order asked is 2, 0, this element, -1.
    recomputeZOrderedChildren();
    for (UIElement* child : zOrderedChildren)
        if (child->zOrderValue >= zOrderValue &&
            child->mouseClick(x, y, button, isDoubleClick, state))
            return true;

    const int localX = x - currentPosition.x1;
    const int localY = y - currentPosition.y1;
    if (visibleInTree && contains(localX, localY)) {
        switch (onMouseClick(localX, localY, button, isDoubleClick, state)) {
        case Click::handled:
            takeFocus();
            return true;
        case Click::handledKeepFocus:
            return true;
        case Click::startDrag: {
            UIContext& c = uiContext;
            // A running drag ends before the new one starts, even if this element held it. Hover
            // moves here next, so the handlers run in the order stop, exit, enter, begin, and the
            // focus changes last.
            if (c.dragged) {
                c.dragged->onStopDrag();
                c.dragged = nullptr;
            }
            if (c.hovered != this) {
                if (c.hovered)
                    c.hovered->onMouseExit();
                c.hovered = this;
                onMouseEnter();
            }
            c.dragged = this;
            onBeginDrag();
            takeFocus();
            return true;
        }
        case Click::unhandled:
            // Neither are the children below this element offered the click.
            return false;
        }
        fatal();
    }

    for (UIElement* child : zOrderedChildren)
        if (child->zOrderValue < zOrderValue &&
            child->mouseClick(x, y, button, isDoubleClick, state))
            return true;
    return false;
}

bool UIElement::mouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state) {
    recomputeZOrderedChildren();
    for (UIElement* child : zOrderedChildren)
        if (child->zOrderValue >= zOrderValue &&
            child->mouseWheel(x, y, wheelDeltaX, wheelDeltaY, state))
            return true;

    const int localX = x - currentPosition.x1;
    const int localY = y - currentPosition.y1;
    // Unlike a click, a wheel event refused here still goes on to the children below, and the
    // focus stays where it is.
    if (visibleInTree && contains(localX, localY) &&
        onMouseWheel(localX, localY, wheelDeltaX, wheelDeltaY, state))
        return true;

    for (UIElement* child : zOrderedChildren)
        if (child->zOrderValue < zOrderValue &&
            child->mouseWheel(x, y, wheelDeltaX, wheelDeltaY, state))
            return true;
    return false;
}

// Visits the whole subtree without an early return, because the dragged element may be anywhere in
// it. `found` travels along so that only the first element under the pointer is hovered. During a
// drag it stays as it was passed in, unless a handler ends the drag.
bool UIElement::mouseMove(int x, int y, int dx, int dy, MouseState state, bool alreadyFound) {
    bool found = alreadyFound;
    recomputeZOrderedChildren();
    for (UIElement* child : zOrderedChildren)
        if (child->zOrderValue >= zOrderValue && child->mouseMove(x, y, dx, dy, state, found))
            found = true;

    const int localX = x - currentPosition.x1;
    const int localY = y - currentPosition.y1;
    UIContext& c = uiContext;
    // Sent without a bounds test, so a drag continues outside the element and local coordinates
    // may be negative: -10 for a pointer at 90 and an edge at 100.
    if (c.dragged == this)
        onMouseDrag(localX, localY, dx, dy, state);
    if (!c.dragged && visibleInTree && contains(localX, localY) && !found) {
        if (c.hovered != this) {
            if (c.hovered)
                c.hovered->onMouseExit();
            c.hovered = this;
            onMouseEnter();
        }
        onMouseMove(localX, localY, dx, dy, state);
        found = true;
    }

    for (UIElement* child : zOrderedChildren)
        if (child->zOrderValue < zOrderValue && child->mouseMove(x, y, dx, dy, state, found))
            found = true;
    return found;
}

// Goes by the order in which children were added, not by z order, and checks neither visibility
// nor focus. The first element to accept the key ends the search.
bool UIElement::keyDown(Key key) {
    if (onKeyDown(key))
        return true;
    for (const Owned<UIElement>& child : childElements)
        if (child->keyDown(key))
            return true;
    return false;
}

bool UIElement::keyUp(Key key) {
    if (onKeyUp(key))
        return true;
    for (const Owned<UIElement>& child : childElements)
        if (child->keyUp(key))
            return true;
    return false;
}

void UIElement::getDrawLists(Vec<UIElement*>& rawList, Vec<UIElement*>& pbrList) {
    // A hidden element ends the walk for its whole subtree. The lists are appended to, so the
    // caller must start with them empty.
    if (!visibleInTree)
        return;
    if (elementFlags & flagRaw)
        rawList.pushBack(this);
    if (elementFlags & flagPBR)
        pbrList.pushBack(this);
    for (const Owned<UIElement>& child : childElements)
        child->getDrawLists(rawList, pbrList);
}

box2i UIElement::visiblePosition(int width, int height) const noexcept {
    return clipToImage(currentPosition, width, height);
}

bool UIElement::collectLocalRects(box2i clip, std::span<const box2i> areas) {
    localRects.clear();
    for (const box2i& area : areas) {
        // With a clip from 100 to 200, an area from 80 to 120 is cut to 100 to 120 and stored as 0
        // to 20. `localRects` is reused, so its contents last until the next call.
        const box2i inside = area.intersection(clip);
        if (!inside.empty())
            localRects.pushBack(inside.translate(-clip.x1, -clip.y1));
    }
    return !localRects.empty();
}

void UIElement::renderRaw(ImageRef<RGBA> rawMap, std::span<const box2i> areas) {
    const box2i clip = visiblePosition(rawMap.width, rawMap.height);
    if (clip.empty() || !collectLocalRects(clip, areas))
        return;
    onDrawRaw(rawMap.crop(clip), localRects);
}

void UIElement::renderPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                          std::span<const box2i> areas) {
    // The clip comes from the diffuse map and crops all three, so depth and material must be at
    // least as large.
    const box2i clip = visiblePosition(diffuse.width, diffuse.height);
    if (clip.empty() || !collectLocalRects(clip, areas))
        return;
    onDrawPBR(diffuse.crop(clip), depth.crop(clip), material.crop(clip), localRects);
}

} // namespace varno
