#pragma once

#include "image/jpeg/arena.h"
#include "image/jpeg/bit_reader.h"

#include <cstdint>
#include <memory>

// A whole JPEG picture decoded into one block of the C heap.

namespace ocrin::jpeg {

/// Rows top to bottom with no gap, `channels` bytes per pixel: grey; R, G, B; or R, G, B, 255.
struct Picture {
    std::unique_ptr<std::uint8_t, FreeBlock> pixels;
    int width = 0;
    int height = 0;
    int components = 0; // of the frame: 1 or 3
    int channels = 0;
    float aspectRatio = -1; // of a pixel; -1 when the stream states none
    float verticalDpi = -1; // -1 when the stream states none
};

/// `requestedChannels` is -1 (as many as the frame has), 1, 3 or 4. False when the stream does
/// not decode or the heap refuses; nothing of a partial picture is kept. Colour turns into grey by
/// (19595 R + 38470 G + 7471 B + 32768) >> 16.
bool decompress(ReadFunction read, int requestedChannels, Picture& picture) noexcept;

} // namespace ocrin::jpeg
