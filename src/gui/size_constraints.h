#pragma once

#include <cstdint>
#include <limits>

namespace varno {

/// Which editor sizes are allowed, and how a requested size becomes an allowed one. The editor
/// passes one by value to the GUI, which keeps its own copy. Sizes are in pixels; scales multiply
/// the default (design) size. Lists hold at most `maxScales` entries, of which only the first
/// `numScales` are read, except entry 0 when the count is 0 or less.
///
/// A `kind` outside the four below stops the program wherever it is read.
struct SizeConstraints {
    enum Kind : std::int32_t {
        kindScaleRange,       // any scale between `minScale` and `maxScale`
        kindScaleList,        // one of `scales`
        kindSizeRange,        // any size between the minimum and the maximum
        kindScaleListPerAxis, // one of `scales` for the width, one of `scalesY` for the height
    };
    static constexpr int maxScales = 24;
    static constexpr float notSet = std::numeric_limits<float>::quiet_NaN();

    /// The allowed size nearest to the requested one.
    void getNearestValidSize(int* width, int* height) const noexcept;
    /// The largest allowed size that fits inside the requested one; for a list whose sizes are all
    /// too large, the first entry's.
    void getMaxSmallerValidSize(int* width, int* height) const noexcept;

    bool isResizable() const noexcept;
    bool isResizableHorizontally() const noexcept;
    bool isResizableVertically() const noexcept;
    bool isAspectRatioPreserved() const noexcept;

    std::int32_t kind = kindScaleRange;
    std::int32_t defaultWidth = 0;
    std::int32_t defaultHeight = 0;
    std::int32_t numScales = 0;
    float scales[maxScales] = {notSet, notSet, notSet, notSet, notSet, notSet, notSet, notSet,
                               notSet, notSet, notSet, notSet, notSet, notSet, notSet, notSet,
                               notSet, notSet, notSet, notSet, notSet, notSet, notSet, notSet};
    std::int32_t numScalesY = 0;
    float scalesY[maxScales] = {notSet, notSet, notSet, notSet, notSet, notSet, notSet, notSet,
                                notSet, notSet, notSet, notSet, notSet, notSet, notSet, notSet,
                                notSet, notSet, notSet, notSet, notSet, notSet, notSet, notSet};
    float minScale = notSet;
    float maxScale = notSet;
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
};

} // namespace varno
