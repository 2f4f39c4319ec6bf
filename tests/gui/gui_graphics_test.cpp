/*
 * Drives GUIGraphics through its public calls and its window listener, against fake windows and a
 * fake client that record what they are asked. The fake window state is shared by all tests, so
 * the fixture resets it before a test opens anything. Opening goes through the chosen backend to a
 * fake window, whose recorded parent, size and counters show what arrived. The later tests pin
 * down teardown: closing ends a drag and a hover, and child elements are destroyed while the
 * context still works.
 */
#include "gui/gui_graphics.h"

#include "fake_client.h"
#include "fake_window.h"
#include "probe.h"
#include "scene.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

using Log = std::vector<std::string>;

class Editor : public testing::Test {
protected:
    // Members are initialised before this body runs, so `gui` already exists here; what matters is
    // that the reset precedes any opening.
    Editor() { test::resetFakeWindows(); }

    std::vector<box2i> drainPBR() {
        Vec<box2i> pulled;
        gui->context().dirtyListPBR.pullAllRectangles(pulled);
        return {pulled.begin(), pulled.end()};
    }

    void* open(GraphicsBackend backend = GraphicsBackend::x11) {
        return gui->openUI(&parent, nullptr, client, backend);
    }

    int parent = 0;
    test::FakeClient client;
    // Declared after `client` and so destroyed before it: the client is still alive while the
    // editor closes.
    Owned<GUIGraphics> gui =
        mallocNew<GUIGraphics>(test::editorConstraints(), UIElement::flagPBR, 1);
};

TEST_F(Editor, AnswersSizeQuestionsFromItsConstraintsBeforeOpening) {
    EXPECT_EQ(gui->getGUISize(), (GUISize{626, 487}));
    EXPECT_EQ(gui->getDesiredGUISize(), (GUISize{626, 487}));
    EXPECT_EQ(gui->getPreservedAspectRatio(), (GUISize{626, 487}));
    EXPECT_TRUE(gui->isResizeable());
    EXPECT_TRUE(gui->isResizeableHorizontally());
    EXPECT_TRUE(gui->isResizeableVertically());
    EXPECT_TRUE(gui->isAspectRatioPreserved());
    EXPECT_EQ(gui->getMaxSmallerValidSize({700, 500}), (GUISize{626, 487}));
    EXPECT_EQ(gui->getNearestValidSize({700, 500}), (GUISize{704, 548}));
    EXPECT_FALSE(gui->hostKeyboardEvent(true, 'a'));
}

TEST_F(Editor, NativeResizeNeedsAWindowAndASaneSize) {
    EXPECT_TRUE(gui->nativeWindowResize({626, 487})) << "the current size needs no window";
    EXPECT_FALSE(gui->nativeWindowResize({704, 548}));

    open();
    // Each side must lie in 1 to 32767. These sizes are refused before the window is asked, as the
    // empty request list shows.
    for (const GUISize bad : {GUISize{0, 487}, GUISize{626, 0}, GUISize{-5, 300},
                              GUISize{32768, 487}, GUISize{626, 40000}})
        EXPECT_FALSE(gui->nativeWindowResize(bad)) << bad.width << " x " << bad.height;
    EXPECT_TRUE(test::fakeWindows().resizeRequests.empty());

    EXPECT_TRUE(gui->nativeWindowResize({32767, 548}));
    // A refusal by the window is passed on to the caller, though the request itself did reach the
    // window.
    test::fakeWindows().resizeAnswer = false;
    EXPECT_FALSE(gui->nativeWindowResize({704, 548}));
    EXPECT_EQ(test::fakeWindows().resizeRequests, (std::vector<vec2i>{{32767, 548}, {704, 548}}));
}

TEST_F(Editor, BackendsWithoutAWindowHereLeaveTheEditorClosed) {
    EXPECT_EQ(open(static_cast<GraphicsBackend>(2)), nullptr);
    EXPECT_EQ(open(GraphicsBackend::win32), nullptr);
    EXPECT_EQ(test::fakeWindows().created, 0);
    EXPECT_FALSE(gui->context().requestUIResize(704, 548)) << "no client is kept either";
    EXPECT_TRUE(client.log.empty());
    gui->closeUI();
}

TEST_F(Editor, AWindowSystemThatCannotMakeTheWindowLeavesItClosed) {
    test::fakeWindows().refuse = true;
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(gui->nativeWindowResize({704, 548}));
    EXPECT_FALSE(gui->context().requestUIResize(704, 548));
    EXPECT_TRUE(client.log.empty());
}

TEST_F(Editor, OpensAChildWindowOfItsSizeAndMarksEverythingDirty) {
    EXPECT_NE(open(GraphicsBackend::autodetect), nullptr);
    EXPECT_EQ(test::fakeWindows().lastParent, &parent);
    EXPECT_EQ(test::fakeWindows().lastSize, (vec2i{626, 487}));
    // At 1000 x 600 the largest scale that fits is 1.125, so the UI is 704 x 548 inside a larger
    // window. The reopened window takes the first size, the dirty check below the second.
    gui->windowListener().onResized(1000, 600);
    gui->closeUI();
    EXPECT_EQ(test::fakeWindows().alive, 0);
    // Throws away what the first opening and the resize left, so that the final check sees only
    // rectangles of the second opening.
    drainPBR();

    EXPECT_NE(open(), nullptr);
    EXPECT_EQ(test::fakeWindows().lastSize, (vec2i{1000, 600})) << "the last size it had";
    gui->closeUI();
    bool wholeUI = false;
    for (const box2i& r : drainPBR())
        wholeUI |= r.contains(box2i{0, 0, 704, 548});
    EXPECT_TRUE(wholeUI);
}

TEST_F(Editor, OpeningAgainClosesTheOpenWindowFirst) {
    void* first = open();
    void* second = open();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(test::fakeWindows().created, 2);
    EXPECT_EQ(test::fakeWindows().alive, 1);
    gui.reset();
    EXPECT_EQ(test::fakeWindows().alive, 0) << "destroying the editor closes its window";
}

TEST_F(Editor, ClosingInTheMiddleOfADragEndsTheDragAndTheHover) {
    Log log;
    test::Probe& knob = gui->addChild(mallocNew<test::Probe>(gui->context(), "knob", log));
    knob.setPosition({10, 10, 50, 50});
    knob.clickAnswer = Click::startDrag;
    open();
    IWindowListener& listener = gui->windowListener();
    // The move makes the knob hovered; the click lands in its 10 to 50 box and is answered with
    // startDrag. Both states are needed for the two entries expected on closing.
    listener.onMouseMove(20, 20, 0, 0, {});
    listener.onMouseClick(20, 20, MouseButton::left, false, {.leftButtonDown = true});
    log.clear();

    gui->closeUI();
    EXPECT_EQ(log, (Log{"knob stop drag", "knob exit"}));
    EXPECT_EQ(gui->context().dragged, nullptr);
    EXPECT_EQ(gui->context().hovered, nullptr);
    EXPECT_EQ(gui->context().focused, &knob) << "the focus survives closing";
    log.clear();
    gui->closeUI();
    EXPECT_TRUE(log.empty());
}

/// Touches the context and the pool as it goes, as widgets that unregister themselves do.
class TidyChild final : public UIElement {
public:
    TidyChild(UIContext& c, int& destroyed) : UIElement(c, flagPBR), count(destroyed) {}
    ~TidyChild() override {
        // Both this call and the next go through the context, so a child that outlived it would
        // use a dead object.
        setDirtyWhole();
        count += context().globalThreadPool()->numThreads() > 0 ? 1 : 0;
    }

private:
    int& count;
};

TEST_F(Editor, ChildrenGoBeforeTheContextTheyUse) {
    int destroyed = 0;
    UIElement& child = gui->addChild(mallocNew<TidyChild>(gui->context(), destroyed));
    child.addChild(mallocNew<TidyChild>(gui->context(), destroyed));
    open();
    // Destroyed inside the test because the children write to the local counter, which is read
    // next.
    gui.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(Editor, UnknownBackendStopsTheProgram) {
    // The threadsafe style starts a new process for the death test instead of only forking, which
    // matters because the editor has a thread pool.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(open(static_cast<GraphicsBackend>(4)), "");
}

} // namespace
} // namespace varno
