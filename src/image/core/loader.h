#pragma once

#include "core/function_ref.h"
#include "image/core/image.h"
#include "image/core/io_stream.h"

#include <cstdint>
#include <span>

// What every loader of the format table has in common.

namespace ocrin {

/// The loaders' texts for what went wrong.
namespace failure {
inline constexpr const char* io = "I/O failure while decoding image";
inline constexpr const char* allocation = "Allocation failure while decoding image";
inline constexpr const char* flags = "Invalid image decoding flags";
inline constexpr const char* decoding = "Image decoding failed";
inline constexpr const char* sizeLimit = "Can't have an image that exceeds Ocrin size limitations";
} // namespace failure

/// The largest width or height an image may have.
inline constexpr std::int64_t maxImageSide = 16'777'216;

/// The shape of a table entry's loader. Success is `image.error` == null.
using ImageLoader = void (*)(Image& image, const IOStream& stream, void* handle, int page,
                             int flags, void* user);
using ImageSaver = bool (*)(const Image& image, const IOStream& stream, void* handle, int page,
                            int flags, void* user);
using ImageDetector = bool (*)(const IOStream& stream, void* handle);

/// What a codec hands back: pixels in a block from the C heap, which the image then owns.
struct DecodedImage {
    void* block = nullptr;        // released with `std::free`
    std::uint8_t* data = nullptr; // pixel 0 of row 0; the start of `block` when null
    PixelType type = PixelType::none;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int32_t pitch = 0;
    float aspectRatio = -1;
    float verticalDpi = -1;
};

/// Decodes a whole file held in memory. Answers null on success, else the text for the failure
/// (usually `failure::decoding`), having released whatever it made.
using DecodeFunction = varno::FunctionRef<const char*(std::span<const std::uint8_t> file, int flags,
                                                      DecodedImage& decoded)>;

/// Makes `image` fail with `message`: no pixels, type `none`.
void failLoad(Image& image, const char* message) noexcept;

/// The common road: find the stream's size, read it all into a buffer, check the flags, decode,
/// then `installDecoded`.
void loadWholeStream(Image& image, const IOStream& stream, void* handle, int flags,
                     DecodeFunction decode);

/// Checks the size limits, gives the image the decoded pixels (or releases them), and converts
/// them as `flags` ask. For loaders that read through the stream themselves.
void installDecoded(Image& image, const DecodedImage& decoded, int flags);

} // namespace ocrin
