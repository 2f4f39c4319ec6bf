#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Writes QOIX files, the image library's own lossless format, for the artwork that the plug-in
// compiles in. Colour pictures (3 or 4 channels of 8 bits), grey ones (1 or 2 channels of 8 bits)
// and 10-bit ones (1 to 4 channels) each get the codec that the decoder chooses for them.

namespace assets {

enum class QoixCompression : std::uint8_t { none = 0, lz4 = 1 };

struct QoixPicture {
    int width = 0;
    int height = 0;
    int channels = 0;       // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    int colorspace = 0;     // 0 or 1: straight alpha; 2: premultiplied (not for 8-bit grey)
    float aspectRatio = -1; // of a pixel; -1 for none
    float verticalDpi = -1; // -1 for none
};

/// Encodes 8-bit samples, `width` x `channels` per row, rows from the top. Nothing when the
/// picture cannot be stored: a size of 0 or of 400 million pixels or more, a channel count or
/// colour space the format lacks, or a sample count that does not match.
std::optional<std::vector<std::uint8_t>> encodeQoix(std::span<const std::uint8_t> samples,
                                                    const QoixPicture& picture,
                                                    QoixCompression compression);

/// The same for 10-bit samples, each 0..1023; a larger one is refused.
std::optional<std::vector<std::uint8_t>> encodeQoix(std::span<const std::uint16_t> samples,
                                                    const QoixPicture& picture,
                                                    QoixCompression compression);

} // namespace assets
