#pragma once

#include "core/profiler.h"
#include "core/thread_pool.h"
#include "graphics/box.h"
#include "gui/dirty_rect_list.h"
#include "gui/image_resizer.h"

#include <cstddef>

namespace varno {

class GUIGraphics;
class UIElement;

/// What the console and its apps may ask of the editor: sizes, resizing, the focus and a few
/// shared services. Called on the window's threads.
class IUIContext {
public:
    virtual ~IUIContext() = default;

    virtual float getUIScale() = 0;
    virtual float getUserScale() = 0;
    virtual vec2i getDefaultUISizeInPixels() = 0;
    virtual int getDefaultUIWidth() = 0;
    virtual int getDefaultUIHeight() = 0;
    /// The UI's own size.
    virtual vec2i getUISizeInPixelsUser() = 0;
    /// The window's size, which may be larger than the UI's.
    virtual vec2i getUISizeInPixelsLogical() = 0;
    virtual vec2i getUISizeInPixelsPhysical() = 0;
    /// Asks the host, then the window, for a new size. True when the window took it.
    virtual bool requestUIResize(int width, int height) = 0;
    /// The next frame hands its pictures to the GUI's `onScreenshot`.
    virtual void requestUIScreenshot() = 0;
    virtual void getUINearestValidSize(int* width, int* height) = 0;
    virtual bool isUIResizable() = 0;
    virtual ImageResizer* globalImageResizer() = 0;
    virtual ThreadPool* globalThreadPool() = 0;
    /// Always null: this editor installs no profiler.
    virtual IProfiler* profiler() = 0;
    /// `index` lies in 0 to `numUserPointers` - 1; others set nothing and get null.
    virtual void setUserPointer(int index, void* p) = 0;
    virtual void* getUserPointer(int index) = 0;
    virtual UIElement* getRootElement() = 0;
    /// Null for null; the root for "__ROOT__".
    virtual UIElement* getElementById(const char* text) = 0;
    virtual void setFocused(UIElement* e) = 0;
    virtual void looseFocus() = 0;
};

/// The state that the whole element tree of one editor shares: who has the focus, who is dragged
/// and who is under the pointer, the two lists of dirty areas, and the root. The GUI builds it
/// first and destroys it after every element.
///
/// `focused`, `dragged` and `hovered` change on the window's threads only, which the window keeps
/// from overlapping; the dirty lists take any thread.
class UIContext final : public IUIContext {
public:
    static constexpr int numUserPointers = 16;

    explicit UIContext(GUIGraphics& gui) noexcept : root(gui) {}
    UIContext(const UIContext&) = delete;
    UIContext& operator=(const UIContext&) = delete;

    float getUIScale() override { return 1.0f; }
    float getUserScale() override { return 1.0f; }
    vec2i getDefaultUISizeInPixels() override;
    int getDefaultUIWidth() override;
    int getDefaultUIHeight() override;
    vec2i getUISizeInPixelsUser() override;
    vec2i getUISizeInPixelsLogical() override;
    vec2i getUISizeInPixelsPhysical() override;
    bool requestUIResize(int width, int height) override;
    void requestUIScreenshot() override;
    void getUINearestValidSize(int* width, int* height) override;
    bool isUIResizable() override;
    ImageResizer* globalImageResizer() override { return &imageResizer; }
    ThreadPool* globalThreadPool() override;
    IProfiler* profiler() override { return profilerObject; }
    void setUserPointer(int index, void* p) override;
    void* getUserPointer(int index) override;
    UIElement* getRootElement() override;
    UIElement* getElementById(const char* text) override;
    void setFocused(UIElement* e) override;
    void looseFocus() override;

    UIElement* focused = nullptr;
    UIElement* dragged = nullptr;
    UIElement* hovered = nullptr;
    DirtyRectList dirtyListPBR; // the PBR maps, and so every layer, must be drawn again there
    DirtyRectList dirtyListRaw; // only the raw layer must be drawn again there

private:
    GUIGraphics& root;
    ImageResizer imageResizer;
    void* userPointers[numUserPointers] = {};
    IProfiler* profilerObject = nullptr;
};

} // namespace varno
