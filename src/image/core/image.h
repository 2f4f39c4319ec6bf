#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The image library: decoded pictures in memory, and the formats they come from.

namespace ocrin {

struct IOStream;

/// Samples of a pixel follow each other in the order of the name. 8-bit samples are 0..255, 16-bit
/// ones 0..65535 in the machine's byte order, floats nominally 0..1. "Premul" types hold colour
/// already multiplied by alpha.
enum class PixelType : std::int32_t {
    none = -1, // no pixels, or no known type
    greyU8,
    greyU16,
    greyF32,
    greyAlphaU8,
    greyAlphaU16,
    greyAlphaF32,
    greyAlphaPremulU8,
    greyAlphaPremulU16,
    greyAlphaPremulF32,
    rgbU8,
    rgbU16,
    rgbF32,
    rgbaU8,
    rgbaU16,
    rgbaF32,
    rgbaPremulU8,
    rgbaPremulU16,
    rgbaPremulF32,
};

/// 1 to 4. Stops the program for `none`.
int pixelTypeNumChannels(PixelType type) noexcept;
/// 1 to 16. Stops the program for `none`.
int pixelTypeBytesPerPixel(PixelType type) noexcept;

/// What a block of pixels promises about its layout, as a 16-bit word. Each field below holds a
/// small number v; bits 12 to 15 are always 0.
using LayoutConstraints = std::uint16_t;

namespace layout {
/// Bits 0-1: rows may be addressed in whole groups of 2^v pixels from x = 0.
inline constexpr LayoutConstraints rowMultipleShift = 0, rowMultipleMask = 0x3;
/// Bits 2-3: 2^v - 1 addressable pixels after the last one of every row.
inline constexpr LayoutConstraints trailingPixelsShift = 2, trailingPixelsMask = 0xC;
/// Bits 4-6: pixel 0 of every scanline is aligned to 2^v bytes.
inline constexpr LayoutConstraints rowAlignmentShift = 4, rowAlignmentMask = 0x70;
/// Bits 7-8: v addressable pixels of border on every side.
inline constexpr LayoutConstraints borderShift = 7, borderMask = 0x180;
inline constexpr LayoutConstraints upward = 0x200;   // pitch <= 0
inline constexpr LayoutConstraints downward = 0x400; // pitch >= 0
/// Layers follow each other without a gap, and scanlines do not go upward.
inline constexpr LayoutConstraints contiguousRows = 0x800;

constexpr int field(LayoutConstraints word, LayoutConstraints mask, LayoutConstraints shift) {
    return (word & mask) >> shift;
}
} // namespace layout

// Load flags: the low 16 bits are the layout constraints the result must meet, the high bits ask
// for a pixel type. Other high bits are ignored.
inline constexpr int loadAsGrey = 0x10000;
inline constexpr int loadWithAlpha = 0x20000;
inline constexpr int loadWithoutAlpha = 0x40000;
inline constexpr int loadAsRgb = 0x80000;
inline constexpr int loadAs8Bit = 0x100000;
inline constexpr int loadAs16Bit = 0x200000;
inline constexpr int loadAsFloat = 0x400000;
inline constexpr int loadPremultiplied = 0x1000000;
inline constexpr int loadStraightAlpha = 0x2000000;

/// False for a word that asks for two contradicting things.
bool areValidLoadFlags(int flags) noexcept;

/// The type that a decoded image of `type` becomes under `flags`; `none` for invalid flags.
PixelType applyLoadFlags(PixelType type, int flags) noexcept;

constexpr LayoutConstraints layoutOf(int flags) noexcept {
    return static_cast<LayoutConstraints>(flags & 0xFFFF);
}

/// A block of pixels from `allocatePixelStorage`.
struct PixelStorage {
    std::uint8_t* data;       // pixel 0 of scanline 0 of layer 0
    void* block;              // what to release with `std::free`
    std::int32_t pitch;       // bytes from one scanline to the next, negative upward
    std::int32_t layerStride; // 0 for a single layer
};

/// Room for `layers` images of `width` x `height` laid out as `constraints` asks, with
/// `leadingBytes` of scratch space before the pixels. `existingBlock` is resized as by `realloc`.
/// Nothing for sizes out of range or when the heap is exhausted; it never stops the program.
std::optional<PixelStorage> allocatePixelStorage(void* existingBlock, PixelType type, int layers,
                                                 int width, int height,
                                                 LayoutConstraints constraints,
                                                 std::size_t leadingBytes, bool zeroFill) noexcept;

/// Signed 32-bit index into the format table; -1 when not identified.
enum class ImageFormat : std::int32_t {
    unidentified = -1,
    jpeg,
    png,
    qoi,
    qoix,
    dds,
    tga,
    gif,
    bmp,
    jpegXL,
    sqz,
};

/// One decoded picture on the C heap. Every operation says how it went in `error`, which is null
/// exactly when the last one succeeded; nothing stops the program. Not for sharing between threads.
class Image {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    /// Decodes a picture in any format the table can load, then converts it as `flags` ask. The
    /// bytes are only read, and only during the call.
    bool loadFromMemory(std::span<const std::uint8_t> bytes, int flags);

    /// Changes the pixel type and the layout. On failure the old pixels stay.
    bool convertTo(PixelType target, LayoutConstraints constraints);

    /// The constraints that the storage happens to meet. Not for an image of type `none`.
    LayoutConstraints getAdHocLayoutConstraints() const noexcept;

    static ImageFormat identifyFormatFromStream(const IOStream& stream, void* handle);

    /// Hands the pixel block over: the caller releases it with `std::free`.
    void* takeOwnedBlock() noexcept;
    /// Releases the pixels and leaves the image empty, with the type `none`.
    void releasePixels() noexcept;

    PixelType type = PixelType::none;
    LayoutConstraints layoutConstraints = 0; // that the storage was allocated for
    std::uint8_t* data = nullptr;            // pixel 0 of scanline 0 of layer 0
    void* ownedBlock = nullptr;              // what this image releases; `data` lies inside it
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t layers = 0;
    std::int32_t pitch = 0;       // bytes from scanline y to y + 1; negative upward
    std::int32_t layerStride = 0; // bytes from one layer to the next; 0 for one layer
    const char* error = "Uninitialized image";
    float aspectRatio = -1; // of a pixel, as the file gave it; -1 when it gave none
    float verticalDpi = -1; // -1 when the file gave none
};

} // namespace ocrin
