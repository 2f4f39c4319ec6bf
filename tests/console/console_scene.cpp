/*
 * Builds the stage for the console tests: a plug-in with predictable presets, and an editor that
 * runs in a fake window. Input helpers such as clickCell and press pass events to the window
 * listener and then draw a frame, so a test can look at the result at once. Time passes only
 * through run, in steps of at most 1/60 s. The remaining functions read text back from the
 * console's grid and make small compressed screen files, so no asset files are needed.
 */
#include "console_scene.h"

#include "client/float_parameter.h"
#include "gui/fake_window.h"

#include <miniz.h>

#include <algorithm>
#include <cmath>

namespace test {

using namespace varno;

// presetCount is stored before assemble is called, since buildPresets reads it to know how many to
// make.
PresetClient::PresetClient(int presetCount) : numPresetsToBuild(presetCount) {
    assemble();
    setHostCommand(host);
}

std::vector<double> PresetClient::values() const {
    std::vector<double> v;
    for (int i = 0; i < numParams(); ++i)
        v.push_back(param(i).getNormalized());
    return v;
}

std::vector<double> PresetClient::presetValues(int preset) {
    // Gives each preset its own set: preset 2 has 0.125, 0.875 and 0.0625. The results are
    // multiples of 1/32, which a float holds exactly, and stay within 0 to 1 up to preset 16.
    return {preset / 16.0, 1 - preset / 16.0, preset / 32.0};
}

PluginInfo PresetClient::buildPluginInfo() const {
    PluginInfo plugin;
    plugin.pluginName = "Velmora Transient Tool";
    plugin.publicVersion = {2, 4, 1};
    plugin.hasGUI = true;
    return plugin;
}

Vec<LegalIO> PresetClient::buildLegalIO() const {
    Vec<LegalIO> list;
    list.pushBack({2, 2});
    return list;
}

Vec<Owned<Parameter>> PresetClient::buildParameters() const {
    Vec<Owned<Parameter>> list;
    list.pushBack(mallocNew<LinearFloatParameter>(0, "Gain", "dB", -12.0f, 12.0f, 0.0f));
    list.pushBack(mallocNew<LinearFloatParameter>(1, "Speed", "ms", 0.0f, 100.0f, 50.0f));
    list.pushBack(mallocNew<LinearFloatParameter>(2, "Amount", "%", 0.0f, 100.0f, 100.0f));
    return list;
}

Vec<Preset> PresetClient::buildPresets() const {
    Vec<Preset> list;
    list.pushBack(makeDefaultPreset());
    // Starts at 1 because the default preset takes index 0, so the number in a name is also the
    // preset's index. A count of 1 or less leaves only the default.
    for (int i = 1; i < numPresetsToBuild; ++i) {
        Preset p{OwnedText("Preset " + std::to_string(i)), {}};
        for (double v : presetValues(i))
            p.values.pushBack(float(v));
        list.pushBack(std::move(p));
    }
    return list;
}

namespace {

/// The effect's editor's sizes: 626 x 487 at 18 scales from 0.75 to 2.875.
SizeConstraints editorSizes() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = 626;
    c.defaultHeight = 487;
    c.numScales = 18;
    // The last scale is 0.75 + 0.125 x 17 = 2.875, and scale 1, the default size, is at index 2.
    for (int i = 0; i < c.numScales; ++i)
        c.scales[i] = 0.75f + 0.125f * float(i);
    return c;
}

} // namespace

ConsoleGUI::ConsoleGUI(Client& plugin, bool withConsole)
    : GUIGraphics(editorSizes(), flagPBR), bootScreen(makeScreen(6)), menuScreen(makeScreen(1)) {
    resetFakeWindows();
    if (withConsole) {
        console = &addChild(mallocNew<halvex::UIHalvexConsole>(context(), plugin, 3, 3));
        console->setZOrder(7);
        console->paletteIndex = 10;
        console->screens.boot[2] = bootScreen;
        console->screens.menu[2] = menuScreen;
        toggle = &addChild(mallocNew<halvex::UIHalvexConsoleHint>(context()));
        // One above the console, which covers the whole window when open, so that the toggle can
        // still be clicked to close it.
        toggle->setZOrder(8);
        toggle->consoleElement = console;
        toggle->iconColor = {159, 158, 158, 255};
        toggle->frameColor = {39, 42, 46, 255};
        toggle->fillColor = {39, 42, 46, 255};
        toggle->hoverColor = {254, 252, 252, 255};
    }
    // The children are added before the window opens, so the first layout and the first frame
    // already include them.
    openUI(nullptr, nullptr, host, GraphicsBackend::autodetect);
    resizeWindow(626, 487);
}

ConsoleGUI::~ConsoleGUI() {
    // Closes the window before the children go, while the screens and the host held by this object
    // are still alive.
    closeUI();
    destroyChildren();
}

void ConsoleGUI::reflow() {
    const box2i p = position();
    // Only the width sets the scale: 1252 gives 2, and the toggle then spans 6 to 46 instead of 3
    // to 23.
    const float scale = float(p.width()) / 626.0f;
    const auto scaled = [&](float v) { return int(std::lround(v * scale)); };
    if (toggle)
        toggle->setPosition({scaled(3), scaled(3), scaled(23), scaled(23)});
    if (console) {
        console->uiScale = scale;
        console->setPosition({0, 0, p.width(), p.height()});
        // A layout must not reveal a closed console, so visibility follows its open state.
        console->setVisible(console->isOpen());
    }
}

void ConsoleGUI::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                           std::span<const box2i> dirtyRects) {
    // Paints one flat material, so differences in the picture come from the widgets. Only the
    // dirty rectangles are written, and their x2 and y2 are exclusive.
    for (const box2i& r : dirtyRects)
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x) {
                diffuse.at(x, y) = {120, 124, 132, 0};
                material.at(x, y) = {170, 0, 60, 255};
                depth.at(x, y) = L16{16000};
            }
}

void ConsoleGUI::resizeWindow(int width, int height) {
    // The image returned here is what picture() reads later, so it has to be replaced at every
    // resize.
    window = windowListener().onResized(width, height);
    frame();
}

void ConsoleGUI::frame() {
    // The dirty areas come first, because onDraw depends on them to know what to redraw.
    windowListener().recomputeDirtyAreas();
    windowListener().onDraw(WindowPixelFormat::BGRA8);
}

void ConsoleGUI::run(double seconds) {
    constexpr double step = 1.0 / 60;
    // The last step takes what is left: 0.03 s runs as 0.0167 and 0.0133. The limit of 1e-9 keeps
    // rounding errors from adding another, almost empty step. A frame is drawn once, after the
    // loop.
    for (double left = seconds; left > 1e-9; left -= step) {
        const double dt = std::min(step, left);
        time += dt;
        windowListener().onAnimate(dt, time);
    }
    frame();
}

void ConsoleGUI::clickAt(int x, int y) {
    // The move comes first so that hovering and the stored cell match the place clicked, as with a
    // real mouse.
    windowListener().onMouseMove(x, y, 0, 0, {});
    windowListener().onMouseClick(x, y, MouseButton::left, false, {.leftButtonDown = true});
    windowListener().onMouseRelease(x, y, MouseButton::left, {});
    frame();
}

vec2i ConsoleGUI::cellCentre(int column, int row) {
    // The grid is the largest whole multiple of 256 x 160 that fits, centred.
    const box2i p = position();
    // Whole-number division gives min(626 / 256, 487 / 160) = min(2, 3) = 2. A window smaller than
    // the grid stays at scale 1, since 0 would put all cells on one point.
    const int scale = std::max(1, std::min(p.width() / 256, p.height() / 160));
    // Margin, then whole cells, then half a cell: column 6 at scale 2 gives 57 + 96 + 8 = 161.
    const int x = (p.width() - 256 * scale) / 2 + column * 8 * scale + 4 * scale;
    const int y = (p.height() - 160 * scale) / 2 + row * 8 * scale + 4 * scale;
    return {x, y};
}

void ConsoleGUI::clickCell(int column, int row) {
    const vec2i c = cellCentre(column, row);
    clickAt(c.x, c.y);
}

void ConsoleGUI::moveToCell(int column, int row) {
    const vec2i c = cellCentre(column, row);
    windowListener().onMouseMove(c.x, c.y, 0, 0, {});
    frame();
}

void ConsoleGUI::clickToggle() {
    // Taken from the current position, so it works at any window size. It needs a GUI built with
    // the console, as there is no toggle otherwise.
    const box2i t = toggle->position();
    clickAt((t.x1 + t.x2) / 2, (t.y1 + t.y2) / 2);
}

bool ConsoleGUI::press(Key key) {
    // The result tells whether the key press was taken; the release is sent either way and its
    // answer is dropped.
    const bool taken = windowListener().onKeyDown(key);
    windowListener().onKeyUp(key);
    frame();
    return taken;
}

ImageRef<RGBA> ConsoleGUI::picture() {
    rgba.resize(std::size_t(window.width) * std::size_t(window.height));
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const RGBA bgra = window.at(x, y);
            // The window was drawn as BGRA, so the field called r holds blue and b holds red; they
            // are swapped here and alpha is set to opaque.
            rgba[std::size_t(y * window.width + x)] = {bgra.b, bgra.g, bgra.r, 255};
        }
    // A view into rgba, good until the next call or the end of this object.
    return {window.width, window.height, std::int64_t(window.width) * 4, rgba.data()};
}

namespace {

void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes, as for the menu's arrow: 0x2192 becomes E2 86 92.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Shifts instead of copying memory, so the order is lowest byte first on any machine.
void appendLE32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

std::string textAt(const halvex::TM_Console& console, int x, int y, int length) {
    std::string text;
    // length counts cells, not bytes, and the text ends at the right edge of the grid, so it can
    // come out shorter than asked.
    for (int i = x; i < std::min(console.columns(), x + length); ++i)
        appendUTF8(text, console.cell(i, y).glyph);
    return text;
}

int findOnRow(const halvex::TM_Console& console, int y, std::string_view text) {
    const std::string row = textAt(console, 0, y, console.columns());
    const std::size_t at = row.find(text);
    if (at == std::string::npos)
        return -1;
    // Columns count code points, not bytes.
    int column = 0;
    for (std::size_t i = 0; i < at; ++i)
        column += (std::uint8_t(row[i]) & 0xC0) != 0x80;
    return column;
}

// Makes a screen file of the given number of layers, each empty but for one digit: layer 0 has a
// "1" at row 10, layer 5 a "6" at row 15. Up to nine layers give real digits.
std::vector<std::uint8_t> makeScreen(int layers) {
    constexpr int width = 32;
    constexpr int height = 20;
    std::vector<std::uint8_t> content;
    appendLE32(content, std::uint32_t(-1)); // version
    appendLE32(content, std::uint32_t(layers));
    for (int layer = 0; layer < layers; ++layer) {
        appendLE32(content, width);
        appendLE32(content, height);
        // Cells are stored column by column, so x is the outer loop; swapping the loops would turn
        // the digit's place around.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                const bool digit = x == 20 && y == 10 + layer;
                appendLE32(content, digit ? std::uint32_t('1' + layer) : ' ');
                // Foreground and background colours; a magenta background is transparent.
                const std::uint8_t cell[6] = {255, 255, 255, 0, 0, 0};
                const std::uint8_t clear[6] = {0, 0, 0, 255, 0, 255};
                // Both arrays have the same type and length, so the choice yields an array the
                // loop can walk. A cell takes 10 bytes: 4 for the glyph and 6 for the colours.
                for (std::uint8_t b : digit ? cell : clear)
                    content.push_back(b);
            }
    }

    std::size_t deflatedSize = 0;
    // Without a zlib header flag this gives a bare deflate stream, which is what a gzip file
    // carries between header and trailer.
    void* deflated = tdefl_compress_mem_to_heap(content.data(), content.size(), &deflatedSize,
                                                TDEFL_DEFAULT_MAX_PROBES);
    // A gzip header with no optional fields: magic, deflate, no flags, no time, unknown system.
    const std::uint8_t header[] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    const std::span<const std::uint8_t> stream(static_cast<const std::uint8_t*>(deflated),
                                               deflatedSize);
    std::vector<std::uint8_t> file;
    file.reserve(sizeof header + stream.size() + 8);
    for (std::uint8_t b : header)
        file.push_back(b);
    for (std::uint8_t b : stream)
        file.push_back(b);
    // stream only points into this memory, so it is released after the copy, and by miniz, which
    // allocated it.
    mz_free(deflated);
    // The gzip trailer holds the checksum and then the length, both of the data before compression
    // and lowest byte first.
    appendLE32(file, std::uint32_t(mz_crc32(MZ_CRC32_INIT, content.data(), content.size())));
    appendLE32(file, std::uint32_t(content.size()));
    return file;
}

} // namespace test
