#include "widgets/resampled_picture.h"

#include "core/fatal.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace varno {

template <class Color>
void resamplePicture(ImageRef<Color> source, ImageRef<Color> target, Resampling how) noexcept {
    if (target.width <= 0 || target.height <= 0 || source.width <= 0 || source.height <= 0)
        return;
    if (source.width == target.width && source.height == target.height) {
        for (int y = 0; y < target.height; ++y)
            std::copy_n(source.scanline(y), target.width, target.scanline(y));
        return;
    }
    // Rows may go upward (a negative pitch); the resizer takes either.
    constexpr auto maxPitch = std::int64_t(std::numeric_limits<int>::max());
    require(source.pitch != 0 && std::abs(source.pitch) <= maxPitch && target.pitch != 0 &&
            std::abs(target.pitch) <= maxPitch);
    // The sizes are valid, so the resizer fails only for want of working memory.
    if (!ocrin::resizePixels(source.pixels, source.width, source.height, int(source.pitch),
                             target.pixels, target.width, target.height, int(target.pitch),
                             how.layout, how.type, STBIR_EDGE_CLAMP, how.filter))
        outOfMemory();
}

template void resamplePicture(ImageRef<RGBA>, ImageRef<RGBA>, Resampling) noexcept;
template void resamplePicture(ImageRef<L16>, ImageRef<L16>, Resampling) noexcept;
template void resamplePicture(ImageRef<RGBA16>, ImageRef<RGBA16>, Resampling) noexcept;

} // namespace varno
