#pragma once

#include <stb_image_resize2.h>

// Resampling of pixel rows with the resizer, by the library's numbering of the filters.

namespace ocrin {

/// 0 to 5 are the resizer's own kernels, and 14 its point sampling; 6 to 13 are the library's.
enum class ResampleFilter : int {
    defaultFilter = 0, // the resizer's choice for the scale
    box = 1,
    triangle = 2,
    cubicBSpline = 3,
    catmullRom = 4,
    mitchell = 5,
    lanczos2 = 6,
    lanczos2_5 = 7,
    lanczos3 = 8,
    lanczos4 = 9,
    mk2013 = 10,
    mks2013HS = 11, // colour pictures
    mks2013 = 12,
    mks2021 = 13, // depth maps
    point = 14,
};

/// Resamples `input` into `output`, which the caller provides; strides in bytes, 0 for packed
/// rows, negative for rows that go upward. False for dimensions the resizer refuses, an unknown
/// filter, or when its working memory cannot be had. Allocates only that working memory.
bool resizePixels(const void* input, int inputWidth, int inputHeight, int inputStride, void* output,
                  int outputWidth, int outputHeight, int outputStride, stbir_pixel_layout layout,
                  stbir_datatype type, stbir_edge edge, ResampleFilter filter);

} // namespace ocrin
