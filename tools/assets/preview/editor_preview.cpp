// editor_preview: the editor as it is built now, with the assets compiled into it, playing a
// drum-like loop, saved as PNG pictures at the sizes worth judging the artwork by.
//
// usage: editor_preview PREVIEW_DIR

#include "client/host_command.h"
#include "editor/velmora_gui.h"
#include "effect/velmora_client.h"
#include "image/png_writer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace varno;

/// A second and a half of a tone that hits four times a second, through the effect, with the
/// editor animating at 60 frames a second meanwhile.
void play(velmora::VelmoraClient& client, velmora::VelmoraGUI& gui) {
    std::vector<float> left(735);
    std::vector<float> right(735); // 1/60 s at 44.1 kHz
    long t = 0;
    for (int frame = 0; frame < 90; ++frame) {
        for (std::size_t i = 0; i < left.size(); ++i, ++t) {
            const double sinceHit = static_cast<double>(t % 11025) / 44100;
            const double tone = std::sin(2 * 3.141592653589793 * 110 * sinceHit);
            left[i] = right[i] = static_cast<float>(0.7 * std::exp(-sinceHit * 14) * tone);
        }
        const float* in[] = {left.data(), right.data()};
        float* out[] = {left.data(), right.data()};
        client.processAudioFromHost(in, out, static_cast<int>(left.size()), {});
        gui.animate(1.0 / 60, frame / 60.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREVIEW_DIR\n", argv[0]);
        return 2;
    }
    // The default size, the smallest and largest scales of interest, and an odd scale at which
    // the boxes round differently from the maps.
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"editor_2x.png", 1252, 974},
        {"editor_1x.png", 626, 487},
        {"editor_075.png", 470, 365},
        {"editor_1125.png", 704, 548},
    };

    QuietHostCommand host;
    velmora::VelmoraClient client;
    client.setHostCommand(host);
    client.resetFromHost(44100, 1024, 2, 2);
    auto& gui = *static_cast<velmora::VelmoraGUI*>(client.obtainGraphics());
    for (const auto& size : sizes) {
        const ImageRef<RGBA> window = gui.windowListener().onResized(size.width, size.height);
        play(client, gui);
        gui.windowListener().recomputeDirtyAreas();
        gui.windowListener().onDraw(WindowPixelFormat::RGBA8);

        const ocrin::EncodedPng png = ocrin::encodePng8(
            {reinterpret_cast<const std::uint8_t*>(window.pixels),
             static_cast<std::int32_t>(window.pitch), window.width, window.height, 4},
            {.level = 6, .unfiltered = false});
        const std::string path = std::string(argv[1]) + "/" + size.name;
        std::FILE* file = png ? std::fopen(path.c_str(), "wb") : nullptr;
        const bool written = file && std::fwrite(png.bytes(), 1, png.size(), file) == png.size();
        if (file)
            std::fclose(file);
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
