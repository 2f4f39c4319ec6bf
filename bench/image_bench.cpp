#include "image/core/image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

using ocrin::PixelType;

// The size of the editor's background maps.
constexpr int mapWidth = 1252, mapHeight = 974;

/// A map-sized picture of `type` whose bytes count upwards, in storage laid out as `constraints`.
void fillMap(ocrin::Image& image, PixelType type, ocrin::LayoutConstraints constraints) {
    const auto storage =
        ocrin::allocatePixelStorage(nullptr, type, 1, mapWidth, mapHeight, constraints, 0, false);
    image.releasePixels();
    image.ownedBlock = storage->block;
    image.data = storage->data;
    image.pitch = storage->pitch;
    image.type = type;
    image.width = mapWidth;
    image.height = mapHeight;
    image.layers = 1;
    image.layoutConstraints = constraints;
    const std::size_t rowBytes = std::size_t(mapWidth) * ocrin::pixelTypeBytesPerPixel(type);
    for (int y = 0; y < mapHeight; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            image.data[std::ptrdiff_t(y) * image.pitch + i] = static_cast<std::uint8_t>(i * 7 + y);
}

/// One conversion as a loader makes it, from freshly decoded pixels to the type and layout that
/// the editor asks for. The image borrows the same decoded pixels every time.
void convertMap(benchmark::State& state, PixelType from, PixelType to,
                ocrin::LayoutConstraints constraints) {
    ocrin::Image decoded;
    fillMap(decoded, from, 0);
    for (auto _ : state) {
        ocrin::Image image;
        image.type = decoded.type;
        image.data = decoded.data;
        image.pitch = decoded.pitch;
        image.width = decoded.width;
        image.height = decoded.height;
        image.layers = 1;
        if (!image.convertTo(to, constraints))
            state.SkipWithError(image.error);
        benchmark::DoNotOptimize(image.data);
    }
    state.SetItemsProcessed(state.iterations() * mapWidth * mapHeight);
}

// The colour maps: RGB to RGBA, bytes only.
BENCHMARK_CAPTURE(convertMap, rgbU8ToRgbaU8, PixelType::rgbU8, PixelType::rgbaU8, 0xC00);
// The emissive map: RGB to its red channel.
BENCHMARK_CAPTURE(convertMap, rgbU8ToGreyU8, PixelType::rgbU8, PixelType::greyU8, 0xC00);
// The depth map: through floats.
BENCHMARK_CAPTURE(convertMap, rgbU16ToGreyU16, PixelType::rgbU16, PixelType::greyU16, 0xC00);
BENCHMARK_CAPTURE(convertMap, rgbaU8ToRgbaPremulU8, PixelType::rgbaU8, PixelType::rgbaPremulU8,
                  0xC00);

} // namespace
