#include "image/qoix/qoix_format.h"

#include "image/qoix/qoix_header.h"

#include <algorithm>

namespace ocrin {
namespace {

/// Whether the header asks for a side that no image may have. Such a picture is refused before
/// it is decoded: a header of a few bytes may ask for hundreds of millions of pixels.
bool exceedsImageLimits(std::span<const std::uint8_t> file) noexcept {
    using namespace qoix;
    if (file.size() < header::size ||
        !std::equal(std::begin(magicBytes), std::end(magicBytes), file.data() + header::magic))
        return false;
    return loadBigEndian32(file.data() + header::width) > maxImageSide ||
           loadBigEndian32(file.data() + header::height) > maxImageSide;
}

} // namespace

// A QOIX file holds one picture, so the page is not consulted.
void loadQOIX(Image& image, const IOStream& stream, void* handle, int /*page*/, int flags,
              void* /*user*/) {
    const auto decode = [](std::span<const std::uint8_t> file, int decodeFlags,
                           DecodedImage& decoded) -> const char* {
        if (exceedsImageLimits(file))
            return failure::sizeLimit;
        qoix::qoi_desc desc;
        PixelType type = PixelType::none;
        qoix::PixelBlock block = qoix::qoix_lz4_decode(file, desc, decodeFlags, type);
        if (!block)
            return failure::decoding;
        decoded.block = block.release();
        decoded.type = type;
        decoded.width = desc.width;
        decoded.height = desc.height;
        decoded.pitch = desc.pitch;
        decoded.aspectRatio = desc.aspectRatio;
        decoded.verticalDpi = desc.verticalDpi;
        return nullptr;
    };
    loadWholeStream(image, stream, handle, flags, decode);
}

bool detectQOIX(const IOStream& stream, void* handle) {
    return probeSignature(stream, handle, qoix::magicBytes);
}

} // namespace ocrin
