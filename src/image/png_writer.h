#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// PNG encoding in memory, behind `savePNG`.

namespace ocrin {

/// Rows of samples in the machine's byte order, 1 to 4 channels.
struct PngPixels {
    const std::uint8_t* data; // the first sample of the top row
    std::int32_t pitch;       // bytes from a row to the one below it; negative upward
    int width, height, channels;
};

struct PngEncoding {
    int level;       // of deflate, 0 to 14
    bool unfiltered; // filter type 0 on every row, instead of the cheapest-looking filter
};

/// A whole PNG file on the C heap, or nothing when it could not be made.
class EncodedPng {
public:
    EncodedPng() = default;
    EncodedPng(std::uint8_t* bytes, std::size_t size) noexcept : file(bytes), length(size) {}
    EncodedPng(EncodedPng&& other) noexcept
        : file(std::exchange(other.file, nullptr)), length(std::exchange(other.length, 0)) {}
    EncodedPng& operator=(EncodedPng&&) = delete;
    ~EncodedPng();

    explicit operator bool() const noexcept { return file != nullptr; }
    const std::uint8_t* bytes() const noexcept { return file; }
    std::size_t size() const noexcept { return length; }

private:
    std::uint8_t* file = nullptr;
    std::size_t length = 0;
};

/// 8-bit samples. Any thread may call this.
EncodedPng encodePng8(const PngPixels& pixels, const PngEncoding& encoding);
/// 16-bit samples, stored big-endian as the format wants them.
EncodedPng encodePng16(const PngPixels& pixels, const PngEncoding& encoding);

} // namespace ocrin
