/*
 * Builds small trees of probes under a GUI root and feeds them clicks, moves, wheel steps and keys
 * through the root's own calls. The probes write what they receive into one log shared by the
 * fixture, so the tests check the order of delivery as well as the receiver. State that outlives
 * one event, such as the focused, hovered and dragged element and the dirty lists, sits in the
 * GUI's context, where tests read it or set it by hand. Drawing is checked by calling an element's
 * render methods on small images.
 */
#include "gui/gui_graphics.h"
#include "gui/ui_element.h"

#include "probe.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace varno {
namespace {

using test::Probe;
using Log = std::vector<std::string>;

/// A GUI whose root covers nothing, with probes added where a test wants them.
class ElementTree : public testing::Test {
protected:
    Probe& add(UIElement& parent, const char* name, box2i position, std::uint32_t flags = 0,
               int z = 0) {
        // The probe is handed to its parent, and the reference that comes back is what the tests
        // keep for setting its answers.
        Probe& probe = parent.addChild(mallocNew<Probe>(gui->context(), name, log, flags));
        probe.setPosition(position);
        probe.setZOrder(z);
        return probe;
    }

    // Emptying the log as it is read lets the next expectation see only what happened since.
    Log take() { return std::exchange(log, {}); }

    static std::vector<box2i> drain(DirtyRectList& list) {
        // Pulling empties the list, so a call whose result is dropped discards the marks made so
        // far. The copy into a std::vector is for comparing with a plain list of boxes.
        Vec<box2i> pulled;
        list.pullAllRectangles(pulled);
        return {pulled.begin(), pulled.end()};
    }

    UIContext& context() { return gui->context(); }

    // Declared before the GUI and so destroyed after it: the probes in the tree write into this
    // log.
    Log log;
    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(test::editorConstraints(), 0, 1);
};

// The front probe leaves the click unhandled. Its child at z order -1 lies below it and is not
// asked, so the click goes on to the sibling. A wheel step nobody takes does visit that child
// before the sibling.
TEST_F(ElementTree, UnhandledClickGoesToLaterSiblingsButWheelReachesLowerChildren) {
    Probe& sibling = add(*gui, "sibling", {0, 0, 100, 100});
    // Handled without a change of focus, which is why no focus entry follows the click in the log.
    sibling.clickAnswer = Click::handledKeepFocus;
    Probe& front = add(*gui, "front", {0, 0, 100, 100}); // added later: offered first
    add(front, "below", {0, 0, 100, 100}, 0, -1);

    EXPECT_TRUE(gui->mouseClick(10, 20, MouseButton::left, false, {}));
    EXPECT_EQ(take(), (Log{"front click 10,20", "sibling click 10,20"}));

    EXPECT_FALSE(gui->mouseWheel(10, 20, 0, 1, {}));
    EXPECT_EQ(take(), (Log{"front wheel 10,20 1", "below wheel 10,20 1", "sibling wheel 10,20 1"}));
}

// Z order decides first: 2 comes before 0. Between the two probes at 0, the one added last is
// offered the click first.
TEST_F(ElementTree, HigherZOrderAndThenTheLaterChildWins) {
    Probe& low = add(*gui, "low", {0, 0, 50, 50}, 0, 0);
    Probe& high = add(*gui, "high", {0, 0, 50, 50}, 0, 2);
    Probe& later = add(*gui, "later", {0, 0, 50, 50}, 0, 0);
    // All three would take the click, so the log names only the probe that was asked first.
    for (Probe* p : {&low, &high, &later})
        p->clickAnswer = Click::handled;
    EXPECT_TRUE(gui->mouseClick(5, 5, MouseButton::left, false, {}));
    EXPECT_EQ(take(), (Log{"high click 5,5", "high focus"}));
    // Hiding takes the probe out of the search but leaves it the focus. Its unfocus comes only
    // with the next click, after that click was delivered.
    high.setVisible(false);
    EXPECT_TRUE(gui->mouseClick(5, 5, MouseButton::left, false, {}));
    EXPECT_EQ(take(), (Log{"later click 5,5", "high unfocus", "later focus"}));
    EXPECT_EQ(context().focused, &later);
}

TEST_F(ElementTree, StartDragOnTheHoveredElement) {
    Probe& knob = add(*gui, "knob", {20, 20, 60, 60});
    Probe& other = add(*gui, "other", {100, 0, 140, 40});
    knob.clickAnswer = Click::startDrag;
    gui->mouseMove(30, 30, 0, 0, {}, false);
    EXPECT_EQ(take(), (Log{"knob enter", "knob move 10,10"}));
    context().dragged = &other; // a drag that never ended
    context().focused = &other;

    // The old drag ends before the new one begins, and the focus changes last. The knob was
    // hovered already, so there is no enter.
    EXPECT_TRUE(gui->mouseClick(30, 35, MouseButton::left, false, {}));
    EXPECT_EQ(take(), (Log{"knob click 10,15", "other stop drag", "knob begin drag",
                           "other unfocus", "knob focus"}));
    EXPECT_EQ(context().dragged, &knob);
    EXPECT_EQ(context().hovered, &knob);

    // While it is dragged, only the knob hears of moves, wherever the pointer is.
    gui->mouseMove(120, 10, 90, -25, {}, false);
    // The knob's corner is at (20, 20), so the pointer at (120, 10) is 100,-10 to it. The pointer
    // is over the other probe, which hears nothing.
    EXPECT_EQ(take(), (Log{"knob drag 100,-10"}));
    EXPECT_EQ(context().hovered, &knob);
}

// A drag can start on an element that was not hovered, for instance when no move came before the
// press. The hover then passes to it before the drag begins.
TEST_F(ElementTree, StartDragElsewhereMovesTheHover) {
    Probe& knob = add(*gui, "knob", {20, 20, 60, 60});
    Probe& other = add(*gui, "other", {100, 0, 140, 40});
    knob.clickAnswer = Click::startDrag;
    context().hovered = &other;
    EXPECT_TRUE(gui->mouseClick(25, 25, MouseButton::left, false, {}));
    EXPECT_EQ(take(),
              (Log{"knob click 5,5", "other exit", "knob enter", "knob begin drag", "knob focus"}));
}

TEST_F(ElementTree, MoveHoversTheFirstVisibleElementUnderThePointer) {
    Probe& back = add(*gui, "back", {0, 0, 100, 100});
    // Z order 1 puts the child in front of its own parent, so it is asked first where both lie
    // under the pointer.
    add(back, "child", {10, 10, 30, 30}, 0, 1);
    // Added last at the same z order as back, it would win every position here if it were visible.
    add(*gui, "hidden", {0, 0, 100, 100}).setVisible(false);
    EXPECT_TRUE(gui->mouseMove(15, 15, 1, 1, {}, false));
    EXPECT_EQ(take(), (Log{"child enter", "child move 5,5"}));
    EXPECT_TRUE(gui->mouseMove(50, 50, 1, 1, {}, false));
    EXPECT_EQ(take(), (Log{"child exit", "back enter", "back move 50,50"}));
    EXPECT_FALSE(gui->mouseMove(500, 500, 1, 1, {}, false));
    EXPECT_TRUE(take().empty()) << "over nothing, the tree changes no hover";
}

TEST_F(ElementTree, HidingAParentHidesAndMarksItsDescendants) {
    Probe& parent = add(*gui, "parent", {0, 0, 100, 100}, UIElement::flagRaw);
    Probe& shown = add(parent, "shown", {10, 10, 20, 20}, UIElement::flagRaw);
    Probe& hidden = add(parent, "hidden", {30, 30, 40, 40}, UIElement::flagRaw);
    hidden.setVisible(false);
    // Drops what building the tree marked, so that the next drain shows the effect of hiding
    // alone.
    drain(context().dirtyListRaw);

    parent.setVisible(false);
    EXPECT_FALSE(shown.visibilityStatus());
    EXPECT_FALSE(hidden.visibilityStatus());
    EXPECT_EQ(drain(context().dirtyListRaw), (std::vector<box2i>{{0, 0, 100, 100}}))
        << "the child's area lies inside its parent's";

    // An element counts as visible only if it and its parent both are. Showing the parent brings
    // back the first child but not the one that was hidden by its own call.
    parent.setVisible(true);
    EXPECT_TRUE(shown.visibilityStatus());
    EXPECT_FALSE(hidden.visibilityStatus()) << "its own wish still holds";
}

// Dirty boxes are given in the element's coordinates and stored in those of the UI. They are not
// cut to the element's bounds.
TEST_F(ElementTree, DirtyAreasGoWhereTheLayerSaysUnclipped) {
    Probe& raw = add(*gui, "raw", {10, 20, 30, 40}, UIElement::flagRaw);
    Probe& pbr = add(*gui, "pbr", {0, 0, 5, 5}, UIElement::flagPBR | UIElement::flagRaw);
    Probe& none = add(*gui, "none", {0, 0, 5, 5});
    drain(context().dirtyListRaw);
    drain(context().dirtyListPBR);

    // Moved by the corner (10, 20), this becomes {5, 15, 110, 120}, far larger than the 20 x 20
    // element.
    raw.setDirty({-5, -5, 100, 100});
    // With neither layer flag set, the element adds nothing to either list.
    none.setDirtyWhole();
    pbr.setDirty({1, 1, 2, 2}, UILayer::rawOnly);
    EXPECT_EQ(drain(context().dirtyListRaw), (std::vector<box2i>{{5, 15, 110, 120}, {1, 1, 2, 2}}));
    // This element has both flags, and the guess then picks the PBR list.
    pbr.setDirtyWhole(UILayer::guessFromFlags);
    // Naming all layers overrides the flags: an element with only the raw flag marks the PBR list
    // too, at {10, 20, 11, 21}.
    raw.setDirty({0, 0, 1, 1}, UILayer::allLayers);
    EXPECT_EQ(drain(context().dirtyListPBR), (std::vector<box2i>{{0, 0, 5, 5}, {10, 20, 11, 21}}));
}

TEST_F(ElementTree, RenderRawHandsOverTheVisiblePartOnly) {
    // 30 x 20 in size, but its left 10 columns and top 5 rows lie outside the map, which leaves 20
    // x 15 to draw.
    Probe& probe = add(*gui, "probe", {-10, -5, 20, 15}, UIElement::flagRaw);
    OwnedImage<RGBA> map;
    map.setSize(100, 100);
    // The first area is cut at x 20 and the second at y 15, both edges of the probe. The third
    // misses the probe and is dropped.
    const box2i areas[] = {{0, 0, 50, 2}, {5, 10, 8, 90}, {60, 60, 70, 70}};
    probe.renderRaw(map.imageRef(), areas);
    EXPECT_EQ(probe.rawImageSize, (vec2i{20, 15}));
    // The rectangles count from the corner of the visible part, not from the element's own corner,
    // which would add 10 and 5.
    EXPECT_EQ(probe.rawRects, (std::vector<box2i>{{0, 0, 20, 2}, {5, 10, 8, 15}}));

    const box2i far[] = {{60, 60, 70, 70}};
    probe.renderRaw(map.imageRef(), far);
    EXPECT_EQ(probe.rawDraws, 1) << "no dirty part, no draw";
}

TEST_F(ElementTree, DefaultPBRDrawingIsACheckerboard) {
    // A bare UIElement, because the drawing under test is the one the class supplies itself.
    UIElement& plain = gui->addChild(mallocNew<UIElement>(context(), UIElement::flagPBR));
    plain.setPosition({0, 0, 20, 20});
    OwnedImage<RGBA> diffuse;
    OwnedImage<RGBA> material;
    OwnedImage<L16> depth;
    for (auto* image : {&diffuse, &material})
        image->setSize(20, 20);
    depth.setSize(20, 20);
    const box2i areas[] = {{0, 0, 20, 20}};
    plain.renderPBR(diffuse.imageRef(), depth.imageRef(), material.imageRef(), areas);
    // From here to (9, 2) one edge between squares is crossed and the shade flips. To (9, 9) it is
    // crossed in both directions and the shade is the same again.
    EXPECT_EQ(diffuse.imageRef().at(3, 5), (RGBA{150, 150, 150, 0}));
    EXPECT_EQ(diffuse.imageRef().at(9, 2), (RGBA{100, 100, 100, 0}));
    EXPECT_EQ(diffuse.imageRef().at(9, 9), (RGBA{150, 150, 150, 0}));
    EXPECT_EQ(depth.imageRef().at(19, 19).l, 15000);
    EXPECT_EQ(material.imageRef().at(0, 19), (RGBA{128, 25, 128, 255}));
}

// Keys go through the tree in the order of adding, parent before child, and ignore visibility. The
// first element that takes the key ends the round, so the last probe hears nothing. Animation
// reaches only the elements with the animated flag, hidden ones included.
TEST_F(ElementTree, KeysAndAnimationReachEveryElementInTreeOrder) {
    Probe& first = add(*gui, "first", {}, UIElement::flagAnimated);
    add(first, "inner", {});
    Probe& hidden = add(*gui, "hidden", {}, UIElement::flagAnimated);
    hidden.setVisible(false);
    hidden.keyAnswer = true;
    add(*gui, "last", {});
    EXPECT_TRUE(gui->keyDown(Key::lowerA));
    EXPECT_EQ(take(), (Log{"first key down", "inner key down", "hidden key down"}));
    gui->animate(0.016, 1.0);
    EXPECT_EQ(take(), (Log{"first animate", "hidden animate"}));
}

// Two elements share an id, and the one inside the first branch is found before the second branch
// is looked at.
TEST_F(ElementTree, ElementsAreFoundByIdDepthFirst) {
    Probe& a = add(*gui, "a", {});
    Probe& inner = add(a, "inner", {});
    Probe& b = add(*gui, "b", {});
    inner.setId("knob");
    b.setId("knob");
    EXPECT_EQ(gui->getElementById("knob"), &inner);
    // Too long an id is cut, not refused, and keeps one character less than the capacity.
    b.setId(std::string(100, 'x'));
    EXPECT_EQ(std::string(b.id()).size(), UIElement::idCapacity - 1);
    EXPECT_EQ(gui->getElementById("none"), nullptr);
}

TEST(Keys, CharactersOfKeys) {
    // The rows hold both ends of the runs 0 to 9, a to z and A to Z, where a shifted offset would
    // show. Keys without a character give 0, as do numbers outside the enumeration such as 500 and
    // -1.
    const struct {
        Key key;
        char32_t expected;
    } cases[] = {
        {Key::space, U' '},
        {Key::digit0, U'0'},
        {static_cast<Key>(14), U'9'},
        {Key::lowerA, U'a'},
        {static_cast<Key>(40), U'z'},
        {Key::upperA, U'A'},
        {static_cast<Key>(66), U'Z'},
        {Key::backspace, 9},
        {Key::deleteKey, 127},
        {Key::upArrow, 0},
        {Key::enter, 0},
        {Key::escape, 0},
        {Key::unsupported, 0},
        {static_cast<Key>(500), 0},
        {static_cast<Key>(-1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getCharFromKey(c.key), c.expected) << static_cast<int>(c.key);
}

TEST_F(ElementTree, OutOfRangeClickOrLayerStopsTheProgram) {
    // In this style the child process starts the test program anew and runs this test up to the
    // fatal statement, instead of going on from a fork that has copied only one thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the GUI's workers are running
    Probe& probe = add(*gui, "probe", {0, 0, 10, 10});
    probe.clickAnswer = static_cast<Click>(4);
    // The statement dies in a child process, so the GUI and the probe are still there for the next
    // check.
    EXPECT_DEATH(gui->mouseClick(1, 1, MouseButton::left, false, {}), "");
    EXPECT_DEATH(probe.setDirtyWhole(static_cast<UILayer>(3)), "");
}

} // namespace
} // namespace varno
