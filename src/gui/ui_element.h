#pragma once

#include "core/allocation.h"
#include "core/mutex.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "window/input.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace varno {

class UIContext;

/// What an element did with a click.
enum class Click : std::int32_t {
    handled,          // and the element takes the keyboard focus
    handledKeepFocus, // the focus stays where it is
    startDrag,        // and a drag of this element begins
    unhandled,        // the click goes on to the elements below
};

/// Which layers a dirty area concerns.
enum class UILayer : std::int32_t {
    guessFromFlags, // the PBR layer for PBR elements, else the raw layer for raw ones
    rawOnly,
    allLayers, // a PBR change is lit, composited and drawn over again in the raw layer too
};

/// The base of everything the editor shows, and of the GUI itself, which is the root of the tree.
/// An element owns its children, knows its rectangle in the UI's pixels, draws into the raw layer
/// (RGBA drawn over the lit picture) and/or into the three PBR maps, animates, and receives the
/// mouse and key events routed through the tree with coordinates local to it.
///
/// The tree is built once, before the window opens. Event routing, animation, drawing and
/// `setPosition` run on the window's threads, which the window keeps from overlapping; an element
/// is drawn by one pool thread at a time. `setDirty` and `setDirtyWhole` may be called from any
/// thread (parameter listeners run on the host's and the audio threads).
class UIElement {
public:
    // Element flags, fixed at construction.
    static constexpr std::uint32_t flagRaw = 1;             // draws in the raw layer (`onDrawRaw`)
    static constexpr std::uint32_t flagPBR = 2;             // draws in the PBR maps (`onDrawPBR`)
    static constexpr std::uint32_t flagAnimated = 4;        // `animate` calls `onAnimate`
    static constexpr std::uint32_t flagDrawAloneRaw = 8;    // shares no parallel raw draw batch
    static constexpr std::uint32_t flagDrawAlonePBR = 0x10; // shares no parallel PBR draw batch

    static constexpr std::size_t idCapacity = 64; // bytes, the terminating zero included

    UIElement(UIContext& context, std::uint32_t flags) noexcept;
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;
    /// Destroys the children after the subclass has cleaned up.
    virtual ~UIElement();

    // Marking areas dirty, from any thread. A `UILayer` out of range stops the program.

    /// The whole of `position`.
    virtual void setDirtyWhole(UILayer layer = UILayer::guessFromFlags) noexcept;
    /// `rect` in local coordinates, not clipped to the element.
    virtual void setDirty(box2i rect, UILayer layer = UILayer::guessFromFlags) noexcept;

    /// Places children or caches after a change of position.
    virtual void reflow() {}

    virtual MouseCursor cursorWhenDragged() { return draggedCursor; }
    virtual void setCursorWhenDragged(MouseCursor cursor) { draggedCursor = cursor; }
    virtual MouseCursor cursorWhenMouseOver() { return hoveredCursor; }
    virtual void setCursorWhenMouseOver(MouseCursor cursor) { hoveredCursor = cursor; }

    /// A local point inside the element.
    virtual bool contains(int x, int y);

    // Event hooks, with local coordinates. The defaults do nothing and handle nothing.
    virtual void onMouseEnter() {}
    virtual void onMouseExit() {}
    virtual Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                               MouseState state);
    virtual bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state);
    virtual void onMouseMove(int x, int y, int dx, int dy, MouseState state);
    virtual void onBeginDrag() {}
    virtual void onStopDrag() {}
    virtual void onMouseDrag(int x, int y, int dx, int dy, MouseState state);
    virtual void onFocusEnter() {}
    virtual void onFocusExit() {}
    virtual bool onKeyDown(Key key);
    virtual bool onKeyUp(Key key);

    /// The images start at the element's visible top-left corner; `dirtyRects` are local to it,
    /// inside the images, and not empty.
    virtual void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects);
    /// The default draws a grey checkerboard of 8-pixel squares.
    virtual void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           std::span<const box2i> dirtyRects);

    /// `dt` since the previous step and `time` since the window opened, in seconds.
    virtual void onAnimate(double dt, double time);
    /// `onAnimate` of this element when it is animated, then of every descendant, hidden or not.
    virtual void animate(double dt, double time);

    /// Takes `child` over and returns it; its visibility follows this element's from now on.
    template <class Element>
    Element& addChild(Owned<Element> child) {
        Element& added = *child;
        addOwnedChild(std::move(child));
        return added;
    }

    /// In the UI's pixels. When it changes, the old and the new area become dirty and `reflow`
    /// runs; an equal box changes nothing.
    void setPosition(box2i p);
    /// The element's own wish; it is shown when its ancestors are too.
    void setVisible(bool v);
    void recomputeVisibilityStatus(bool parentVisible);

    /// Depth first, this element first: the first whose id is `text`, or null.
    UIElement* getElementById(const char* text) noexcept;
    /// Cut to `idCapacity - 1` bytes.
    void setId(std::string_view text) noexcept;
    const char* id() const noexcept { return identifier; }

    /// The children in the order mouse events visit them: higher z first, and among equal z the
    /// one added later first.
    void recomputeZOrderedChildren();

    // Event routing from the root, in UI coordinates. True when an element handled the event.
    bool mouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState state);
    bool mouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY, MouseState state);
    /// Makes the first visible element under the pointer the hovered one, unless something is
    /// being dragged; the dragged element is told of every move. True when an element was found.
    bool mouseMove(int x, int y, int dx, int dy, MouseState state, bool alreadyFound);
    /// Offered to every element, depth first, whatever its visibility.
    bool keyDown(Key key);
    bool keyUp(Key key);

    // Drawing, for the frame: `areas` are in the UI's pixels.

    /// Appends the visible elements, in pre-order, to the list of each layer they draw in.
    void getDrawLists(Vec<UIElement*>& rawList, Vec<UIElement*>& pbrList);
    void renderRaw(ImageRef<RGBA> rawMap, std::span<const box2i> areas);
    void renderPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> areas);

    /// Read only on the window's threads; `setDirty` takes the position under its lock.
    box2i position() const noexcept { return currentPosition; }
    std::uint32_t flags() const noexcept { return elementFlags; }
    int zOrder() const noexcept { return zOrderValue; }
    void setZOrder(int order) noexcept { zOrderValue = order; }
    bool visible() const noexcept { return wantsToBeVisible; }
    /// Shown: its own wish and every ancestor's.
    bool visibilityStatus() const noexcept { return visibleInTree; }
    UIElement* parent() const noexcept { return parentElement; }
    std::span<const Owned<UIElement>> children() const noexcept { return childElements; }
    UIContext& context() const noexcept { return uiContext; }

protected:
    /// Destroys every child now. For a root whose own parts must outlive them.
    void destroyChildren() noexcept;

private:
    void addOwnedChild(Owned<UIElement> child);
    /// `rect` in the UI's pixels, into the list that `layer` chooses.
    void addDirtyRect(box2i rect, UILayer layer) noexcept;
    box2i lockedPosition() noexcept;
    /// The part of `position` inside an image of the given size.
    box2i visiblePosition(int width, int height) const noexcept;
    /// Fills `localRects`; false when nothing of `areas` lies in `clip`.
    bool collectLocalRects(box2i clip, std::span<const box2i> areas);
    /// The focus moves here, as a handled click asks.
    void takeFocus();

    UIElement* parentElement = nullptr;
    box2i currentPosition;
    UncheckedMutex positionLock; // guards writes to `currentPosition` and reads off its threads
    Vec<Owned<UIElement>> childElements; // in insertion order
    const std::uint32_t elementFlags;
    int zOrderValue = 0; // higher is above
    UIContext& uiContext;
    bool wantsToBeVisible = true;
    bool visibleInTree = true;
    Vec<box2i> localRects;            // scratch of the element's own draw
    Vec<UIElement*> zOrderedChildren; // rebuilt at every routed mouse event
    Vec<UIElement*> zSortScratch;     // merge memory of that sort, kept between events
    MouseCursor draggedCursor = MouseCursor::pointer;
    MouseCursor hoveredCursor = MouseCursor::pointer;
    char identifier[idCapacity] = {};
};

} // namespace varno
