/*
 * Drives the CLAP GUI functions against a fake editor that logs when it is opened and closed. The
 * parent window set by the host and the show and hide calls together decide when a window exists,
 * and the log is read to check the order. Size requests travel both ways: from the host through
 * adjust_size and set_size, and from the client through requestResize() to the host's onResize.
 * The last two cases check teardown, where closing a window calls back into the host.
 */
#include "clap/hosted.h"
#include "support/fake_editor.h"
#include "support/threads.h"

#include <optional>

namespace test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using Gui = clap_plugin_gui_t;

// A small client whose editor is a FakeEditor. The factory is set in the constructor, before
// anything can ask for graphics, and editor() relies on it for its cast. Calling editor() or
// takeLog() creates the editor if there is none yet.
struct WithEditor : HostedSmall {
    explicit WithEditor(const char* hostName = "Tests") : HostedSmall({.hasGUI = true}, hostName) {
        small.onCreateGraphics = [] { return varno::mallocNew<FakeEditor>(); };
    }

    FakeEditor& editor() const { return static_cast<FakeEditor&>(*small.obtainGraphics()); }
    Lines takeLog() const { return std::exchange(editor().log, {}); }

    bool setParent(std::uintptr_t id) const {
        const clap_window_t window = {"x11", id};
        return call(&Gui::set_parent, &window);
    }
};

TEST(ClapEditor, IsOnlyEverAnEmbeddedX11Window) {
    const WithEditor plugin;
    // Both functions take the same arguments, so one loop holds them to the same answers.
    for (const auto function : {&Gui::is_api_supported, &Gui::create}) {
        EXPECT_TRUE(plugin.call(function, "x11", false));
        EXPECT_FALSE(plugin.call(function, "x11", true));
        EXPECT_FALSE(plugin.call(function, "cocoa", false));
    }

    // Both start with the opposite of the expected answer, so a call that writes nothing fails.
    const char* api = nullptr;
    bool isFloating = true;
    EXPECT_TRUE(plugin.call(&Gui::get_preferred_api, &api, &isFloating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(isFloating);
    EXPECT_FALSE(plugin.call(&Gui::set_scale, 2));
    EXPECT_FALSE(plugin.call(&Gui::set_transient, nullptr));

    plugin.call(&Gui::hide);
    plugin.call(&Gui::destroy);
    // Reads graphics() instead of editor(), which would create the very object that must not
    // exist.
    EXPECT_EQ(plugin.small.graphics(), nullptr) << "none of this needs an editor";
}

TEST(ClapEditor, NegotiatesItsSizeInBothDirections) {
    WithEditor plugin;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_TRUE(plugin.call(&Gui::get_size, &width, &height));
    EXPECT_THAT(std::pair(width, height), FieldsAre(600, 400));

    clap_gui_resize_hints_t hints{};
    EXPECT_TRUE(plugin.call(&Gui::can_resize) && plugin.call(&Gui::get_resize_hints, &hints));
    // Width may change, height may not, and the ratio of 3 to 2 matches the initial 600 x 400.
    EXPECT_THAT(hints, FieldsAre(true, false, true, 3, 2));

    // 2^31 does not fit a signed 32-bit integer. The refusal must also leave both variables as
    // they were.
    width = 0x80000000;
    height = 567;
    EXPECT_FALSE(plugin.call(&Gui::adjust_size, &width, &height));
    EXPECT_FALSE(plugin.call(&Gui::set_size, width, height));
    EXPECT_THAT(std::pair(width, height), FieldsAre(0x80000000, 567));
    width = 890;
    EXPECT_TRUE(plugin.call(&Gui::adjust_size, &width, &height));
    EXPECT_TRUE(plugin.call(&Gui::set_size, width, height));
    EXPECT_THAT(plugin.editor().size, FieldsAre(800, 500));

    // No onResize is set yet, so the host declines, but the request still reaches its log. The
    // negative width below is turned down before the host hears of it, which is why only two
    // requests are listed.
    EXPECT_FALSE(plugin.small.requestResize(300, 200));
    plugin.onResize = [](auto...) { return true; };
    EXPECT_TRUE(plugin.small.requestResize(900, 600));
    EXPECT_FALSE(plugin.small.requestResize(-1, 300));
    EXPECT_THAT(plugin.takeCalls(),
                ElementsAre("request_resize 300 200", "request_resize 900 600"));
}

TEST(ClapEditor, HasOneWindowBetweenShowAndHide) {
    const WithEditor plugin;
    plugin.call(&Gui::create, "x11", false);
    EXPECT_FALSE(plugin.call(&Gui::show)) << "no parent yet";
    EXPECT_TRUE(plugin.setParent(7));
    EXPECT_THAT(plugin.takeLog(), IsEmpty());

    // The second show finds the window open and adds nothing to the log.
    EXPECT_TRUE(plugin.call(&Gui::show) && plugin.call(&Gui::show));
    EXPECT_TRUE(plugin.call(&Gui::hide) && plugin.call(&Gui::show));
    // A new parent while the window is open closes the one in 7 and opens one in 8.
    EXPECT_TRUE(plugin.setParent(8) && plugin.call(&Gui::show));
    plugin.call(&Gui::destroy);
    EXPECT_FALSE(plugin.call(&Gui::show)) << "the parent is forgotten";
    EXPECT_THAT(plugin.takeLog(), ElementsAre("open in 7 x11", "close", "open in 7 x11", "close",
                                              "open in 8 x11", "close"));

    plugin.setParent(9);
    plugin.editor().canOpen = false;
    // A failed opening keeps the parent, so the next show can succeed without another set_parent.
    EXPECT_FALSE(plugin.call(&Gui::show));
    plugin.editor().canOpen = true;
    EXPECT_TRUE(plugin.call(&Gui::show));
}

TEST(ClapEditor, OpensWithTheParentInAHostThatExpectsIt) {
    const WithEditor plugin("BITWIG Studio");
    plugin.setParent(7);
    // The window opens on set_parent, before any show. The show that follows must not open a
    // second one.
    EXPECT_THAT(plugin.takeLog(), ElementsAre("open in 7"));
    EXPECT_TRUE(plugin.call(&Gui::show));
    EXPECT_TRUE(plugin.call(&Gui::hide) && plugin.call(&Gui::show));
    plugin.setParent(8);
    EXPECT_THAT(plugin.takeLog(), ElementsAre("close", "open in 7", "close", "open in 8"));
}

TEST(ClapEditor, DestroyingTheInstanceClosesTheWindowFirst) {
    // Declared before the plugin, because callbacks write to it while the plugin is being
    // destroyed.
    Lines steps;
    std::optional<WithEditor> plugin(std::in_place);
    plugin->onCall = [&](const std::string& call) { steps.push_back(call); };
    // Ending an edit asks the host for a flush, so "request_flush" ahead of "destroyed" shows that
    // the window closed while the editor still existed and the host could still be called.
    plugin->editor().onClose = [&level = plugin->small.level()] { level.endParamEdit(); };
    plugin->editor().onDestroy = [&] { steps.emplace_back("destroyed"); };

    ASSERT_TRUE(plugin->setParent(7) && plugin->call(&Gui::show));
    plugin.reset();
    EXPECT_THAT(steps, ElementsAre("request_flush", "destroyed"));
}

TEST(ClapEditorThreads, ClosingWaitsForAWindowThreadThatTheHostSendsBackIn) {
    WithEditor plugin;
    // Plays a host that answers a resize request by calling straight back into the GUI functions
    // on the window's own thread. While the window is closing, show must be refused there.
    plugin.onResize = [&](std::uint32_t width, std::uint32_t height) {
        EXPECT_FALSE(plugin.call(&Gui::show));
        return plugin.call(&Gui::adjust_size, &width, &height) &&
               plugin.call(&Gui::set_size, width, height);
    };

    std::atomic<bool> hasReturned = false;
    // Declared last, so it is joined before the flag and the plugin it uses go away.
    std::jthread windowThread;
    plugin.editor().onClose = [&] {
        windowThread = std::jthread([&] {
            EXPECT_FALSE(plugin.small.requestResize(900, 600));
            hasReturned = true;
        });
        // hide() is still inside onClose here. If it held something the window thread needs, the
        // flag would stay false and this expectation would fail.
        EXPECT_TRUE(eventually([&] { return hasReturned.load(); })) << "a join would deadlock";
    };

    ASSERT_TRUE(plugin.setParent(7) && plugin.call(&Gui::show));
    plugin.call(&Gui::hide);
    EXPECT_THAT(plugin.takeLog(), ElementsAre("open in 7", "close"));
}

} // namespace
} // namespace test
