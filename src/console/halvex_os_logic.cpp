#include "console/halvex_os_logic.h"

#include "console/halvex_console.h"
#include "textmode/markup.h"
#include "textmode/tables.h"

#include <algorithm>
#include <cmath>

namespace halvex {
namespace {

// The background's opacity: nearly opaque, and less so for a moment after a preset is loaded.
constexpr std::uint32_t backgroundAlpha = 245;
constexpr std::uint32_t backgroundAlphaShowingPlugin = 200;

constexpr double idleBeforeBlinking = 1.0; // seconds without input before the arrow blinks
constexpr int menuWidth = 23;              // columns of a menu that take the pointer

constexpr int gridColumns = 32;
constexpr int gridRows = 20;
constexpr int hintRow = 18;
constexpr int separatorRow = 17;

bool isBackItem(std::string_view item) noexcept {
    return item.starts_with("←");
}

} // namespace

HalvexOSLogic::HalvexOSLogic(varno::IUIContext* ui, varno::Client& pluginClient,
                             UIHalvexConsole& owner, const std::string_view* nameOverride,
                             const int* paletteIndex, const ConsoleScreens& screens,
                             int bootLogoIndex, int menuLogoIndex)
    : client(pluginClient), uiContextRef(ui), paletteIndexRef(paletteIndex), consoleElement(owner),
      bootApp(*this, screens, bootLogoIndex), presetsApp(*this),
      mainMenuApp(*this, screens, menuLogoIndex, *nameOverride) {
    hoverCell.resize(1, 1, 1);
}

void HalvexOSLogic::firstDraw(TM_Console& console) {
    draw(console, {.focused = focused});
}

void HalvexOSLogic::update(TM_Console& console, double dt, int column, int row) {
    showPluginTime = std::max(0.0, showPluginTime - dt);
    if (focused)
        appTime += dt;
    idleTime += dt;
    console.advanceBlink(dt);
    draw(console, {.mouseColumn = column,
                   .mouseRow = row,
                   .appTime = appTime,
                   .idleTime = idleTime,
                   .focused = focused});
}

Input HalvexOSLogic::eventInput(int column, int row) noexcept {
    idleTime = 0;
    return {.mouseColumn = column, .mouseRow = row, .appTime = appTime, .focused = focused};
}

void HalvexOSLogic::keypress(TM_Console& console, varno::Key key, int column, int row) {
    Input input = eventInput(column, row);
    input.keyPressed = true;
    input.key = key;
    draw(console, input);
    input.keyPressed = false;
    input.key = varno::Key::unsupported;
    draw(console, input);
}

bool HalvexOSLogic::click(TM_Console& console, int column, int row) {
    Input input = eventInput(column, row);
    input.clicked = true;
    draw(console, input);
    input.clicked = false;
    draw(console, input);
    return true;
}

void HalvexOSLogic::mouseMove(TM_Console& console, int column, int row) {
    Input input = eventInput(column, row);
    input.moved = true;
    draw(console, input);
    input.moved = false;
    draw(console, input);
}

void HalvexOSLogic::mouseWheel(TM_Console& console, int wheel, int column, int row) {
    Input input = eventInput(column, row);
    input.wheel = wheel;
    draw(console, input);
    input.wheel = 0;
    draw(console, input);
}

void HalvexOSLogic::mouseExit(TM_Console& console) {
    draw(console, {.mouseColumn = -1,
                   .mouseRow = -1,
                   .appTime = appTime,
                   .idleTime = idleTime,
                   .focused = focused});
}

void HalvexOSLogic::draw(TM_Console& console, const Input& input) {
    console.clearScreen();
    loadPalette(console);
    switch (topApp()) {
    case AppId::bootSequence:
        bootApp.execute(console, input);
        break;
    case AppId::mainMenu:
        mainMenuApp.execute(console, input);
        break;
    case AppId::presets:
        presetsApp.execute(console, input);
        break;
    }
    highlightHoveredCell(console, input);
}

void HalvexOSLogic::loadPalette(TM_Console& console) {
    // An index beyond the table would read past it: the nearest palette stands in.
    const int index = std::clamp(*paletteIndexRef, 0, paletteCount - 1);
    std::array<std::uint32_t, TM_Console::paletteSize> colours = PALETTE_DATA[std::size_t(index)];
    const std::uint32_t alpha = showPluginTime > 0 ? backgroundAlphaShowingPlugin : backgroundAlpha;
    colours[0] = (colours[0] & 0xFFFFFF00u) | alpha;
    console.setPalette(colours);
}

void HalvexOSLogic::highlightHoveredCell(TM_Console& console, const Input& input) {
    const int x = input.mouseColumn;
    const int y = input.mouseRow;
    if (x < 0 || y < 0 || x >= console.columns() || y >= console.rows())
        return;
    // A one-cell picture rewrites the cell in place: printing it would move the cursor on, and
    // past the last cell scroll the grid.
    const TM_CharData cell = console.cell(x, y);
    hoverCell.at(0, 0, 0) = {cell.glyph, std::uint8_t(cell.color << 4 | cell.color >> 4), 0};
    const TM_Console::State saved = console.state();
    console.setCursor(x, y);
    console.setStyle(cell.style);
    console.printImage(hoverCell, 1);
    console.state() = saved;
}

void HalvexOSLogic::showApp(AppId id) {
    if (appCount < maxApps && id != topApp()) {
        appStack[std::size_t(appCount++)] = id;
        appTime = 0;
    }
}

void HalvexOSLogic::closeAndShowApp(AppId id) {
    if (id != topApp()) {
        appStack[std::size_t(appCount - 1)] = id;
        appTime = 0;
    }
}

void HalvexOSLogic::closeApp() {
    if (appCount >= 2)
        --appCount;
    appTime = 0;
}

void HalvexOSLogic::hint(TM_Console& console, std::string_view markup) {
    if (markup.empty())
        return;
    console.setForeground(4);
    console.setBackground(0);
    console.setCursor(2, hintRow);
    CCLInterpreter(console).interpret(markup);
}

void HalvexOSLogic::stdbox(TM_Console& console, bool separator) {
    console.setForeground(consoleElement.boxForeground);
    console.setBackground(consoleElement.boxBackground);
    console.box(0, 0, gridColumns, gridRows, consoleElement.boxChars);
    if (!separator)
        return;
    console.setCursor(1, separatorRow);
    for (int i = 0; i < gridColumns - 2; ++i)
        console.printChar(U'─');
}

void HalvexOSLogic::showArrow(TM_Console& console, const Input& input, bool left) {
    console.setStyle(input.idleTime > idleBeforeBlinking && input.focused ? styleBlink : 0);
    console.print(left ? "← " : "→ ");
    console.setStyle(0);
}

void HalvexOSLogic::drawMenuItems(TM_Console& console, const Input& input, int selected, int x,
                                  int y, std::span<const std::string_view> items) {
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        const bool back = isBackItem(items[std::size_t(i)]);
        std::string_view text = items[std::size_t(i)];
        if (back)
            text.remove_prefix(std::string_view("←").size());
        console.setCursor(x, y + 2 * i);
        console.setForeground(i == selected ? 11 : 3);
        if (i == selected) {
            showArrow(console, input, back);
        } else {
            console.print("  ");
            console.setStyle(0);
        }
        console.setBackground(0);
        console.print(text);
        console.setBackground(0);
    }
}

int HalvexOSLogic::menu(TM_Console& console, const Input& input, int& selected, int x, int y,
                        std::span<const std::string_view> items,
                        std::span<const std::string_view> descriptions) {
    const int count = int(items.size());
    if (count == 0)
        return -1;
    if (input.keyPressed && input.key == varno::Key::upArrow)
        selected = (count + selected - 1) % count;
    if (input.keyPressed && input.key == varno::Key::downArrow)
        selected = (selected + 1) % count;

    if ((input.clicked || input.moved) && input.mouseColumn >= x &&
        input.mouseColumn < x + menuWidth && input.mouseRow >= y) {
        const int item = (input.mouseRow - y) / 2;
        if (item < count) {
            selected = item;
            if (input.clicked)
                return item;
        }
    }
    // A selection from outside (a caller's first value) draws nothing selected.
    const bool validSelection = selected >= 0 && selected < count;

    console.saveState();
    drawMenuItems(console, input, selected, x, y, items);
    console.restoreState();
    if (validSelection)
        hint(console, descriptions[std::size_t(selected)]);

    if (!input.keyPressed || !validSelection)
        return -1;
    const bool back = isBackItem(items[std::size_t(selected)]);
    if (input.key == varno::Key::enter || (input.key == varno::Key::rightArrow && !back) ||
        (input.key == varno::Key::leftArrow && back))
        return selected;
    return -1;
}

ScrollBarResult HalvexOSLogic::vertScrollBar(TM_Console& console, const Input& input, int x, int y1,
                                             int y2, float position) {
    enum class Region { none, up, down, track };
    Region hovered = Region::none;
    if (input.mouseColumn == x) {
        const int row = input.mouseRow;
        if (row == y1)
            hovered = Region::up;
        if (row == y2 - 1)
            hovered = Region::down;
        if (row >= y1 + 1 && row <= y2 - 2)
            hovered = Region::track;
    }

    ScrollBarResult result;
    if (input.clicked) {
        switch (hovered) {
        case Region::none:
            break;
        case Region::up:
            result.type = ScrollBarResult::Type::stepUp;
            break;
        case Region::down:
            result.type = ScrollBarResult::Type::stepDown;
            break;
        case Region::track: {
            // A track of one row has nowhere to go but its top.
            const int span = (y2 - 2) - (y1 + 1);
            result.type = ScrollBarResult::Type::jumpTo;
            result.fraction = span > 0 ? float(input.mouseRow - (y1 + 1)) / float(span) : 0.0f;
            break;
        }
        }
    }
    const auto colourOf = [&](Region region) { return hovered == region ? 11 : 15; };

    console.saveState();
    console.setBackground(0);
    if (y2 - y1 >= 2) {
        console.setForeground(colourOf(Region::up));
        console.setCursor(x, y1);
        console.printChar(U'▲');
        console.setForeground(colourOf(Region::down));
        console.setCursor(x, y2 - 1);
        console.printChar(U'▼');
    }
    if (y2 - y1 >= 3) {
        console.setForeground(8);
        for (int row = y1 + 1; row <= y2 - 2; ++row) {
            console.setCursor(x, row);
            console.printChar(U'░');
        }
        const float along = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
        console.setForeground(colourOf(Region::track));
        // The thumb row is never negative, so adding a half and truncating rounds it.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        console.setCursor(x, int(along * float(y2 - y1 - 3) + float(y1 + 1) + 0.5f));
        console.printChar(U'■');
    }
    console.restoreState();
    return result;
}

} // namespace halvex
