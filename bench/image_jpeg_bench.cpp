#include "image/core/image.h"
#include "image/core/io_stream.h"
#include "image/jpeg/jpeg_format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

// A second, JPEG-only stb_image, private to this file, as the yardstick for our decoder; and the
// stb JPEG writer to make the picture.
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// The size of the editor's skybox.
constexpr int skyWidth = 1066;
constexpr int skyHeight = 600;
constexpr int horizonRow = skyHeight * 3 / 4; // where the ground starts, give or take 20 rows
/// The editor's load flags for it: 8-bit RGBA, straight alpha, rows downward and contiguous.
constexpr int skyFlags = 0x21A0C00;

/// Something like the skybox: a smooth sky, soft clouds and a detailed horizon, as a baseline
/// JPEG with 2 x 2 luma sampling.
std::vector<std::uint8_t> skyJpeg() {
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    std::vector<std::uint8_t> samples;
    samples.reserve(std::size_t{skyWidth} * skyHeight * 3);
    for (int y = 0; y < skyHeight; ++y) {
        for (int x = 0; x < skyWidth; ++x) {
            const double height = static_cast<double>(y) / skyHeight;
            const double cloud = 0.5 + 0.25 * std::sin(x * 0.021 + y * 0.013) +
                                 0.25 * std::sin(x * 0.007 - y * 0.031);
            int rgb[3] = {static_cast<int>(70 + 90 * height + 80 * cloud * (1 - height)),
                          static_cast<int>(110 + 70 * height + 70 * cloud * (1 - height)),
                          static_cast<int>(200 - 40 * height + 40 * cloud * (1 - height))};
            if (y > horizonRow + 20 * std::sin(x * 0.05)) {
                for (int& sample : rgb)
                    sample = sample / 3 + 20 + grain(random) * 3;
            }
            for (const int sample : rgb)
                samples.push_back(static_cast<std::uint8_t>(std::clamp(sample, 0, 255)));
        }
    }

    std::vector<std::uint8_t> jpeg;
    const auto append = [](void* context, void* data, int size) {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* first = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    };
    constexpr int quality = 90; // the writer subsamples chroma 2 x 2 up to this quality
    stbi_write_jpg_to_func(append, &jpeg, skyWidth, skyHeight, 3, samples.data(), quality);
    return jpeg;
}

const std::vector<std::uint8_t>& skybox() {
    static const std::vector<std::uint8_t> jpeg = skyJpeg();
    return jpeg;
}

void jpegSkyboxOurs(benchmark::State& state) {
    const std::vector<std::uint8_t>& jpeg = skybox();
    for (auto _ : state) {
        ocrin::Image image;
        auto stream = ocrin::MemoryStreamState::over(jpeg);
        ocrin::loadJPEG(image, ocrin::memoryStream, &stream, 0, skyFlags, nullptr);
        if (image.error)
            state.SkipWithError(image.error);
        benchmark::DoNotOptimize(image.data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * skyWidth * skyHeight *
                            4);
}

void jpegSkyboxStbImage(benchmark::State& state) {
    const std::vector<std::uint8_t>& jpeg = skybox();
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width,
                                                &height, &channels, 4);
        if (!pixels)
            state.SkipWithError("stb_image failed");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * skyWidth * skyHeight *
                            4);
}

BENCHMARK(jpegSkyboxOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegSkyboxStbImage)->Unit(benchmark::kMillisecond);

} // namespace
