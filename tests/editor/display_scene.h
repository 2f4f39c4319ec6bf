#pragma once

#include "editor/display_feed.h"
#include "editor/layout.h"
#include "gui/fake_client.h"
#include "gui/fake_window.h"
#include "widgets/background_gui.h"

#include <vector>

namespace test {

/// The editor's three fed displays on a plain background of the editor's size, placed from the
/// layout table at scale `S`. The window opens only when a test asks for pictures.
struct DisplayScene {
    explicit DisplayScene(float scale = 1)
        : gui(scaleList(velmora::layout::designWidth, velmora::layout::designHeight, {1, 2}),
              maps) {
        resetFakeWindows();
        input = &gui.addChild(varno::mallocNew<velmora::Waveform>(gui.context()));
        output = &gui.addChild(varno::mallocNew<velmora::Waveform>(gui.context()));
        gains = &gui.addChild(varno::mallocNew<velmora::GainDisplay>(gui.context()));
        gui.layout = [this](BackgroundGUI& g) { place(velmora::layout::scaleOf(g.position().x2)); };
        place(scale);
    }

    void place(float scale) {
        using velmora::layout::Element;
        input->setPosition(velmora::layout::scaleBox(boxOf(Element::inputStrip), scale));
        output->setPosition(velmora::layout::scaleBox(boxOf(Element::outputStrip), scale));
        gains->setPosition(velmora::layout::scaleBox(boxOf(Element::gainDisplay), scale));
    }

    velmora::DisplayFeed displays() const { return {*input, *output, *gains}; }

    void open() { gui.openUI(nullptr, nullptr, client, varno::GraphicsBackend::autodetect); }

    /// Takes every dirty rectangle marked so far; true when there was one.
    bool takeDirty() {
        varno::Vec<varno::box2i> rects;
        gui.context().dirtyListRaw.pullAllRectangles(rects);
        gui.context().dirtyListPBR.pullAllRectangles(rects);
        return rects.size() != 0;
    }

    void feed(const std::vector<float>& in, const std::vector<float>& out,
              const std::vector<float>& levelDb, const std::vector<float>& gain,
              float rate = 44100) {
        displays().fetchProcessedData(in.data(), out.data(), levelDb.data(), gain.data(),
                                      static_cast<int>(in.size()), rate);
    }

    // A mid-grey plate, lit flat.
    EncodedBackground maps = encodeBackground(
        BackgroundPixels::uniform(8, 8, {150, 146, 138, 0}, {128, 0, 0, 255}, 600));
    FakeClient client;
    BackgroundGUI gui;
    velmora::Waveform* input = nullptr;
    velmora::Waveform* output = nullptr;
    velmora::GainDisplay* gains = nullptr;
};

} // namespace test
