/*
 * Draws a scrolling list of presets on a text console and acts on it. On each call, execute first
 * puts the scroll position in range, then lets keys and mouse change selected and scroll, and
 * draws the list after that, so the picture already shows their effect. Rows run from 0, the upper
 * back row, to count + 1, the lower one, so preset p stands in row p + 1. Keys and clicks both end
 * in selectPreset, which acts on the selected row. The scroll bar comes last, so its changes show
 * on the next call.
 */
#include "console/presets_app.h"

#include "client/client.h"
#include "textmode/markup.h"

#include <algorithm>
#include <cstdio>

namespace halvex {
namespace {

constexpr int visibleRows = 6;
constexpr int firstScreenRow = 4; // of the list; each of its rows takes two rows of the screen
constexpr int pointerColumnFirst = 2;
constexpr int pointerColumnLast = 24;
constexpr double showPluginSeconds = 0.5; // after a preset is loaded

// Slots 0 to 5 start at screen rows 4, 6, 8, 10, 12 and 14.
int screenRowOf(int slot) noexcept {
    return firstScreenRow + 2 * slot;
}

} // namespace

void AppPresets::execute(TM_Console& console, const Input& input) {
    const varno::PresetBank& bank = api.getClient().presetBank();
    const int count = bank.numPresets();
    // With the two back rows there are count + 2 rows, so the last full view starts at count + 2 -
    // 6. Ten presets give 6, which shows rows 6 to 11. The 4 depends on visibleRows.
    const Rows rows{count, count - 4};
    // Read before the input is handled, so a preset loaded during this call is not marked as
    // current until the next one.
    const int current = bank.contains(bank.currentPreset()) ? bank.currentPreset() : -1;
    // In an empty bank row 1 is the lower back row, so the fallback still names a real row.
    if (selected == -1)
        selected = current >= 0 ? current + 1 : 1;

    scroll -= input.wheel;
    // The upper bound has to win. Two presets give a maxScroll of -2, so scroll becomes -2 and the
    // four rows fill slots 2 to 5. std::clamp does not allow such crossed bounds.
    if (scroll < 0 || scroll > rows.maxScroll)
        scroll = std::min(std::max(scroll, 0), rows.maxScroll);

    api.stdbox(console, true);
    console.setCursor(2, 2);
    char header[64];
    std::snprintf(header, sizeof header, "<lblue>PRESETS</lblue> <blue>(%d found)</blue>", count);
    CCLInterpreter(console).interpret(header);

    handleKeys(input, rows);
    handleMouse(input, rows);
    drawList(console, input, rows, current);

    if (scroll < rows.maxScroll) {
        console.setForeground(3);
        console.setBackground(0);
        console.setCursor(4, 16);
        console.print("...");
    }
    // Five or six presets still scroll, by one or two rows, but get no bar. Above six, maxScroll
    // is at least 3, so drawScrollBar can divide by it.
    if (count > visibleRows)
        drawScrollBar(console, input, rows);

    char hint[128];
    if (rows.isPreset(selected))
        std::snprintf(hint, sizeof hint,
                      "<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>Load preset %d/%d",
                      selected, count);
    else
        std::snprintf(hint, sizeof hint,
                      "<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>Back to menu");
    api.hint(console, hint);

    if (input.keyPressed && input.key == varno::Key::escape)
        api.closeApp();
}

void AppPresets::handleKeys(const Input& input, Rows rows) {
    if (!input.keyPressed)
        return;
    using varno::Key;
    switch (input.key) {
    case Key::upArrow:
        selected = selected - 1 < 0 ? rows.count + 1 : selected - 1;
        bringIntoView(rows);
        break;
    case Key::downArrow:
        selected = selected + 1 > rows.count + 1 ? 0 : selected + 1;
        bringIntoView(rows);
        break;
    // Left works on back rows and Right on presets, while Enter takes both.
    case Key::leftArrow:
        if (rows.isBack(selected))
            selectPreset(rows);
        break;
    case Key::rightArrow:
        if (rows.isPreset(selected))
            selectPreset(rows);
        break;
    case Key::enter:
        selectPreset(rows);
        break;
    default:
        break;
    }
}

// Pointing at a row selects it, and a click also acts on it. Both screen rows of a slot count:
// screen row 9 belongs to slot 2, which starts at 8.
void AppPresets::handleMouse(const Input& input, Rows rows) {
    if (!(input.clicked || input.moved) || input.mouseColumn < pointerColumnFirst ||
        input.mouseColumn > pointerColumnLast)
        return;
    for (int slot = 0; slot < visibleRows; ++slot) {
        const int row = scroll + slot;
        const int top = screenRowOf(slot);
        if (row < 0 || row > rows.count + 1 || (input.mouseRow != top && input.mouseRow != top + 1))
            continue;
        selected = row;
        if (input.clicked) {
            selectPreset(rows);
            bringIntoView(rows);
        }
        return;
    }
}

void AppPresets::drawList(TM_Console& console, const Input& input, Rows rows, int current) {
    const varno::PresetBank& bank = api.getClient().presetBank();
    for (int slot = 0; slot < visibleRows; ++slot) {
        const int screenRow = screenRowOf(slot);
        const int row = scroll + slot;
        console.setCursor(2, screenRow);
        if (row < 0 || row > rows.count + 1)
            continue;

        console.setForeground(row == selected ? 11 : 3);
        console.setBackground(0);
        if (row == selected) {
            api.showArrow(console, input, rows.isBack(row));
        } else {
            console.setStyle(0);
            console.print("  ");
        }
        const bool isCurrent = current >= 0 && row == current + 1;
        console.setBackground(isCurrent ? 4 : 0);
        console.setStyle(0);
        if (rows.isBack(row)) {
            console.print("Back to Menu");
            continue;
        }
        console.print(bank.presetName(row - 1).view());
        if (isCurrent) {
            console.setCursor(24, screenRow);
            console.setBackground(0);
            console.setForeground(4);
            console.print(" CUR");
        }
    }
}

void AppPresets::drawScrollBar(TM_Console& console, const Input& input, Rows rows) {
    const float position = float(scroll) / float(rows.maxScroll);
    const ScrollBarResult bar = api.vertScrollBar(console, input, 30, 3, 17, position);
    switch (bar.type) {
    case ScrollBarResult::Type::noAction:
        return;
    case ScrollBarResult::Type::stepUp:
        scroll -= 1;
        break;
    case ScrollBarResult::Type::stepDown:
        scroll += 1;
        break;
    // With a maxScroll of 6, a fraction of 0.45 gives 2.7 + 0.5, cut to position 3.
    case ScrollBarResult::Type::jumpTo:
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, so this rounds.
        scroll = int(float(rows.maxScroll) * bar.fraction + 0.5f);
        break;
    }
    // A step at either end leaves the range by one and is pulled back here.
    scroll = std::min(std::max(scroll, 0), rows.maxScroll);
}

void AppPresets::selectPreset(Rows rows) {
    // The upper back row gives -1 and the lower one gives count, so both miss the preset range.
    const int preset = selected - 1;
    if (preset >= 0 && preset < rows.count) {
        api.showPluginBriefly(showPluginSeconds);
        // The bank stores the present values into the preset being left and applies the new
        // one under its lock, so a host that saves or loads meanwhile sees one or the other.
        api.getClient().presetBank().loadPreset(preset);
        // Keeps a neighbour of the loaded row in view on both sides. With scroll at 2, loading row
        // 7 moves it to 3, so row 7 sits in slot 4 and row 8 below it.
        if (selected - 1 < scroll)
            scroll = selected - 1;
        if (selected + 1 >= scroll + visibleRows)
            scroll = selected - 4;
        scroll = std::min(std::max(scroll, 0), rows.maxScroll);
    } else if (rows.isBack(selected)) {
        api.closeApp();
    }
}

// Scrolls just far enough to show the selected row. From scroll 2, row 9 gives a top of 9 - 5 = 4
// and lands in the last slot, while row 1 gives a top of 1 and lands in the first. A list with a
// negative maxScroll ends up at maxScroll again.
void AppPresets::bringIntoView(Rows rows) {
    const int lo = std::min(selected, scroll);
    const int top = selected < lo + visibleRows ? lo : selected - (visibleRows - 1);
    if (selected >= lo + visibleRows || selected < scroll || top < 0 ||
        std::max(top, 0) > rows.maxScroll)
        scroll = std::min(std::max(top, 0), rows.maxScroll);
}

} // namespace halvex
