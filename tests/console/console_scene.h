#pragma once

#include "client/client.h"
#include "console/halvex_console.h"
#include "console/halvex_console_hint.h"
#include "gui/fake_client.h"
#include "gui/gui_graphics.h"
#include "support/recording_host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

/// A plug-in without sound named "Velmora Transient Tool", version 2.4.1, with three parameters and
/// `presetCount` presets: "Default", then "Preset 1", "Preset 2" and so on, preset i holding the
/// values (i / 16, 1 - i / 16, i / 32). Its host writes down what it is told.
class PresetClient final : public varno::Client {
public:
    explicit PresetClient(int presetCount = 10);

    RecordingHost host;
    /// Each parameter's normalized value.
    std::vector<double> values() const;
    static std::vector<double> presetValues(int preset);

    int latencySamples(double) const override { return 0; }
    float tailSizeInSeconds() const override { return 0; }
    int maxFramesInProcess() const override { return 0; }

private:
    varno::PluginInfo buildPluginInfo() const override;
    varno::Vec<varno::LegalIO> buildLegalIO() const override;
    varno::Vec<varno::Owned<varno::Parameter>> buildParameters() const override;
    varno::Vec<varno::Preset> buildPresets() const override;
    void reset(double, int, int, int) override {}
    void processAudio(std::span<const float* const>, std::span<float* const>, int,
                      varno::TimeInfo) override {}

    int numPresetsToBuild;
};

/// A window-less editor of 626 x 487 at scales 0.75 to 2.875: a plain panel that holds only the
/// console and its toggle, laid out as the effect's editor lays them out, open in the fake window
/// system. Its console shows the test screens of `makeScreen` as boot and menu screen 3. Events go
/// in through the window listener, in window pixels, as the window sends them.
class ConsoleGUI final : public varno::GUIGraphics {
public:
    /// With `withConsole` false the editor holds nothing: the yardstick for what the console costs.
    explicit ConsoleGUI(varno::Client& plugin, bool withConsole = true);
    ~ConsoleGUI() override;

    void reflow() override;
    /// A plain grey panel under the console.
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

    /// The window takes this size and draws a frame.
    void resizeWindow(int width, int height);
    /// Steps the animation by `dt` seconds, in steps of at most 1/60 s, then draws a frame.
    void run(double seconds);
    void frame();
    void clickAt(int x, int y);
    /// A click on the centre of cell (column, row) of the grid, wherever it is drawn.
    void clickCell(int column, int row);
    void moveToCell(int column, int row);
    void clickToggle();
    bool press(varno::Key key);
    /// The last frame's picture in R, G, B, A order.
    varno::ImageRef<varno::RGBA> picture();

    halvex::UIHalvexConsole* console = nullptr;
    halvex::UIHalvexConsoleHint* toggle = nullptr;
    FakeClient host;

private:
    varno::vec2i cellCentre(int column, int row);

    std::vector<std::uint8_t> bootScreen;
    std::vector<std::uint8_t> menuScreen;

    varno::ImageRef<varno::RGBA> window;
    std::vector<varno::RGBA> rgba;
    double time = 0;
};

/// The text of row `y` from column `x` on, `length` cells long, as UTF-8.
std::string textAt(const halvex::TM_Console& console, int x, int y, int length);
/// Where `text` first appears on row `y`, or -1.
int findOnRow(const halvex::TM_Console& console, int y, std::string_view text);

/// A REXPaint file of `layers` layers of 32 x 20 cells, made for the tests: layer i is transparent
/// but for the digit '1' + i in white on black at (20, 10 + i).
std::vector<std::uint8_t> makeScreen(int layers);

} // namespace test
