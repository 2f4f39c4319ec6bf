#pragma once

#include "core/allocation.h"
#include "graphics/image_ref.h"
#include "graphics/owned_image.h"

#include <cstdint>
#include <span>

namespace ocrin {
class Image;
}

// Pictures compiled into the plug-in, decoded into images that own the decoder's pixels. Each
// argument is a whole encoded file. A picture that does not decode stops the program: ours always
// do. The loaders share nothing and may run at the same time on different threads.

namespace varno {

/// 8-bit RGBA whose alpha comes from a second, grey picture of the same size.
Owned<OwnedImage<RGBA>> loadImageSeparateAlpha(std::span<const std::uint8_t> colourBytes,
                                               std::span<const std::uint8_t> alphaBytes) noexcept;

/// 8-bit RGBA with every alpha byte set to `alpha`.
Owned<OwnedImage<RGBA>> loadImageWithFilledAlpha(std::span<const std::uint8_t> bytes,
                                                 std::uint8_t alpha) noexcept;

/// 16-bit depth. An 8-bit colour picture gives floor(257 (r + g + b) / 3), so white is 65535;
/// anything else is converted to 16-bit grey.
Owned<OwnedImage<L16>> loadOwnedImageDepth(std::span<const std::uint8_t> bytes) noexcept;

/// An image that takes over the pixels of a decoded 8-bit RGBA picture, rows downward, which is
/// left empty. Stops the program for any other kind of picture.
Owned<OwnedImage<RGBA>> takeOverDecodedRGBA(ocrin::Image& decoded) noexcept;

} // namespace varno
