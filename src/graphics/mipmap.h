#pragma once

#include "core/allocation.h"
#include "core/simd.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "graphics/owned_image.h"

#include <concepts>
#include <cstdint>
#include <span>

namespace varno {

/// Which filter makes each level from the one before.
enum class MipmapQuality : std::int32_t {
    box,                   // levels 1 and 2 by the 2 x 2 mean, then the cubic kernel
    cubic,                 // every level by the cubic kernel
    boxAlphaCovIntoPremul, // level 1 by the alpha-coverage box (RGBA only), then cubic
};

/// The rectangle of the next level that depends on `rect` of a level of the given size, under
/// the filter that `quality` uses there. An empty `rect` is passed through.
box2i impactOnNextLevel(MipmapQuality quality, box2i rect, int levelWidth,
                        int levelHeight) noexcept;

/// A chain of pictures, each half the size of the one before: level 0 is the full picture and
/// the coarser levels serve the compositor as cheap blurs. The owner fills level 0 and calls
/// `generateMipmaps`; the compositor's threads only read. No lock.
///
/// Instances: `RGBA` (everything), `L16` (no whole-image form, no cubic sampling), `RGBA16`
/// (layout and sampling only).
template <class Color>
class Mipmap {
public:
    using Quality = MipmapQuality;
    static constexpr bool fourChannels = std::same_as<Color, RGBA> || std::same_as<Color, RGBA16>;
    /// What sampling gives: each channel in its own units (0..255 or 0..65535).
    using Sample = std::conditional_t<fourChannels, Float4, float>;

    /// Lays the chain out for a level 0 of `width` x `height`: as many levels as fit up to
    /// `maxLevel`, each at (width >> k) x (height >> k). The content is undefined afterwards, and
    /// levels beyond the new count are dropped.
    void size(int maxLevel, int width, int height) noexcept;

    int numLevels() const noexcept { return static_cast<int>(levels.size()); }
    OwnedImage<Color>& level(int k) noexcept { return *levels[k]; }
    const OwnedImage<Color>& level(int k) const noexcept { return *levels[k]; }

    /// Regenerates every level above 0 from level 0.
    void generateMipmaps(Quality quality) noexcept requires std::same_as<Color, RGBA>;

    /// Regenerates what the rectangles of level 0 in `areas` affect, carrying each rectangle down
    /// the chain. The rectangles are the caller's scratch: they end up in the last level's
    /// coordinates. Overlapping rectangles are simply generated twice.
    void generateMipmaps(Quality quality, std::span<box2i> areas) noexcept
        requires(!std::same_as<Color, RGBA16>);

    /// Bilinear value at (x, y) in level-0 pixel units, pixel centres at +0.5. The level is
    /// clamped to the chain, the position to the level's edges; a NaN position reads as 0.
    Sample linearSample(int level, float x, float y) const noexcept;

    /// Catmull-Rom value, each channel clamped to [0, 65535] (so an 8-bit picture may overshoot
    /// 255). Level and position are clamped as for `linearSample`.
    Float4 cubicSample(int level, float x, float y) const noexcept
        requires(std::same_as<Color, RGBA> || std::same_as<Color, RGBA16>);

    /// Level k is (w >> k) x (h >> k) with no border unless its owner lays it out again with the
    /// same size (the GUI gives level 0 of its depth map a border), or puts a picture of that size
    /// in its place.
    Vec<Owned<OwnedImage<Color>>> levels;

private:
    // Both forms of `generateMipmaps`. Unconstrained, as some compilers build every member of an
    // explicitly instantiated class whatever its constraints.
    void regenerate(Quality quality, std::span<box2i> areas) noexcept;
    void generateLevel(Quality quality, int k, box2i rect) noexcept;
};

extern template class Mipmap<RGBA>;
extern template class Mipmap<L16>;
extern template class Mipmap<RGBA16>;

} // namespace varno
