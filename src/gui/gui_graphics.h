#pragma once

#include "client/graphics.h"
#include "core/allocation.h"
#include "core/thread_pool.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "graphics/mipmap.h"
#include "graphics/owned_image.h"
#include "gui/compositor/pbr_compositor.h"
#include "gui/size_constraints.h"
#include "gui/ui_context.h"
#include "gui/ui_element.h"
#include "window/window.h"

#include <atomic>
#include <cstdint>

namespace varno {

/// The top of an editor: the root of its element tree and what a host binding opens, sizes and
/// closes through `IGraphics`. It owns the context, the native window while one is open, the
/// thread pool that draws and lights, the compositor, the PBR maps and every buffer a frame goes
/// through.
///
/// A frame: the elements' dirty areas become disjoint lists of pixels to draw again; PBR elements
/// draw into the diffuse, depth and material maps in parallel batches of elements that do not
/// overlap; the mipmaps are regenerated where they changed; the compositor lights the changed
/// areas (grown by the update margin, since light reaches around) in 64 x 64 tiles; raw elements
/// draw over the lit picture; the result is put in the window's byte order and copied into the
/// window's buffer, with the UI centred in it and opaque black around.
///
/// The host calls `IGraphics` on its main thread; the window's threads call the listener. Closing
/// joins those threads, so no frame or event runs after `closeUI` returns.
class GUIGraphics : public UIElement, public IGraphics {
public:
    /// `maxWorkers` limits the pool, which otherwise has one worker per processor; the picture
    /// does not depend on it.
    GUIGraphics(SizeConstraints constraints, std::uint32_t flags, int maxWorkers = 3);
    /// Closes the window, then destroys the children, then the rest. A subclass whose children
    /// use its own members calls `closeUI` and `destroyChildren` in its destructor first.
    ~GUIGraphics() override;

    /// Called by a frame after `requestUIScreenshot`, with the frame's finished picture (in the
    /// window's byte order) and the three PBR maps.
    virtual void onScreenshot(ImageRef<RGBA> rendered, WindowPixelFormat format,
                              ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material);

    /// Closes the window that is open first. A backend that this platform does not serve, or a
    /// window system that cannot make the window, leaves the GUI closed and gives null; a value
    /// beyond the known backends stops the program.
    void* openUI(void* parentWindow, void* controlInfo, IClient& client,
                 GraphicsBackend backend) override;
    /// Also ends a drag and the hover that the closed window leaves behind.
    void closeUI() override;

    GUISize getGUISize() override;
    GUISize getDesiredGUISize() override;
    bool isResizeable() override;
    bool isResizeableHorizontally() override;
    bool isResizeableVertically() override;
    GUISize getMaxSmallerValidSize(GUISize available) override;
    GUISize getNearestValidSize(GUISize wanted) override;
    /// False for a side outside 1 to `maxWindowSide`, and without a window.
    bool nativeWindowResize(GUISize size) override;
    bool isAspectRatioPreserved() override;
    GUISize getPreservedAspectRatio() override;
    /// Keys come from our own window only.
    bool hostKeyboardEvent(bool isDown, int key) override;

    /// How far around a PBR change the lighting is computed again, in pixels. Default 20.
    void setUpdateMargin(int margin) noexcept { updateMargin = margin; }

    /// What the window calls back; also drives frames without a window.
    IWindowListener& windowListener() noexcept { return listener; }
    PBRCompositor& compositor() noexcept { return *pbrCompositor; }
    ThreadPool& threadPool() noexcept { return pool; }
    const SizeConstraints& sizeConstraints() const noexcept { return constraints; }
    /// Null: no profiler is installed.
    IProfiler* profiler() noexcept;

    /// The largest window side accepted from a host, in pixels.
    static constexpr int maxWindowSide = 32767;

private:
    friend class UIContext;

    class WindowListener final : public IWindowListener {
    public:
        explicit WindowListener(GUIGraphics& served) noexcept : gui(served) {}

        bool onMouseClick(int x, int y, MouseButton button, bool isDoubleClick,
                          MouseState state) override;
        bool onMouseRelease(int x, int y, MouseButton button, MouseState state) override;
        bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                          MouseState state) override;
        void onMouseMove(int x, int y, int dx, int dy, MouseState state) override;
        bool onKeyDown(Key key) override;
        bool onKeyUp(Key key) override;
        void onDraw(WindowPixelFormat format) override;
        ImageRef<RGBA> onResized(int width, int height) override;
        void recomputeDirtyAreas() override;
        box2i getDirtyRectangle() override;
        void onMouseCaptureCancelled() override;
        void onMouseExitedWindow() override;
        void onAnimate(double dt, double time) override;
        MouseCursor getMouseCursor() override;

    private:
        GUIGraphics& gui;
    };

    // The frame pipeline, on the window's threads.
    void recomputeDrawLists();
    void doDraw(WindowPixelFormat format);
    void recomputeDirtyAreas();
    void recomputePurelyDerivedRectangles();
    ImageRef<RGBA> doResize(int width, int height);
    void redrawElementsRaw();
    void redrawElementsPBR();
    void compositeGUI(ImageRef<RGBA> target);
    void regenerateMipmaps();
    void copyCompositedToRendered();
    void reorderComponents(WindowPixelFormat format);
    void resizeContent(WindowPixelFormat format);
    /// Draws `list` in batches that run in parallel: elements of one batch never overlap, and
    /// those with `aloneFlag` form a batch of their own.
    void drawInBatches(const Vec<UIElement*>& list, std::uint32_t aloneFlag,
                       FunctionRef<void(UIElement&)> draw);
    ImageRef<RGBA> windowImage() noexcept;
    /// The drag and the hover end, as when the pointer leaves for good.
    void endDragAndHover();

    // Lists of the frame's rectangles, in the UI's pixels except for the last two (window pixels).
    Vec<box2i> rectsRaw;  // raw dirty areas, clipped and disjoint
    Vec<box2i> rectsPBR;  // PBR dirty areas, clipped and disjoint
    Vec<box2i> rectsTemp; // work list
    Vec<box2i> mipAreasDiffuse;
    Vec<box2i> mipAreasDepth;
    Vec<box2i> rectsPBRGrown; // `rectsPBR` grown by the margin; overlapping
    Vec<box2i> rectsToComposite;
    Vec<box2i> compositeTiles;
    Vec<box2i> rectsUnion;     // `rectsPBRGrown` and `rectsRaw`; overlapping
    Vec<box2i> rectsToCopy;    // disjoint form of `rectsUnion`
    Vec<box2i> rectsToDisplay; // `rectsUnion` in the window; overlapping
    Vec<box2i> rectsToDisplayDisjoint;
    Vec<UIElement*> drawListRaw; // by z-order, the tree's pre-order among equals
    Vec<UIElement*> drawListPBR;
    Vec<UIElement*> sortScratch;

    SizeConstraints constraints;
    IClient* client = nullptr; // while open
    // Sides in pixels. Host threads read them, so each one is read and written whole.
    std::atomic<int> currentWidth; // the window's
    std::atomic<int> currentHeight;
    std::atomic<int> desiredWidth; // what a resize request asks for while it runs, else current
    std::atomic<int> desiredHeight;
    int uiWidth; // the largest allowed size inside the window
    int uiHeight;
    box2i uiArea; // where the UI's visible part lies in the window
    int updateMargin = 20;
    bool clearWindowBorders = false;     // the next paint fills the window's buffer first
    bool reportWholeWindowDirty = false; // the window must paint all of itself
    std::atomic<bool> screenshotRequested = false;

    Vec<RGBA, 16> windowBuffer;        // the window's size, and a spare row
    OwnedImage<RGBA> compositedBuffer; // the lit picture
    OwnedImage<RGBA> renderedBuffer;   // lit picture and raw layer, in the window's byte order
    WindowListener listener{*this};
    Mipmap<RGBA> diffuseMap;  // colour, and the emissive amount in alpha; 6 levels
    Mipmap<L16> depthMap;     // 5 levels; level 0 has a border of one pixel, two on the right
    Mipmap<RGBA> materialMap; // roughness, metalness, specular; 1 level
    ThreadPool pool;
    Owned<PBRCompositor> pbrCompositor; // on `pool`, so it goes first
    Owned<IWindow> nativeWindow;
    std::atomic<IWindow*> window = nullptr; // `nativeWindow`, as the window's own threads see it
    UIContext uiContext;                    // goes before everything else but after the children
};

} // namespace varno
