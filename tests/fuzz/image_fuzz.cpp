#include "image/core/image.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Any bytes through the library's front door, as the editor would load them. Only crashes, leaks
// and undefined behaviour count: that a file is refused is normal.

namespace {

/// The flag words that the editor uses, and none at all.
constexpr int flagWords[] = {0x21A0C00, 0x2150C00, 0x40000, 0};

/// Reads every pixel, so that the sanitizer sees a result that is smaller than it claims.
unsigned touchPixels(const ocrin::Image& image) {
    const int rowBytes = image.width * ocrin::pixelTypeBytesPerPixel(image.type);
    unsigned sum = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.data + static_cast<std::ptrdiff_t>(y) * image.pitch;
        for (int x = 0; x < rowBytes; ++x)
            sum += row[x];
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length picks the flags, so that every input keeps its first bytes as they are.
    const int flags = flagWords[size % std::size(flagWords)];
    ocrin::Image image;
    if (!image.loadFromMemory({data, size}, flags))
        return 0;

    volatile unsigned sink = touchPixels(image);
    // As the depth map is turned into 16-bit grey.
    if (flags == 0x40000 && image.convertTo(ocrin::PixelType::greyU16, 0xC00))
        sink = sink + touchPixels(image);
    return 0;
}
