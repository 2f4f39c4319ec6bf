#pragma once

// The resampling kernels that the library adds to the resizer's own. A kernel gives the weight
// of an input sample at signed distance `x`, in input pixels, from the output sample's centre; a
// support gives the distance beyond which the kernel is 0. Ours ignore `scale` and `user`.

namespace ocrin {

using ResampleKernel = float(float x, float scale, void* user);
using ResampleSupport = float(float scale, void* user);

/// a · sin(πx) · sin(πx / a) / (πx)², for a = 2, 2.5, 3 and 4.
float filterLanczos2(float x, float scale, void* user);
float filterLanczos2_5(float x, float scale, void* user);
float filterLanczos3(float x, float scale, void* user);
float filterLanczos4(float x, float scale, void* user);
/// The Magic Kernel of 2013: a quadratic B-spline of extent 1.5.
float filterMK2013(float x, float scale, void* user);
/// The Magic Kernel Sharp of 2013, of extent 2.5.
float filterMKS2013(float x, float scale, void* user);
/// 0.86 of the sharp kernel with 0.14 of the plain one: sharp, with less ringing.
float filterMKS2013HS(float x, float scale, void* user);
/// The Magic Kernel Sharp of 2021, of extent 4.5.
float filterMKS2021(float x, float scale, void* user);

float supportTwo(float scale, void* user);
float supportThree(float scale, void* user);
float supportFour(float scale, void* user);
float supportFive(float scale, void* user);

} // namespace ocrin
