#include "client/float_parameter.h"
#include "client/host_command.h"
#include "core/allocation.h"
#include "editor/layout.h"
#include "editor/velmora_gui.h"
#include "effect/velmora_client.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace varno;

/// The effect with its editor drawn without a window at the default size, as a host would open
/// it, fed by the effect's own processing of a drum-like loop.
struct OpenEditor {
    OpenEditor() {
        client.setHostCommand(host);
        client.resetFromHost(44100, 512, 2, 2);
        gui = static_cast<velmora::VelmoraGUI*>(client.obtainGraphics());
        gui->windowListener().onResized(velmora::layout::designWidth,
                                        velmora::layout::designHeight);
        frame();
    }

    void frame() {
        gui->windowListener().recomputeDirtyAreas();
        gui->windowListener().onDraw(WindowPixelFormat::BGRA8);
    }

    /// 1024 frames of audio through the effect: a little more than 1/60 s.
    void play() {
        for (int block = 0; block < 2; ++block) {
            for (std::size_t i = 0; i < left.size(); ++i, ++t) {
                const float beat = static_cast<float>(t % 11025) / 44100.0f;
                left[i] = right[i] =
                    0.7f * std::exp(-beat * 18) * std::sin(static_cast<float>(t) * 0.03f);
            }
            const float* in[] = {left.data(), right.data()};
            float* out[] = {left.data(), right.data()};
            client.processAudioFromHost(in, out, 512, {});
        }
    }

    /// One frame at 60 frames a second.
    void animateAndDraw() {
        time += 1.0 / 60;
        gui->animate(1.0 / 60, time);
        frame();
    }

    QuietHostCommand host;
    velmora::VelmoraClient client;
    velmora::VelmoraGUI* gui = nullptr;
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);
    long t = 0;
    double time = 0;
};

/// From the host's first request for the editor to its first whole frame: the compiled-in maps
/// decoded and resampled, every element built, placed and drawn, the picture lit.
void editorCreateToFirstFrame(benchmark::State& state) {
    velmora::VelmoraClient client;
    for (auto _ : state) {
        const Owned<velmora::VelmoraGUI> gui = mallocNew<velmora::VelmoraGUI>(client);
        IWindowListener& listener = gui->windowListener();
        listener.onResized(velmora::layout::designWidth, velmora::layout::designHeight);
        listener.recomputeDirtyAreas();
        listener.onDraw(WindowPixelFormat::BGRA8);
    }
}
BENCHMARK(editorCreateToFirstFrame)->Unit(benchmark::kMillisecond);

/// Sound flowing into every display: the audio of one frame is processed, the displays animate,
/// and whatever they marked is drawn.
void editorFrameWithDisplaysScrolling(benchmark::State& state) {
    OpenEditor editor;
    for (auto _ : state) {
        editor.play();
        editor.animateAndDraw();
    }
}
// Every run opens an editor of its own, whose first frames still fill its caches and wake its
// drawing workers: the runs last long enough for the frames after those to count.
BENCHMARK(editorFrameWithDisplaysScrolling)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5);

/// The Gain knob turned by a step every frame, its hint showing, without audio.
void editorFrameWithAKnobTurning(benchmark::State& state) {
    OpenEditor editor;
    auto& gain = *editor.client.param(0).as<FloatParameter>();
    gain.beginParamEdit();
    int step = 0;
    for (auto _ : state) {
        gain.setFromGUINormalized(0.25 + 0.5 * static_cast<double>(step++ % 50) / 50);
        editor.animateAndDraw();
    }
    gain.endParamEdit();
}
BENCHMARK(editorFrameWithAKnobTurning)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

} // namespace
