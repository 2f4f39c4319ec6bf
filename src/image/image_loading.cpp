/*
 * Identifies a picture from its first bytes and hands it to the matching loader. A fixed list of
 * tests yields an `ImageFormat`, which then indexes `g_plugins`. Tests and loader read through one
 * memory stream state, so each test has to leave the position where it found it. Success is judged
 * by the image's `error` field alone.
 */
#include "image/format_detectors.h"
#include "image/format_table.h"
#include "image/png_format.h"
#include "image/qoi_format.h"

// Decoding a picture held in memory, whatever its format.

namespace ocrin {
namespace {

constexpr std::uint8_t jpegSignature[] = {0xFF, 0xD8};
constexpr std::uint8_t qoixSignature[] = {'q', 'o', 'i', 'x'};
constexpr std::uint8_t sqzSignature[] = {0xA5};

/// A signature to probe for, or else a detector to ask.
struct FormatTest {
    ImageFormat format;
    std::span<const std::uint8_t> signature;
    ImageDetector detector = nullptr;
};

/// The first test to match wins. TGA has no signature and is never tested.
constexpr FormatTest formatTests[] = {
    {ImageFormat::jpeg, jpegSignature},  {ImageFormat::png, pngSignature},
    {ImageFormat::qoi, qoiSignature},    {ImageFormat::qoix, qoixSignature},
    {ImageFormat::dds, ddsSignature},    {ImageFormat::gif, gif87Signature},
    {ImageFormat::gif, gif89Signature},  {ImageFormat::bmp, {}, detectBMP},
    {ImageFormat::jpegXL, jxlSignature}, {ImageFormat::sqz, sqzSignature},
};

} // namespace

ImageFormat Image::identifyFormatFromStream(const IOStream& stream, void* handle) {
    for (const FormatTest& test : formatTests) {
        // A detector takes precedence over the signature; BMP's row has an empty signature and
        // depends on this.
        const bool found = test.detector ? test.detector(stream, handle)
                                         : probeSignature(stream, handle, test.signature);
        if (found)
            return test.format;
    }
    return ImageFormat::unidentified;
}

bool Image::loadFromMemory(std::span<const std::uint8_t> bytes, int flags) {
    releasePixels();
    error = "Image has no type";
    MemoryStreamState state = MemoryStreamState::over(bytes);
    const ImageFormat format = identifyFormatFromStream(memoryStream, &state);
    // Must be null before the loader runs, because the return value below is read from this field.
    error = nullptr;
    if (format == ImageFormat::unidentified) {
        failLoad(*this, "Unidentified image format");
        return false;
    }
    // The unidentified case has already returned, so the number is that of a row in the table.
    const ImageFormatPlugin& plugin = g_plugins[static_cast<std::size_t>(format)];
    // Recognised formats without a loader, such as GIF, end here with a message of their own.
    if (!plugin.load) {
        failLoad(*this, "Cannot decode this image format in this build");
        return false;
    }
    plugin.load(*this, memoryStream, &state, 0, flags, nullptr);
    return error == nullptr;
}

} // namespace ocrin
