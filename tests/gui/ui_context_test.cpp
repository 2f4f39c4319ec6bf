/*
 * Tests the UIContext of an editor that is already open: resize requests, size queries, element
 * lookup, focus and user pointers. A resize request passes from the context to the fake client,
 * which plays the host, and then, depending on the plugin format, to the fake window. The tests
 * set the answers of both and compare the recorded calls. The editor's own size changes only when
 * the window listener is told of a new one.
 */
#include "gui/gui_graphics.h"
#include "gui/ui_context.h"

#include "fake_client.h"
#include "fake_window.h"
#include "probe.h"
#include "scene.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

using Log = std::vector<std::string>;

/// An editor open in a window of its default size, with a host that can be told what to answer.
class OpenEditor : public testing::Test {
protected:
    // The reset has to come before opening, or it would wipe the record of the window just made.
    OpenEditor() {
        test::resetFakeWindows();
        gui->openUI(nullptr, nullptr, client, GraphicsBackend::x11);
    }

    UIContext& context() { return gui->context(); }

    test::FakeClient client;
    Owned<GUIGraphics> gui = mallocNew<GUIGraphics>(test::editorConstraints(), 0, 1);
};

// The editor is 626 x 487 from the start, so the request is already met and succeeds without a
// call to the host or the window.
TEST_F(OpenEditor, ResizeToTheCurrentSizeAsksNobody) {
    EXPECT_TRUE(context().requestUIResize(626, 487));
    EXPECT_TRUE(client.log.empty());
    EXPECT_TRUE(test::fakeWindows().resizeRequests.empty());
}

TEST_F(OpenEditor, ResizeAsksTheHostThenTheWindowWhateverTheHostSaid) {
    // For clap and flp the window's answer counts, even when the host refused. The flp format adds
    // a notification, sent only once the window has agreed, and a false answer to it fails the
    // whole request. In the last case the host's consent is enough and the window is not asked.
    const struct {
        PluginFormat format;
        bool hostGrants, windowAgrees, notifyAnswer;
        bool expected;
        Log hostLog;
        std::size_t windowRequests;
    } cases[] = {
        {PluginFormat::clap, true, true, true, true, {"host resize 704x548"}, 1},
        {PluginFormat::clap, false, true, true, true, {"host resize 704x548"}, 1},
        {PluginFormat::clap, false, false, true, false, {"host resize 704x548"}, 1},
        {PluginFormat::flp, true, true, false, false, {"host resize 704x548", "notify"}, 1},
        {PluginFormat::flp, false, false, true, false, {"host resize 704x548"}, 1},
        // A host that resizes the view from its side.
        {static_cast<PluginFormat>(1), true, true, true, true, {"host resize 704x548"}, 0},
    };
    // The same size can be requested in every round because an agreed request does not by itself
    // change the editor's size; otherwise the next round would succeed without asking anyone.
    for (const auto& c : cases) {
        client.log.clear();
        client.format = c.format;
        client.grantResize = c.hostGrants;
        client.notifyAnswer = c.notifyAnswer;
        test::fakeWindows().resizeAnswer = c.windowAgrees;
        test::fakeWindows().resizeRequests.clear();
        EXPECT_EQ(context().requestUIResize(704, 548), c.expected);
        EXPECT_EQ(client.log, c.hostLog);
        EXPECT_EQ(test::fakeWindows().resizeRequests.size(), c.windowRequests);
    }
}

TEST_F(OpenEditor, DesiredSizeIsTheRequestOnlyWhileTheHostIsAsked) {
    GUISize duringRequest;
    // Runs while the host is being asked, the one moment when the desired size is the requested
    // 783 x 609 and not the current one.
    client.duringResize = [&] { duringRequest = gui->getDesiredGUISize(); };
    context().requestUIResize(783, 609);
    EXPECT_EQ(duringRequest, (GUISize{783, 609}));
    EXPECT_EQ(gui->getDesiredGUISize(), (GUISize{626, 487}));
}

TEST_F(OpenEditor, ClosedEditorRefusesResizes) {
    gui->closeUI();
    EXPECT_FALSE(context().requestUIResize(704, 548));
}

TEST_F(OpenEditor, SizesAndResizability) {
    // The window may have a size the constraints do not allow. The logical and physical sizes
    // follow it, while the user size is the largest valid one inside it, here scale 1.125.
    gui->windowListener().onResized(1000, 600);
    EXPECT_EQ(context().getDefaultUISizeInPixels(), (vec2i{626, 487}));
    EXPECT_EQ(context().getUISizeInPixelsUser(), (vec2i{704, 548}));
    EXPECT_EQ(context().getUISizeInPixelsLogical(), (vec2i{1000, 600}));
    EXPECT_EQ(context().getUISizeInPixelsPhysical(), (vec2i{1000, 600}));
    EXPECT_TRUE(context().isUIResizable());
    int width = 700;
    int height = 500;
    context().getUINearestValidSize(&width, &height);
    EXPECT_EQ(width, 704);
    EXPECT_EQ(height, 548);
    EXPECT_EQ(context().globalThreadPool(), &gui->threadPool());
    EXPECT_EQ(context().profiler(), nullptr);
}

TEST_F(OpenEditor, ElementsByIdAndRoot) {
    Log log;
    test::Probe& probe = gui->addChild(mallocNew<test::Probe>(context(), "p", log));
    probe.setId("knob");
    EXPECT_EQ(context().getElementById(nullptr), nullptr);
    // This id stands for the root element itself, which was given no id in the test.
    EXPECT_EQ(context().getElementById("__ROOT__"), gui.get());
    EXPECT_EQ(context().getElementById("knob"), &probe);
    EXPECT_EQ(context().getRootElement(), gui.get());
}

TEST_F(OpenEditor, FocusMovesOnlyWhenItChanges) {
    Log log;
    test::Probe& a = gui->addChild(mallocNew<test::Probe>(context(), "a", log));
    test::Probe& b = gui->addChild(mallocNew<test::Probe>(context(), "b", log));
    context().setFocused(&a);
    context().setFocused(&a);
    context().setFocused(&b);
    context().looseFocus();
    context().looseFocus();
    // Five calls leave four entries: repeating a focus or dropping it twice is silent, and the old
    // element is told before the new one.
    EXPECT_EQ(log, (Log{"a focus", "a unfocus", "b focus", "b unfocus"}));
    EXPECT_EQ(context().focused, nullptr);
}

TEST_F(OpenEditor, UserPointersOutsideTheTableAreIgnored) {
    int value = 0;
    // Index 15 is the last slot. Writes to 16 and -1 are dropped, and reads there give null, as
    // does slot 0, which was not set.
    context().setUserPointer(15, &value);
    context().setUserPointer(16, &value);
    context().setUserPointer(-1, &value);
    EXPECT_EQ(context().getUserPointer(15), &value);
    EXPECT_EQ(context().getUserPointer(16), nullptr);
    EXPECT_EQ(context().getUserPointer(-1), nullptr);
    EXPECT_EQ(context().getUserPointer(0), nullptr);
}

} // namespace
} // namespace varno
