/*
 * Drives the in-editor console the way a user would, with clicks, keys, wheel moves and simulated
 * time, and reads the outcome from its text grid, the parameters, the host's log or the drawn
 * pixels. ConsoleGUI supplies the window and the input helpers, PresetClient the presets with
 * known values. Most tests first go through openMainMenu or openPresets, which leave the console
 * on a known page. Time moves forward only when a test asks for it, so animation and blinking can
 * be checked at exact moments.
 */
#include "console_scene.h"

#include "support/allocation_counter.h"
#include "support/picture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace test {
namespace {

using varno::Key;

/// An editor at its default size, with a console whose grid sits at scale 2 from (57, 83).
class ConsoleElement : public testing::Test {
protected:
    const halvex::TM_Console& grid() { return gui.console->textConsole(); }

    // Checks three separate things, since a console that is closed but still visible or focused
    // would go on covering the editor or taking keys.
    bool isClosed() {
        return !gui.console->isOpen() && !gui.console->visibilityStatus() &&
               gui.context().focused == nullptr;
    }

    /// Opens the console, and skips the boot animation the first time.
    void openMainMenu() {
        gui.clickToggle();
        gui.run(1.0 / 60);
        // Escape is pressed only while the boot text shows, because in the main menu the same key
        // closes the console.
        if (findOnRow(grid(), 14, "HALVEX OS") >= 0)
            gui.press(Key::escape);
        ASSERT_TRUE(gui.console->isOpen());
        // An item's text starts two columns after its arrow at column 7, whether or not the arrow
        // is shown.
        ASSERT_EQ(findOnRow(grid(), 8, "Presets"), 9);
    }

    void openPresets() {
        openMainMenu();
        gui.press(Key::enter);
        ASSERT_EQ(findOnRow(grid(), 2, "PRESETS"), 2);
    }

    /// The list row that the arrow points at, as shown on the screen.
    std::string selectedRowText() {
        // Six list rows fit, on grid rows 4, 6, 8, 10, 12 and 14. The back items carry a left
        // arrow and the presets a right one, so both are looked for; with neither, the result is
        // empty.
        for (int y = 4; y < 16; y += 2)
            if (textAt(grid(), 2, y, 1) == "→" || textAt(grid(), 2, y, 1) == "←")
                return textAt(grid(), 4, y, 12);
        return "";
    }

    static void expectValues(const std::vector<double>& actual, const std::vector<double>& wanted) {
        // A fatal check, so that the loop below does not index past the end of actual.
        ASSERT_EQ(actual.size(), wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i)
            EXPECT_NEAR(actual[i], wanted[i], 1e-6) << "parameter " << i;
    }

    // Declared before gui, which refers to it, so it is built first and destroyed last.
    PresetClient client;
    ConsoleGUI gui{client};
};

TEST_F(ConsoleElement, TheToggleOpensTheBootAnimationThenTheMainMenu) {
    EXPECT_FALSE(gui.console->visibilityStatus());
    gui.clickToggle();
    EXPECT_TRUE(gui.console->isOpen());
    EXPECT_TRUE(gui.console->visibilityStatus());
    EXPECT_EQ(gui.context().focused, gui.console) << "the toggle gives the focus away";

    // Frame k of the six shows from 6 x 1.7 x t = k on, one at a time.
    gui.run(1.0 / 60);
    // After 1/60 s, 6 x 1.7 / 60 is 0.17, so frame 0 shows. Frame k of the test screen has the
    // digit k + 1 at column 20, row 10 + k.
    EXPECT_EQ(textAt(grid(), 9, 14, 14), "HALVEX OS v0.2");
    EXPECT_EQ(textAt(grid(), 20, 10, 1), "1");
    EXPECT_EQ(textAt(grid(), 20, 11, 1), " ");
    gui.run(0.3); // 0.52 of animation time: frame 3
    // The first digit must be gone again, which shows that a frame replaces the one before it and
    // is not drawn on top.
    EXPECT_EQ(textAt(grid(), 20, 10, 1), " ");
    EXPECT_EQ(textAt(grid(), 20, 13, 1), "4");
    EXPECT_NE(textAt(grid(), 0, 0, 1), "▛") << "no frame before 1.5 / 1.7 s";
    // About 0.92 s in all: past 1.5 / 1.7 = 0.88 s, where the border appears, but short of 2 / 1.7
    // = 1.18 s, where the menu takes over. The frame number would be 9 by now, so it is held at
    // the last, 5.
    gui.run(0.6);
    EXPECT_EQ(textAt(grid(), 20, 15, 1), "6");
    EXPECT_EQ(textAt(grid(), 0, 0, 1), "▛");
    EXPECT_EQ(findOnRow(grid(), 8, "Presets"), -1);

    gui.run(0.3); // past 2 / 1.7 s
    // The plug-in's name in capitals, cut to its first 15 characters.
    EXPECT_EQ(textAt(grid(), 2, 2, 15), "VELMORA TRANSIE");
    EXPECT_EQ(textAt(grid(), 2, 3, 6), "v2.4.1");
    EXPECT_EQ(textAt(grid(), 7, 8, 9), "→ Presets");
    EXPECT_EQ(textAt(grid(), 7, 10, 15), "  Reset UI Size");
    EXPECT_EQ(textAt(grid(), 7, 12, 6), "  Exit");

    gui.press(Key::downArrow); // input ends the idle time
    gui.press(Key::upArrow);
    EXPECT_EQ(grid().cell(7, 8).style, 0);
    gui.run(1.1); // one second without input: the selection's arrow blinks
    EXPECT_EQ(grid().cell(7, 8).style, halvex::styleBlink);
}

TEST_F(ConsoleElement, ANameOverrideIsShownAsItIs) {
    gui.console->nameOverride = "halvex <lred>lab</lred> edition";
    openMainMenu();
    // "halvex " takes 7 bytes and the tag 6, which leaves room for 2 more: "la".
    EXPECT_EQ(textAt(grid(), 2, 2, 10), "halvex la ") << "the first 15 bytes, as markup";
    // The "l" is the eighth visible character from column 2, so it sits at column 9. The low four
    // bits of color hold the text colour.
    EXPECT_EQ(grid().cell(9, 2).color & 15, 9);
}

TEST_F(ConsoleElement, TheBootAnimationWaitsWhileTheConsoleIsClosed) {
    gui.clickToggle();
    gui.run(0.2); // 0.34 of animation time: frame 2
    ASSERT_EQ(textAt(grid(), 20, 12, 1), "3");
    gui.clickToggle();
    ASSERT_TRUE(isClosed());
    gui.run(3.0);
    gui.clickToggle();
    // The animation resumes at about 0.22 s, and 10.2 x 0.22 is 2.2, so frame 2 is still showing.
    // Had the 3 s counted, the main menu would be there instead.
    gui.run(1.0 / 60);
    EXPECT_EQ(textAt(grid(), 20, 12, 1), "3");
}

TEST_F(ConsoleElement, APresetChosenByKeysIsLoaded) {
    openPresets();
    EXPECT_EQ(selectedRowText(), "Default     ") << "the current preset is selected first";
    gui.press(Key::downArrow);
    gui.press(Key::downArrow);
    EXPECT_EQ(selectedRowText(), "Preset 2    ");
    EXPECT_TRUE(gui.press(Key::enter));
    expectValues(client.values(), PresetClient::presetValues(2));
    EXPECT_EQ(client.presetBank().currentPreset(), 2);
    EXPECT_EQ(textAt(grid(), 24, 10, 4), " CUR");
    // The status line counts from 1, so preset index 2 reads as 3.
    EXPECT_EQ(findOnRow(grid(), 18, "Load preset 3/10"), 13);

    // The preset that was left keeps what the parameters held: here, the defaults.
    gui.press(Key::upArrow);
    gui.press(Key::upArrow);
    // On a preset the right arrow does the same as Enter.
    gui.press(Key::rightArrow);
    // The defaults in normalized form: 0 dB within -12 to 12, 50 within 0 to 100, and 100 within 0
    // to 100.
    expectValues(client.values(), {0.5, 0.5, 1.0});
    EXPECT_EQ(client.presetBank().currentPreset(), 0);
}

TEST_F(ConsoleElement, APresetClickedIsLoaded) {
    openPresets();
    gui.clickCell(6, 12); // the fifth row shown: "Preset 3"
    expectValues(client.values(), PresetClient::presetValues(3));
    EXPECT_EQ(client.presetBank().currentPreset(), 3);
    EXPECT_TRUE(gui.console->isOpen());

    gui.clickCell(6, 4); // "Back to Menu"
    EXPECT_EQ(findOnRow(grid(), 8, "Presets"), 9);
}

TEST_F(ConsoleElement, ThePresetListWrapsScrollsAndFollowsItsBar) {
    openPresets();
    // Ten presets and a back item at either end make 12 rows, of which six fit.
    EXPECT_EQ(textAt(grid(), 4, 16, 3), "...") << "rows remain below";
    gui.press(Key::upArrow);
    EXPECT_EQ(textAt(grid(), 2, 4, 14), "← Back to Menu");
    // Row 0 is the first back item and row 1 the default, so with row 6 on top the list begins
    // with "Preset 5".
    gui.press(Key::upArrow); // from the first row to the last: rows 6 to 11 show
    EXPECT_EQ(textAt(grid(), 2, 14, 14), "← Back to Menu");
    EXPECT_EQ(textAt(grid(), 4, 4, 8), "Preset 5");
    EXPECT_EQ(textAt(grid(), 4, 16, 3), "   ");
    gui.press(Key::downArrow); // and back to the first
    EXPECT_EQ(textAt(grid(), 2, 4, 14), "← Back to Menu");

    // The wheel takes the stored cell, here beside the grid.
    gui.windowListener().onMouseWheel(20, 20, 0, -1, {});
    gui.frame();
    EXPECT_EQ(textAt(grid(), 4, 4, 7), "Default");

    // The factor 6 is the highest possible top row, 12 rows less the 6 that show.
    gui.clickCell(30, 9); // the track, 5/11 of the way down: row int(6 x 5/11 + 0.5) = 3 on top
    EXPECT_EQ(textAt(grid(), 4, 4, 8), "Preset 2");
    gui.clickCell(30, 16); // the down arrow
    EXPECT_EQ(textAt(grid(), 4, 4, 8), "Preset 3");
    gui.clickCell(30, 3); // the up arrow
    EXPECT_EQ(textAt(grid(), 4, 4, 8), "Preset 2");
}

TEST(ConsolePresets, AShortListStartsOneSlotLowerWithoutABar) {
    // Three presets and two back items make five rows, which fit without scrolling and take grid
    // rows 6 to 14.
    PresetClient client(3);
    ConsoleGUI gui(client);
    gui.clickToggle();
    gui.press(Key::escape);
    gui.press(Key::enter);
    const halvex::TM_Console& grid = gui.console->textConsole();
    EXPECT_EQ(textAt(grid, 4, 6, 12), "Back to Menu");
    EXPECT_EQ(textAt(grid, 2, 8, 9), "→ Default");
    EXPECT_EQ(textAt(grid, 4, 14, 12), "Back to Menu");
    // Column 30 is where a longer list has its bar and arrows.
    for (int y = 3; y < 17; ++y)
        EXPECT_EQ(textAt(grid, 30, y, 1), " ") << y;
}

TEST_F(ConsoleElement, ResetUISizeAsksForTheDefaultSize) {
    gui.resizeWindow(1252, 974);
    openMainMenu();
    gui.press(Key::downArrow);
    // Moving the selection alone must not ask the host for anything.
    EXPECT_TRUE(gui.host.log.empty());
    gui.press(Key::enter);
    EXPECT_THAT(gui.host.log, testing::ElementsAre("host resize 626x487"));
    EXPECT_TRUE(gui.console->isOpen());
}

TEST_F(ConsoleElement, AMenuTakesTheMouseOverItsFirst23Columns) {
    gui.resizeWindow(1252, 974);
    openMainMenu();
    // At this size the grid's scale is 4. The menu starts at column 7 and covers 23 columns, so 29
    // is the last that counts.
    gui.clickCell(30, 10);
    EXPECT_TRUE(gui.host.log.empty()) << "column 30 is beside the menu at column 7";
    // Row 11 belongs to the item drawn on row 10, since an item is two rows high. Pointing at it
    // is enough to select it.
    gui.moveToCell(29, 11);
    EXPECT_EQ(textAt(grid(), 7, 10, 3), "→ R");
    gui.clickCell(29, 11);
    EXPECT_THAT(gui.host.log, testing::ElementsAre("host resize 626x487"));
}

TEST_F(ConsoleElement, ClosesOnExitEscapeAClickOutsideAndTheToggle) {
    // The menu keeps its selection from one opening to the next.
    const auto selectExit = [](ConsoleGUI& g) {
        // Stops as soon as the left arrow stands before Exit. Three presses are enough to pass
        // through all three items, so a missing arrow cannot loop forever.
        for (int i = 0; i < 3 && textAt(g.console->textConsole(), 7, 12, 1) != "←"; ++i)
            g.press(Key::downArrow);
    };
    const struct {
        const char* how;
        std::function<void(ConsoleGUI&)> close;
    } cases[] = {
        {"Exit by Enter",
         [&](ConsoleGUI& g) {
             selectExit(g);
             g.press(Key::enter);
         }},
        {"Exit by the left arrow",
         [&](ConsoleGUI& g) {
             selectExit(g);
             g.press(Key::leftArrow);
         }},
        {"Exit clicked", [](ConsoleGUI& g) { g.clickCell(10, 12); }},
        {"Escape", [](ConsoleGUI& g) { g.press(Key::escape); }},
        {"a click beside the grid", [](ConsoleGUI& g) { g.clickAt(56, 83); }},
        {"the toggle", [](ConsoleGUI& g) { g.clickToggle(); }},
    };
    for (const auto& c : cases) {
        openMainMenu();
        // An ASSERT inside openMainMenu leaves only that helper, so the test has to notice the
        // failure itself.
        if (HasFatalFailure())
            return;
        c.close(gui);
        EXPECT_TRUE(isClosed()) << c.how;
    }
    openMainMenu();
    selectExit(gui);
    gui.press(Key::rightArrow);
    EXPECT_TRUE(gui.console->isOpen()) << "the right arrow does not take a back item";
    // The grid begins at x = 57, so this click is inside, while the one at 56 in the cases above
    // is a pixel outside and closes the console.
    gui.clickAt(57, 83);
    EXPECT_TRUE(gui.console->isOpen()) << "the grid's first pixel";
}

TEST_F(ConsoleElement, AClosedConsoleTakesNoKeys) {
    openPresets();
    gui.press(Key::downArrow);
    ASSERT_EQ(selectedRowText(), "Preset 1    ");
    EXPECT_FALSE(gui.press(Key::lowerA)) << "other keys go on to other handlers";
    gui.clickToggle();
    ASSERT_TRUE(isClosed());

    for (Key key : {Key::enter, Key::downArrow, Key::rightArrow, Key::escape})
        EXPECT_FALSE(gui.press(key));
    // Gives a wrongly accepted key time to show an effect before the values are checked.
    gui.run(2.0);
    expectValues(client.values(), {0.5, 0.5, 1.0});
    EXPECT_EQ(client.presetBank().currentPreset(), 0);

    gui.clickToggle();
    gui.run(1.0 / 60);
    // The page and the selection outlive closing, so the list reappears where it was left.
    EXPECT_EQ(selectedRowText(), "Preset 1    ");
}

TEST_F(ConsoleElement, ThePointedCellShowsInSwappedColours) {
    openMainMenu();
    const std::uint8_t plain = grid().cell(3, 3).color; // the "2" of the version
    gui.moveToCell(3, 3);
    // Swaps the two four-bit halves. The cast drops the bits shifted beyond the byte: 0x1A becomes
    // 0x1A1, then 0xA1.
    EXPECT_EQ(grid().cell(3, 3).color, std::uint8_t(plain << 4 | plain >> 4));
    gui.moveToCell(4, 3);
    EXPECT_EQ(grid().cell(3, 3).color, plain);
    gui.windowListener().onMouseMove(10, 300, 0, 0, {}); // beside the grid
    // Both cells belong to the version text, so they match again once neither is pointed at.
    EXPECT_EQ(grid().cell(4, 3).color, grid().cell(5, 3).color);
}

TEST_F(ConsoleElement, DrawingOnlyWhatChangedGivesTheWholePicture) {
    // Loading a preset makes the background more transparent for a moment: every cell and the
    // border change colour.
    openPresets();
    for (Key key : {Key::downArrow, Key::downArrow, Key::enter, Key::upArrow})
        gui.press(key);
    gui.moveToCell(8, 6);
    gui.run(0.25);
    // Kept as a vector of its own, because the next call to picture() writes over the buffer it
    // returned.
    const std::vector<varno::RGBA> incremental = pixelsOf(gui.picture());

    // A new size makes new buffers, so the console renders everything again.
    gui.resizeWindow(1252, 974);
    // Back to the first size, so the two pictures can be compared pixel by pixel. Resizing draws
    // but does not advance the time, so the fade and the blink stand at the same moment.
    gui.resizeWindow(626, 487);
    EXPECT_TRUE(incremental == pixelsOf(gui.picture()));
}

TEST(ConsoleCost, AConsoleNeverOpenedIsNeverDrawn) {
    PresetClient client;
    ConsoleGUI gui(client);
    gui.console->setDirtyWhole();
    gui.run(0.5);

    {
        const AllocationCounter counter;
        // Calls onAnimate directly, because run() ends by drawing a frame and its allocations
        // would be counted too.
        for (int i = 0; i < 120; ++i)
            gui.windowListener().onAnimate(1.0 / 60, 1.0 + i / 60.0);
        EXPECT_EQ(counter.calls(), 0u) << "a closed console does not run";
    }
    varno::Vec<varno::UIElement*> raw;
    varno::Vec<varno::UIElement*> pbr;
    gui.getDrawLists(raw, pbr);
    EXPECT_EQ(std::find(raw.begin(), raw.end(), gui.console), raw.end());
    EXPECT_NE(std::find(raw.begin(), raw.end(), gui.toggle), raw.end());

    gui.clickToggle();
    // Emptied first, so that a console found below must come from the new call.
    raw.clear();
    gui.getDrawLists(raw, pbr);
    EXPECT_NE(std::find(raw.begin(), raw.end(), gui.console), raw.end());
}

TEST(ConsoleToggle, ShowsAPromptWhileClosedAndACrossWhileOpen) {
    PresetClient client;
    ConsoleGUI gui(client);
    ASSERT_EQ(gui.toggle->position(), (varno::box2i{3, 3, 23, 23}));
    // Draws the toggle alone into a 20 x 20 buffer of its own, so nothing behind it can affect the
    // colours. The third number is the row pitch in bytes.
    const auto draw = [&] {
        std::vector<varno::RGBA> pixels(20 * 20, varno::RGBA{0, 0, 0, 0});
        const varno::box2i whole{0, 0, 20, 20};
        gui.toggle->onDrawRaw({20, 20, 20 * 4, pixels.data()}, std::span(&whole, 1));
        return pixels;
    };
    // Allows a difference of 2 per channel for rounding and leaves alpha out.
    const auto near = [](const std::vector<varno::RGBA>& p, int x, int y, varno::RGBA wanted) {
        const varno::RGBA c = p[std::size_t(y * 20 + x)];
        return std::abs(c.r - wanted.r) <= 2 && std::abs(c.g - wanted.g) <= 2 &&
               std::abs(c.b - wanted.b) <= 2;
    };
    const varno::RGBA frame = gui.toggle->frameColor; // the same as the fill
    const varno::RGBA icon = gui.toggle->iconColor;

    // (12, 6) lies on an arm of the cross, (15, 13) on the prompt's underscore.
    const auto closed = draw();
    EXPECT_TRUE(near(closed, 0, 0, frame));
    EXPECT_TRUE(near(closed, 12, 6, frame));
    EXPECT_TRUE(near(closed, 15, 13, icon));

    gui.clickToggle();
    // The pointer still rests on the toggle after the click, so the hover colour shows until the
    // move below takes it away.
    const auto hovered = draw();
    EXPECT_TRUE(near(hovered, 0, 0, gui.toggle->hoverColor));
    EXPECT_TRUE(near(hovered, 12, 6, gui.toggle->hoverColor));

    gui.windowListener().onMouseMove(300, 300, 0, 0, {});
    const auto open = draw();
    EXPECT_TRUE(near(open, 0, 0, frame));
    EXPECT_TRUE(near(open, 12, 6, icon));
    EXPECT_TRUE(near(open, 15, 13, frame));
}

// A file that cannot be opened gives an empty vector, which the caller takes to mean that the
// asset is absent.
std::vector<std::uint8_t> readAsset(const std::string& name) {
    std::ifstream file(std::string(VELMORA_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ConsolePictures, BootMenuAndPresets) {
    PresetClient client;
    ConsoleGUI gui(client);
    // The editor's own screens, where they have been made.
    const std::vector<std::uint8_t> boot = readAsset("console/boot3.xp");
    const std::vector<std::uint8_t> menu = readAsset("console/menu3.xp");
    // Both screens are replaced or neither, so the pictures do not mix test screens with real
    // ones.
    if (!boot.empty() && !menu.empty()) {
        gui.console->screens.boot[2] = boot;
        gui.console->screens.menu[2] = menu;
    }
    gui.clickToggle();
    // 0.6 s is still within the boot animation; the second 0.6 s goes past 1.18 s and reaches the
    // menu.
    gui.run(0.6);
    EXPECT_FALSE(savePicture(gui.picture(), "console_boot").empty());
    gui.run(0.6);
    EXPECT_FALSE(savePicture(gui.picture(), "console_menu").empty());
    gui.press(Key::enter);
    gui.press(Key::downArrow);
    gui.press(Key::downArrow);
    gui.press(Key::enter);
    gui.run(0.1);
    EXPECT_FALSE(savePicture(gui.picture(), "console_presets").empty());
}

} // namespace
} // namespace test
