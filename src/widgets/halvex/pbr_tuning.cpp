/*
 * Works out a set of lighting values from plain fields and pushes them into a borrowed compositor.
 * The draw callback is used purely as the moment to do so: it ignores the images and rectangles it
 * is given.
 */
#include "widgets/halvex/pbr_tuning.h"

#include <cmath>

namespace halvex {

using namespace varno;

namespace {

constexpr float baseIntensity = 1.4f;

RGBf scaled(const float (&rgb)[3], float k) noexcept {
    return {rgb[0] * k, rgb[1] * k, rgb[2] * k};
}

// The default second direction (-0.5, 1, 0.23) has length 1.141 and becomes about (-0.438, 0.876,
// 0.201).
vec3f normalised(const float (&v)[3]) noexcept {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0)
        return {}; // no direction: the light reaches nothing, rather than NaN everywhere
    return {v[0] / length, v[1] / length, v[2] / length};
}

} // namespace

UIPBRTuning::UIPBRTuning(UIContext& context, PBRCompositor& compositor)
    : UIElement(context, flagPBR), target(compositor) {}

bool UIPBRTuning::contains(int, int) {
    return false;
}

PBRLighting UIPBRTuning::lighting() const noexcept {
    // Multiplies colours and amounts but not directions. At the defaults it is 1.4, so ambient
    // 0.03 arrives as 0.042 and skybox 0.4 as 0.56.
    const float w = baseIntensity * globalIntensity;
    return {
        .light1Color = scaled(light1Rgb, w * light1Intensity),
        .light2Dir = normalised(light2Direction),
        .light2Color = scaled(light2Rgb, w * light2Intensity),
        .light3Dir = normalised(light3Direction),
        .light3Color = scaled(light3Rgb, w * light3Intensity),
        .ambientLight = w * ambient,
        .skyboxAmount = w * skybox,
    };
}

void UIPBRTuning::onDrawPBR(ImageRef<RGBA>, ImageRef<L16>, ImageRef<RGBA>, std::span<const box2i>) {
    const PBRLighting l = lighting();
    target.light1Color(l.light1Color);
    target.light2Dir(l.light2Dir);
    target.light2Color(l.light2Color);
    target.light3Dir(l.light3Dir);
    target.light3Color(l.light3Color);
    target.ambientLight(l.ambientLight);
    target.skyboxAmount(l.skyboxAmount);
}

} // namespace halvex
