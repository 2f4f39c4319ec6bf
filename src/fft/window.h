#pragma once

namespace varno {

enum class WindowType {
    rect,
    bartlett,
    hann,
    hamming,
    nuttall,
    blackmanNuttall,
    blackmanHarris,
    flatTop, ///< not normalised: it peaks at 4.636
    kaiser,
};

/// Which of the N + 1 points of a window's period its N samples are.
enum class WindowAlignment {
    left,      ///< all but the last
    right,     ///< all but the first
    symmetric, ///< both ends, of a period that is one sample shorter
};

struct WindowDesc {
    WindowType type = WindowType::rect;
    WindowAlignment alignment = WindowAlignment::left;
    float param = 0; ///< alpha of the Kaiser window
};

/// Sample `n` of a window of `size` samples, where `size` is at least 2.
double evalWindow(WindowDesc desc, int n, int size) noexcept;

/// The modified Bessel function of the first kind and order 0.
double I0(double x) noexcept;

} // namespace varno
