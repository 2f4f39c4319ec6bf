/*
 * Resamples pixels with stb_image_resize2, using either its own filters or the library's added
 * kernels. A request is described first, then given edge modes and a filter, and only then run.
 * Added kernels are looked up in a table and installed as callbacks; other filter numbers are
 * mapped to the resizer's enumeration.
 */
#include "image/image_resize.h"

#include "image/resample_kernels.h"

namespace ocrin {
namespace {

// A kernel travels with its support function, which tells the resizer how far the kernel reaches.
struct AddedKernel {
    ResampleFilter filter;
    ResampleKernel* kernel;
    ResampleSupport* support;
};

constexpr AddedKernel addedKernels[] = {
    {ResampleFilter::lanczos2, filterLanczos2, supportTwo},
    {ResampleFilter::lanczos2_5, filterLanczos2_5, supportThree},
    {ResampleFilter::lanczos3, filterLanczos3, supportThree},
    {ResampleFilter::lanczos4, filterLanczos4, supportFour},
    {ResampleFilter::mk2013, filterMK2013, supportThree},
    {ResampleFilter::mks2013HS, filterMKS2013HS, supportThree},
    {ResampleFilter::mks2013, filterMKS2013, supportThree},
    {ResampleFilter::mks2021, filterMKS2021, supportFive},
};

/// The resizer's own filter for one of its numbers, as it numbers them.
bool setBuiltInFilter(STBIR_RESIZE& resize, ResampleFilter filter) {
    const int number = static_cast<int>(filter);
    if (filter == ResampleFilter::point)
        return stbir_set_filters(&resize, STBIR_FILTER_POINT_SAMPLE, STBIR_FILTER_POINT_SAMPLE);
    // The two numberings agree only from 0 to 5. Beyond that a cast would pick the wrong filter: 6
    // is `lanczos2` here but point sampling in the resizer.
    if (number < 0 || number > static_cast<int>(ResampleFilter::mitchell))
        return false;
    const auto own = static_cast<stbir_filter>(number);
    return stbir_set_filters(&resize, own, own);
}

} // namespace

bool resizePixels(const void* input, int inputWidth, int inputHeight, int inputStride, void* output,
                  int outputWidth, int outputHeight, int outputStride, stbir_pixel_layout layout,
                  stbir_datatype type, stbir_edge edge, ResampleFilter filter) {
    if (!input || !output || inputWidth < 1 || inputHeight < 1 || outputWidth < 1 ||
        outputHeight < 1)
        return false;
    STBIR_RESIZE resize;
    // Has to come first, since it resets edge modes and filters to defaults.
    stbir_resize_init(&resize, input, inputWidth, inputHeight, inputStride, output, outputWidth,
                      outputHeight, outputStride, layout, type);
    stbir_set_edgemodes(&resize, edge, edge);
    bool set = false;
    for (const AddedKernel& added : addedKernels)
        if (added.filter == filter)
            set = stbir_set_filter_callbacks(&resize, added.kernel, added.support, added.kernel,
                                             added.support);
    // Should installing the callbacks fail, an added filter also ends in false here, as its
    // number, 6 to 13, is refused by `setBuiltInFilter`.
    if (!set && !setBuiltInFilter(resize, filter))
        return false;
    return stbir_resize_extended(&resize) != 0;
}

} // namespace ocrin
