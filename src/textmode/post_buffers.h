#pragma once

#include "core/allocation.h"
#include "core/simd.h"
#include "textmode/console.h"
#include "textmode/post_math.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The renderer's working memory, shared by the console's source files only.
namespace halvex {

/// Four channels of a glow source, 0..64770 each.
struct Glow16 {
    std::uint16_t c[4];
};

/// The output-sized buffers of the effects, carved from one 16-byte-aligned block.
struct TM_Console::PostBuffers {
    PostBuffers(int width, int height) : w(width), h(height) {
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        const auto row = std::size_t(width);
        const std::size_t parts[] = {
            pixels * sizeof(rgba_t),                  // postPixels
            pixels * sizeof(rgba_t),                  // effectsPixels
            (pixels + 2 * row) * sizeof(YCbCrA_t),    // ycbcrPixels: two rows more
            pixels * sizeof(Glow16),                  // glowInput
            pixels * sizeof(Glow16),                  // blurTemp
            varno::byteSizeOf<varno::Float4>(pixels), // blurOutput
            row * sizeof(rgba_t),                     // rowColors
        };
        std::size_t offsets[std::size(parts)];
        std::size_t total = 0;
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            offsets[i] = total;
            if (__builtin_add_overflow(total, (parts[i] + 15) & ~std::size_t{15}, &total))
                varno::outOfMemory();
        }
        block = static_cast<std::uint8_t*>(varno::alignedReallocImpl(nullptr, total, alignment));
        // Everything starts at zero: the blur reads rows and columns that no pass wrote yet.
        std::memset(block, 0, total);
        postPixels = reinterpret_cast<rgba_t*>(block + offsets[0]);
        effectsPixels = reinterpret_cast<rgba_t*>(block + offsets[1]);
        ycbcrPixels = reinterpret_cast<YCbCrA_t*>(block + offsets[2]);
        glowInput = reinterpret_cast<Glow16*>(block + offsets[3]);
        blurTemp = reinterpret_cast<Glow16*>(block + offsets[4]);
        blurOutput = reinterpret_cast<float*>(block + offsets[5]);
        rowColors = reinterpret_cast<rgba_t*>(block + offsets[6]);
        blurBytes = offsets[6] - offsets[4];
        blurStart = block + offsets[4];
    }

    PostBuffers(const PostBuffers&) = delete;
    PostBuffers& operator=(const PostBuffers&) = delete;
    ~PostBuffers() { varno::alignedRelease(block, alignment); }

    /// Forgets every glow: the blur passes and their output start again from zero.
    void clearBlur() noexcept { std::memset(blurStart, 0, blurBytes); }

    std::size_t index(int x, int y) const noexcept {
        return std::size_t(y) * std::size_t(w) + std::size_t(x);
    }

    static constexpr std::size_t alignment = 16;

    int w, h;
    std::uint8_t* block = nullptr;
    rgba_t* postPixels;      // the scaled glyph picture and its border
    rgba_t* effectsPixels;   // the finished picture
    YCbCrA_t* ycbcrPixels;   // the CRT stage's copy, w x (h + 2)
    Glow16* glowInput;       // what glows, per pixel
    Glow16* blurTemp;        // after the horizontal pass; transposed: x * h + y
    float* blurOutput;       // four floats per pixel
    rgba_t* rowColors;       // one row of scratch
    std::uint8_t* blurStart; // blurTemp and blurOutput, which lie side by side
    std::size_t blurBytes;
};

} // namespace halvex
