/*
 * Sends window events to the GUI's listener and checks what it makes of them before and after the
 * element tree has its turn. The listener turns window positions into UI positions and gives the
 * dragged or focused element the first say. It also ends drags and takes away hover and focus
 * where the tree alone would leave them. These rules meet in the context's dragged, hovered and
 * focused pointers, so a test often needs a press or a move first to set them up.
 */
#include "gui/gui_graphics.h"

#include "probe.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <utility>

namespace varno {
namespace {

using Log = std::vector<std::string>;
using test::Probe;

// The buttons as they stand during the event: passed with a press and with moves during a drag,
// while a release comes with an empty state.
constexpr MouseState leftDown{.leftButtonDown = true};

/// A knob and a text field in a window of 1000 x 600, where the UI lies at (148, 26).
class Listener : public testing::Test {
protected:
    Listener() {
        knob.setPosition({100, 100, 140, 140});
        knob.clickAnswer = Click::startDrag;
        // Two different cursor values, so that the number read back tells which rule chose it.
        knob.setCursorWhenDragged(static_cast<MouseCursor>(7));
        knob.setCursorWhenMouseOver(static_cast<MouseCursor>(2));
        field.setPosition({300, 100, 400, 120});
        field.clickAnswer = Click::handled;
        // The resize settles where the UI lies in the window. The offsets in wx and wy hold for
        // this size only, so it has to come before any pointer event.
        listener.onResized(1000, 600);
    }

    Log take() { return std::exchange(log, {}); }
    UIContext& context() { return gui->context(); }

    // Window coordinates of UI points.
    static int wx(int x) { return x + 148; }
    static int wy(int y) { return y + 26; }

    // Members are made in this order: the probes need the log and the GUI's context, and the
    // constructor body needs them all.
    Log log;
    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(test::editorConstraints(), 0, 1);
    Probe& knob = gui->addChild(mallocNew<Probe>(gui->context(), "knob", log));
    Probe& field = gui->addChild(mallocNew<Probe>(gui->context(), "field", log));
    IWindowListener& listener = gui->windowListener();
};

TEST_F(Listener, PointerPositionsBecomeLocalToTheElement) {
    // Window position (458, 131) is (310, 105) in the UI and 10,5 from the field's corner at (300,
    // 100).
    EXPECT_TRUE(listener.onMouseClick(wx(310), wy(105), MouseButton::left, false, leftDown));
    EXPECT_EQ(take(), (Log{"field click 10,5", "field focus"}));
}

TEST_F(Listener, AClickOnNothingTakesTheFocusAway) {
    listener.onMouseClick(wx(310), wy(105), MouseButton::left, false, leftDown);
    take();
    // UI position (600, 400) is outside both probes. The click counts as unhandled, yet it still
    // clears the focus.
    EXPECT_FALSE(listener.onMouseClick(wx(600), wy(400), MouseButton::left, false, leftDown));
    EXPECT_EQ(take(), (Log{"field unfocus"}));
    EXPECT_EQ(context().focused, nullptr);
}

TEST_F(Listener, ReleasingADragOverNothingEndsTheDragAndTheHover) {
    listener.onMouseMove(wx(110), wy(110), 0, 0, {});
    listener.onMouseClick(wx(110), wy(110), MouseButton::left, false, leftDown);
    // The deltas lead from the press at window position (258, 136): -20 - 258 is -278, and -30 -
    // 136 is -166.
    listener.onMouseMove(-20, -30, -278, -166, leftDown); // dragged out of the window
    take();
    EXPECT_TRUE(listener.onMouseRelease(-20, -30, MouseButton::left, {}));
    // The knob stayed hovered for the whole drag, so its exit comes only now, after the drag has
    // stopped.
    EXPECT_EQ(take(), (Log{"knob stop drag", "knob exit"}));
    EXPECT_EQ(context().dragged, nullptr);
    EXPECT_EQ(context().hovered, nullptr);
}

TEST_F(Listener, ReleasingADragOverAnotherElementHoversThatOne) {
    listener.onMouseClick(wx(110), wy(110), MouseButton::left, false, leftDown);
    take();
    // Once the drag is over, the element under the pointer gets an enter and a move at once,
    // without waiting for the next real move: 350 - 300 is 50 and 110 - 100 is 10.
    listener.onMouseRelease(wx(350), wy(110), MouseButton::left, {});
    EXPECT_EQ(take(), (Log{"knob stop drag", "knob exit", "field enter", "field move 50,10"}));
}

TEST_F(Listener, AReleaseWithoutADragChangesNothing) {
    listener.onMouseMove(wx(110), wy(110), 0, 0, {});
    take();
    // The pointer is over the field, but with no drag to end the release does not look for a new
    // hover.
    EXPECT_TRUE(listener.onMouseRelease(wx(350), wy(110), MouseButton::left, {}));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(context().hovered, &knob);
}

TEST_F(Listener, TheDraggedElementHasTheFirstSayOnTheWheel) {
    listener.onMouseClick(wx(110), wy(110), MouseButton::left, false, leftDown);
    take();
    knob.wheelAnswer = true;
    // The knob is asked although the pointer is over the field, in its own coordinates: 350 - 100
    // is 250. Taking the step keeps it from the field.
    EXPECT_TRUE(listener.onMouseWheel(wx(350), wy(110), 0, -1, leftDown));
    EXPECT_EQ(take(), (Log{"knob wheel 250,10 -1"}));
    knob.wheelAnswer = false;
    // When the knob declines, the step goes through the tree by position and reaches the field,
    // which declines too.
    EXPECT_FALSE(listener.onMouseWheel(wx(350), wy(110), 0, 1, leftDown));
    EXPECT_EQ(take(), (Log{"knob wheel 250,10 1", "field wheel 50,10 1"}));
}

TEST_F(Listener, HoverStaysOverEmptySpaceUntilThePointerLeavesTheWindow) {
    listener.onMouseMove(wx(110), wy(110), 0, 0, {});
    listener.onMouseMove(40, 300, -218, 164, {}); // left of the UI, over nothing
    EXPECT_EQ(context().hovered, &knob);
    EXPECT_EQ(take(), (Log{"knob enter", "knob move 10,10"}));

    // Not while a drag holds the pointer.
    listener.onMouseClick(wx(110), wy(110), MouseButton::left, false, leftDown);
    // Ignored while the knob is dragged, since a drag may go on outside the window.
    listener.onMouseExitedWindow();
    EXPECT_EQ(context().hovered, &knob);
    // Losing the capture ends the drag but leaves the hover, so the next exit from the window has
    // something to clear.
    listener.onMouseCaptureCancelled();
    take();
    listener.onMouseExitedWindow();
    EXPECT_EQ(take(), (Log{"knob exit"}));
    EXPECT_EQ(context().hovered, nullptr);
}

TEST_F(Listener, TheCursorIsTheDraggedElementsThenTheHoveredOnes) {
    EXPECT_EQ(listener.getMouseCursor(), MouseCursor::pointer);
    listener.onMouseMove(wx(110), wy(110), 0, 0, {});
    EXPECT_EQ(static_cast<int>(listener.getMouseCursor()), 2);
    listener.onMouseClick(wx(110), wy(110), MouseButton::left, false, leftDown);
    // Set by hand, because moves during a drag would keep the hover on the knob.
    context().hovered = &field; // hovered elsewhere meanwhile
    EXPECT_EQ(static_cast<int>(listener.getMouseCursor()), 7);
    listener.onMouseCaptureCancelled();
    EXPECT_EQ(take().back(), "knob stop drag");
    // The drag is over and the hovered field has no cursor of its own, so the default shows.
    EXPECT_EQ(listener.getMouseCursor(), MouseCursor::pointer);
}

TEST_F(Listener, KeysGoToTheFocusedElementFirst) {
    listener.onMouseClick(wx(310), wy(105), MouseButton::left, false, leftDown);
    take();
    EXPECT_FALSE(listener.onKeyDown(Key::lowerA));
    // The focused field declines, so the key goes round the whole tree, where the field is offered
    // it a second time.
    EXPECT_EQ(take(), (Log{"field key down", "knob key down", "field key down"}));
    field.keyAnswer = true;
    EXPECT_TRUE(listener.onKeyUp(Key::lowerA));
    // Once the focused element takes the key, the tree is not asked.
    EXPECT_EQ(take(), (Log{"field key up"}));
}

} // namespace
} // namespace varno
