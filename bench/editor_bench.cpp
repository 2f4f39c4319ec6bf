#include "core/allocation.h"
#include "editor/display_feed.h"
#include "editor/layout.h"
#include "widgets/pbr_background_gui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace varno;

std::vector<std::uint8_t> readEditorAsset(const char* name) {
    std::ifstream file(std::string(VELMORA_ASSET_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

SizeConstraints editorSizeList() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleList;
    c.defaultWidth = velmora::layout::designWidth;
    c.defaultHeight = velmora::layout::designHeight;
    c.numScales = 18;
    for (int i = 0; i < c.numScales; ++i)
        c.scales[i] = 0.75f + 0.125f * static_cast<float>(i);
    return c;
}

/// The editor's background with its three fed displays where the editor puts them.
class DisplaysGUI final : public PBRBackgroundGUI {
public:
    explicit DisplaysGUI(BackgroundAssets assets) : PBRBackgroundGUI(editorSizeList(), assets) {
        input = &addChild(mallocNew<velmora::Waveform>(context()));
        output = &addChild(mallocNew<velmora::Waveform>(context()));
        gains = &addChild(mallocNew<velmora::GainDisplay>(context()));
    }
    ~DisplaysGUI() override { destroyChildren(); }

    void reflow() override {
        PBRBackgroundGUI::reflow();
        using velmora::layout::Element;
        const float s = velmora::layout::scaleOf(position().x2 - position().x1);
        input->setPosition(velmora::layout::scaleBox(boxOf(Element::inputStrip), s));
        output->setPosition(velmora::layout::scaleBox(boxOf(Element::outputStrip), s));
        gains->setPosition(velmora::layout::scaleBox(boxOf(Element::gainDisplay), s));
    }

    velmora::DisplayFeed feed() const { return {*input, *output, *gains}; }

private:
    velmora::Waveform* input = nullptr;
    velmora::Waveform* output = nullptr;
    velmora::GainDisplay* gains = nullptr;
};

/// One frame at 60 frames a second with sound flowing into every display: the audio of the
/// frame is fed, the displays animate, and whatever they marked is drawn.
void editorFrameWithDisplaysScrolling(benchmark::State& state) {
    const std::vector<std::uint8_t> diffuse = readEditorAsset("diffuse.sqz");
    const std::vector<std::uint8_t> emissive = readEditorAsset("emissive.qoix");
    const std::vector<std::uint8_t> material = readEditorAsset("material.qoix");
    const std::vector<std::uint8_t> depth = readEditorAsset("depth.qoix");
    const std::vector<std::uint8_t> skybox = readEditorAsset("skybox.jpg");
    const Owned<DisplaysGUI> gui =
        mallocNew<DisplaysGUI>(BackgroundAssets{diffuse, emissive, material, depth, skybox});
    IWindowListener& listener = gui->windowListener();
    listener.onResized(velmora::layout::designWidth, velmora::layout::designHeight);
    listener.recomputeDirtyAreas();
    listener.onDraw(WindowPixelFormat::BGRA8);

    std::vector<float> in(512), level(512), gain(512);
    int t = 0;
    double time = 0;
    for (auto _ : state) {
        for (int block = 0; block < 2; ++block) { // 1024 frames: a little more than 1/60 s
            for (std::size_t i = 0; i < in.size(); ++i, ++t) {
                const float beat = static_cast<float>(t % 11025) / 44100.0f;
                in[i] = 0.7f * std::exp(-beat * 18) * std::sin(static_cast<float>(t) * 0.03f);
                level[i] = -40 + 30 * std::exp(-beat * 18);
                gain[i] = 1 + std::exp(-beat * 60);
            }
            gui->feed().fetchProcessedData(in.data(), in.data(), level.data(), gain.data(), 512,
                                           44100);
        }
        time += 1.0 / 60;
        gui->animate(1.0 / 60, time);
        listener.recomputeDirtyAreas();
        listener.onDraw(WindowPixelFormat::BGRA8);
    }
}
BENCHMARK(editorFrameWithDisplaysScrolling)->Unit(benchmark::kMillisecond);

} // namespace
