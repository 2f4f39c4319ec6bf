#include "image/qoix/qoix_format.h"

#include "image/qoix/qoix_codecs.h"

namespace ocrin {

// A QOIX file holds one picture, so the page is not consulted.
void loadQOIX(Image& image, const IOStream& stream, void* handle, int /*page*/, int flags,
              void* /*user*/) {
    const auto decode = [](std::span<const std::uint8_t> file, int decodeFlags,
                           DecodedImage& decoded) -> const char* {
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
