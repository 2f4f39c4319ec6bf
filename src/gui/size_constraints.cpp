/*
 * Turns a requested width and height into an allowed one. For the scale kinds, each side is
 * divided by its default, a helper picks or bounds the scale, and `scaledSize` turns it back into
 * pixels; the size range works on pixels directly. Both size methods overwrite the values they are
 * given.
 */
#include "gui/size_constraints.h"

#include "core/fatal.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace varno {
namespace {

/// The side that a scale gives, in float and cut towards zero. NaN gives 0, and the result stays
/// far inside the int range.
int scaledSize(std::int32_t defaultSize, float scale) noexcept {
    // Adding a half before the cut rounds positive sizes to the nearest pixel: 333 at 1.25 is
    // 416.25, then 416.75, which gives 416.
    const float size = static_cast<float>(defaultSize) * scale + 0.5f;
    constexpr float limit = 1073741824.0f; // 2^30
    // Written as a negation so that NaN lands here too. Both limits apply before the cast, since
    // converting a float outside the int range is undefined.
    if (!(size > -limit))
        return size != size ? 0 : -static_cast<int>(limit);
    return static_cast<int>(std::min(size, limit));
}

float ratio(int size, std::int32_t defaultSize) noexcept {
    return static_cast<float>(size) / static_cast<float>(defaultSize);
}

/// The entries a list lets its users read: entry 0 alone when it claims none.
std::span<const float> usedScales(const float (&list)[SizeConstraints::maxScales],
                                  std::int32_t count) noexcept {
    // A count of 0 gives 1 entry and 30 gives 24, so callers may read entry 0 without a check.
    return {list, std::size_t(std::clamp(count, 1, SizeConstraints::maxScales))};
}

/// The entry nearest to `target`, the earlier one on a tie.
float nearestScale(std::span<const float> scales, float target) noexcept {
    float best = scales[0];
    float bestDistance = std::fabs(best - target);
    for (const float scale : scales.subspan(1)) {
        const float distance = std::fabs(scale - target);
        // For 0.5, 1 and 1.5 with a target of 1.25, the distances are 0.75, 0.25 and 0.25, and 1
        // wins.
        if (distance < bestDistance) {
            best = scale;
            bestDistance = distance;
        }
    }
    return best;
}

/// The largest entry not above `target`, the earlier one on a tie; entry 0 when all are above.
float largestScaleNotAbove(std::span<const float> scales, float target) noexcept {
    float best = scales[0];
    float bestDifference = std::numeric_limits<float>::infinity();
    for (const float scale : scales) {
        const float difference = target - scale;
        // Against 1.3, the entries 0.5, 1 and 1.5 differ by 0.8, 0.3 and -0.2, so 1 is chosen. NaN
        // entries fail the test.
        if (difference >= 0 && difference < bestDifference) {
            best = scale;
            bestDifference = difference;
        }
    }
    return best;
}

/// A NaN bound leaves the scale as it is.
float boundedScale(float scale, float low, float high) noexcept {
    // Argument order matters: `std::max` and `std::min` return their first argument when the
    // comparison fails, so a NaN scale becomes the bound. The upper bound comes last and wins over
    // a larger lower one.
    if (low == low)
        scale = std::max(low, scale);
    if (high == high)
        scale = std::min(high, scale);
    return scale;
}

void clampToSizeRange(const SizeConstraints& c, int* width, int* height) noexcept {
    // In this order, so that a maximum below its minimum wins.
    *width = std::max(*width, c.minWidth);
    *height = std::max(*height, c.minHeight);
    *width = std::min(*width, c.maxWidth);
    *height = std::min(*height, c.maxHeight);
}

} // namespace

void SizeConstraints::getNearestValidSize(int* width, int* height) const noexcept {
    // With a default of 800x600, a request of 1000x600 has the ratios 1.25 and 1, so their mean
    // 1.125 gives 900x675 if the limits allow it.
    const float meanRatio = (ratio(*width, defaultWidth) + ratio(*height, defaultHeight)) * 0.5f;
    switch (kind) {
    case kindScaleRange: {
        const float scale = boundedScale(meanRatio, minScale, maxScale);
        *width = scaledSize(defaultWidth, scale);
        *height = scaledSize(defaultHeight, scale);
        return;
    }
    case kindScaleList: {
        const float scale = nearestScale(usedScales(scales, numScales), meanRatio);
        *width = scaledSize(defaultWidth, scale);
        *height = scaledSize(defaultHeight, scale);
        return;
    }
    case kindSizeRange:
        clampToSizeRange(*this, width, height);
        return;
    case kindScaleListPerAxis: {
        const float scaleX =
            nearestScale(usedScales(scales, numScales), ratio(*width, defaultWidth));
        const float scaleY =
            nearestScale(usedScales(scalesY, numScalesY), ratio(*height, defaultHeight));
        *width = scaledSize(defaultWidth, scaleX);
        *height = scaledSize(defaultHeight, scaleY);
        return;
    }
    }
    fatal();
}

void SizeConstraints::getMaxSmallerValidSize(int* width, int* height) const noexcept {
    switch (kind) {
    case kindScaleRange: {
        // The smaller ratio is the one at which both sides fit: 1000x600 against 800x600 gives 1.
        // The limits apply afterwards, so `minScale` outranks the fit.
        const float fit = std::min(ratio(*width, defaultWidth), ratio(*height, defaultHeight));
        const float scale = boundedScale(fit, minScale, maxScale);
        *width = scaledSize(defaultWidth, scale);
        *height = scaledSize(defaultHeight, scale);
        return;
    }
    case kindScaleList: {
        const std::span<const float> list = usedScales(scales, numScales);
        float best = list[0];
        // -1 means that no entry has fitted yet; a real slack is 0 or more.
        std::int64_t bestSlack = -1;
        for (const float scale : list) {
            const int w = scaledSize(defaultWidth, scale);
            const int h = scaledSize(defaultHeight, scale);
            if (w > *width || h > *height)
                continue;
            // Unused width plus unused height, in 64 bits against overflow. For 1000x700 and a
            // default of 800x600, scale 0.5 leaves 1000 and scale 1 leaves 300.
            const std::int64_t slack = std::int64_t{*width} - w + (std::int64_t{*height} - h);
            if (bestSlack < 0 || slack < bestSlack) {
                best = scale;
                bestSlack = slack;
            }
        }
        *width = scaledSize(defaultWidth, best);
        *height = scaledSize(defaultHeight, best);
        return;
    }
    case kindSizeRange:
        clampToSizeRange(*this, width, height);
        return;
    case kindScaleListPerAxis: {
        // The half pixel matches the rounding in `scaledSize`. At a default of 333, scale 1.25
        // gives 416 pixels; plain 416 / 333 is about 1.249 and would refuse that scale, while
        // 416.5 / 333 is about 1.251 and accepts it.
        const float targetX =
            (static_cast<float>(*width) + 0.5f) / static_cast<float>(defaultWidth);
        const float targetY =
            (static_cast<float>(*height) + 0.5f) / static_cast<float>(defaultHeight);
        *width =
            scaledSize(defaultWidth, largestScaleNotAbove(usedScales(scales, numScales), targetX));
        *height = scaledSize(defaultHeight,
                             largestScaleNotAbove(usedScales(scalesY, numScalesY), targetY));
        return;
    }
    }
    fatal();
}

bool SizeConstraints::isResizable() const noexcept {
    switch (kind) {
    case kindScaleRange:
    case kindSizeRange:
        return true;
    case kindScaleList:
        return numScales >= 2;
    case kindScaleListPerAxis:
        return numScales >= 2 || numScalesY >= 2;
    }
    fatal();
}

bool SizeConstraints::isResizableHorizontally() const noexcept {
    switch (kind) {
    case kindScaleRange:
    case kindScaleList:
        return true;
    case kindSizeRange:
        return minWidth != maxWidth;
    case kindScaleListPerAxis:
        return numScales >= 2;
    }
    fatal();
}

bool SizeConstraints::isResizableVertically() const noexcept {
    switch (kind) {
    case kindScaleRange:
    case kindScaleList:
        return true;
    case kindSizeRange:
        return minHeight != maxHeight;
    case kindScaleListPerAxis:
        return numScalesY >= 2;
    }
    fatal();
}

// One scale for both default sides keeps their ratio, up to rounding to whole pixels; separate
// scales or free sizes can change it.
bool SizeConstraints::isAspectRatioPreserved() const noexcept {
    switch (kind) {
    case kindScaleRange:
        return true;
    case kindScaleList:
        return numScales >= 2;
    case kindSizeRange:
    case kindScaleListPerAxis:
        return false;
    }
    fatal();
}

} // namespace varno
