#pragma once

#include "core/allocation.h"
#include "core/fatal.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace varno {

/// A picture that owns its pixels, on the C heap. Around the inner `width` x `height` pixels it may
/// keep an addressable border: `border` pixels left of every row, above row 0 and below the last
/// row, and `borderRight` pixels right of every row. Drawing goes through `imageRef`, which reaches
/// the border with negative or over-the-edge coordinates.
///
/// Several threads may read one image; writers take disjoint rectangles. Holders keep it in an
/// `Owned` from `mallocNew`.
template <class Color>
class OwnedImage {
public:
    OwnedImage() = default;
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    ~OwnedImage() { releaseBlock(); }

    int width() const noexcept { return innerWidth; }
    int height() const noexcept { return innerHeight; }
    std::int32_t pitch() const noexcept { return rowPitch; }
    int border() const noexcept { return borderSize; }
    int borderRight() const noexcept { return borderRightSize; }
    Color* pixels() const noexcept { return firstPixel; }

    ImageRef<Color> imageRef() const noexcept {
        return {innerWidth, innerHeight, rowPitch, firstPixel};
    }

    /// A new layout; the old pixels are not kept anywhere. `rowAlignment` is a power of two (1 for
    /// none) that the pitch and the inner pixel (0, 0) are raised to. Only this call allocates.
    void setSize(int width, int height, int border = 0, int borderRight = 0,
                 int rowAlignment = 1) noexcept {
        require(width >= 0 && height >= 0 && border >= 0 && borderRight >= 0);
        require(rowAlignment > 0 && (rowAlignment & (rowAlignment - 1)) == 0);
        innerWidth = width;
        innerHeight = height;
        borderSize = border;
        borderRightSize = borderRight;

        const auto alignment = static_cast<std::size_t>(rowAlignment);
        const std::size_t rowBytes =
            roundUp(byteSizeOf<Color>(std::size_t(border) + width + borderRight), alignment);
        if (rowBytes > std::size_t(std::numeric_limits<std::int32_t>::max()))
            outOfMemory();
        rowPitch = static_cast<std::int32_t>(rowBytes);

        std::size_t bytes = 0;
        if (__builtin_mul_overflow(rowBytes, std::size_t(height) + 2 * std::size_t(border), &bytes))
            outOfMemory();
        if (bytes == 0) {
            releaseBlock();
            firstPixel = nullptr;
            return;
        }
        bytes += alignment - 1;

        // Nothing of the old content is wanted, so a new block spares realloc's copy.
        releaseBlock();
        allocation = std::malloc(bytes);
        if (!allocation)
            outOfMemory();
        const auto start = reinterpret_cast<std::uintptr_t>(allocation) + border * sizeof(Color) +
                           border * rowBytes;
        // Aligning the pixels rounds their address.
        firstPixel = reinterpret_cast<Color*>(roundUp(start, alignment));
    }

    /// Sets every pixel, the border's too, to all-zero bytes.
    void clearWithBorder() noexcept {
        if (!firstPixel)
            return;
        const std::size_t rowBytes =
            byteSizeOf<Color>(std::size_t(borderSize) + innerWidth + borderRightSize);
        for (int y = -borderSize; y < innerHeight + borderSize; ++y)
            std::memset(imageRef().scanline(y) - borderSize, 0, rowBytes);
    }

    /// Takes over a block of the C heap that holds a picture with no border: from now on this
    /// image frees `block`, inside which `pixels` lies.
    void adoptBlock(int width, int height, std::int32_t pitch, Color* pixels,
                    void* block) noexcept {
        require(width >= 0 && height >= 0 && pitch >= 0);
        releaseBlock();
        innerWidth = width;
        innerHeight = height;
        rowPitch = pitch;
        firstPixel = pixels;
        allocation = block;
        borderSize = borderRightSize = 0;
    }

    /// Copies the edge pixels next to `rect` into the border where `rect` touches an edge of the
    /// image, so that filters reading one pixel beyond the edge see the edge repeated. Only the
    /// border next to `rect` changes.
    void replicateBordersTouching(box2i rect) noexcept requires std::same_as<Color, L16> {
        rect = rect.intersection(imageRef().bounds());
        if (rect.empty())
            return;
        const ImageRef<Color> image = imageRef();
        const bool left = rect.x1 == 0;
        const bool right = rect.x2 == innerWidth;

        const auto fillOutsideRows = [&](int sourceRow, int firstRow) {
            const Color* source = image.scanline(sourceRow);
            for (int y = firstRow; y < firstRow + borderSize; ++y) {
                Color* row = image.scanline(y);
                if (left)
                    std::fill(row - borderSize, row, source[0]);
                std::copy(source + rect.x1, source + rect.x2, row + rect.x1);
                if (right)
                    std::fill(row + innerWidth, row + innerWidth + borderRightSize,
                              source[innerWidth - 1]);
            }
        };

        if (rect.y1 == 0)
            fillOutsideRows(0, -borderSize);
        for (int y = rect.y1; y < rect.y2; ++y) {
            Color* row = image.scanline(y);
            if (left)
                std::fill(row - borderSize, row, row[0]);
            if (right)
                std::fill(row + innerWidth, row + innerWidth + borderRightSize,
                          row[innerWidth - 1]);
        }
        if (rect.y2 == innerHeight)
            fillOutsideRows(innerHeight - 1, innerHeight);
    }

private:
    static std::size_t roundUp(std::size_t value, std::size_t alignment) noexcept {
        return (value + alignment - 1) & ~(alignment - 1);
    }

    void releaseBlock() noexcept { std::free(std::exchange(allocation, nullptr)); }

    int innerWidth = 0;
    int innerHeight = 0;
    Color* firstPixel = nullptr;
    std::int32_t rowPitch = 0;
    void* allocation = nullptr; // what this image frees; null when it owns nothing
    int borderSize = 0;
    int borderRightSize = 0;
};

} // namespace varno
