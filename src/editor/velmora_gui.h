#pragma once

#include "client/client.h"
#include "editor/display_feed.h"
#include "editor/layout.h"
#include "graphics/font.h"
#include "widgets/pbr_background_gui.h"

#include <array>

namespace varno {
class UIColorCorrection;
class UIRadioButtonSet;
class UIParamHint;
class UIPushRadio;
class UIWindowResizer;
} // namespace varno

namespace halvex {
class UIHalvexConsole;
class UIHalvexConsoleHint;
} // namespace halvex

namespace velmora {

class GainDisplay;
class Waveform;

/// Velmora's editor: the lit panel with its ten knobs, two faders, the selectors and switches,
/// the three displays fed from the audio thread, the logo, the value hints, the colour
/// correction, the resize grip, and the text-mode console with its preset browser behind a
/// small toggle. Every element is built once, in the constructor, as a child of
/// the editor itself; `reflow` only places them from the design boxes of `layout.h`.
///
/// The effect's `createGraphics` makes it on the host's main thread, and its destructor destroys
/// it after the audio thread has let go of it. Closing and opening the window keeps the object.
class VelmoraGUI final : public varno::PBRBackgroundGUI {
public:
    /// `client` is the effect, whose parameters (in the effect's order) outlive the editor.
    explicit VelmoraGUI(varno::Client& effect);
    /// Closes the window before the font goes: the window's threads draw with it.
    ~VelmoraGUI() override;

    /// Scales every design box by the width over the design width; the grip stays 28 pixels and
    /// the console covers everything while it is open.
    void reflow() override;

    halvex::UIHalvexConsole& textConsole() const noexcept { return *console; }
    halvex::UIHalvexConsoleHint& textConsoleToggle() const noexcept { return *consoleToggle; }

    /// Audio thread, while the effect holds the editor; see `DisplayFeed`.
    void fetchProcessedData(const float* inputMono, const float* outputMono, const float* levelDb,
                            const float* gain, int frames, float sampleRate) noexcept {
        displays.fetchProcessedData(inputMono, outputMono, levelDb, gain, frames, sampleRate);
    }

    /// The element placed from `element`'s design box.
    varno::UIElement& placed(layout::Element element) const noexcept {
        return *placedElements[static_cast<std::size_t>(element)];
    }

private:
    void buildDisplays();
    void buildFadersAndKnobs();
    void buildSelectors();
    void buildSaturationSection();
    void buildLogo();
    void buildHints();
    void buildOverlays();
    void buildConsole();

    /// Adds `element` and keeps it as the one that `reflow` places from `slot`'s box.
    template <class Element>
    Element& addPlaced(layout::Element slot, varno::Owned<Element> element);

    varno::Client& client;
    varno::Font font; // the hints' text
    std::array<varno::UIElement*, layout::elementCount> placedElements{};
    varno::UIColorCorrection* colorCorrection = nullptr;
    varno::UIWindowResizer* resizer = nullptr;
    halvex::UIHalvexConsole* console = nullptr;
    halvex::UIHalvexConsoleHint* consoleToggle = nullptr;
    DisplayFeed displays;
};

} // namespace velmora
