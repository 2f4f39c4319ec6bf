/*
 * Makes the encoded maps that background tests feed to a GUI. Raw pixels, for instance one uniform
 * colour, are encoded map by map: diffuse as SQZ, emissive, material and depth as QOIX, the skybox
 * as JPEG. Emissive and skybox are optional and stay empty when there are no pixels for them.
 */
#include "background_maps.h"

#include "assets/qoix/qoix_encoder.h"
#include "assets/sqz/sqz_encoder.h"

#include "assets/panel/jpeg_writer.h"

#include <bit>
#include <gtest/gtest.h>

namespace test {

// The alpha of `colour` does not go into the RGB samples but becomes the emissive map. `depth10`
// is stored unscaled for each pixel.
BackgroundPixels BackgroundPixels::uniform(int width, int height, varno::RGBA colour,
                                           varno::RGBA materialValue, std::uint16_t depth10) {
    BackgroundPixels p;
    p.width = width;
    p.height = height;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < n; ++i) {
        p.rgb.insert(p.rgb.end(), {colour.r, colour.g, colour.b});
        p.emissive.push_back(colour.a);
        p.material.insert(p.material.end(),
                          {materialValue.r, materialValue.g, materialValue.b, materialValue.a});
    }
    p.depth.assign(n, depth10);
    return p;
}

// The maps are passed by position, so this order has to match the one `BackgroundAssets` expects.
varno::BackgroundAssets EncodedBackground::assets() const {
    return {diffuse, emissive, material, depth, skybox};
}

EncodedBackground encodeBackground(const BackgroundPixels& p) {
    EncodedBackground e;
    // As many wavelet levels as the format allows at this size, at most the editor's.
    const int levels = std::min(5, int(std::bit_width(unsigned(std::min(p.width, p.height)))) - 3);
    // The level count follows the shorter side: 48 has a bit width of 6, giving 3 levels, while
    // 256 has 9, and the resulting 6 is capped at 5.
    const varno::Vec<std::uint8_t> sqz =
        ocrin::encodeSqz(p.rgb, p.width, p.height, 3, {ocrin::SQZ_ycocg_r, levels});
    e.diffuse.assign(sqz.begin(), sqz.end());

    // A failed encode turns into an empty vector; for material and depth the expectation at the
    // end reports it.
    const auto qoix = [&](const auto& samples, int channels) {
        return assets::encodeQoix(std::span(samples), {p.width, p.height, channels, 0},
                                  assets::QoixCompression::lz4)
            .value_or(std::vector<std::uint8_t>());
    };
    if (!p.emissive.empty())
        e.emissive = qoix(p.emissive, 1);
    e.material = qoix(p.material, 4);
    e.depth = qoix(p.depth, 1);
    if (p.skyboxWidth > 0) {
        // The JPEG writer hands over its output in pieces, which are appended in order to the
        // vector passed as context. The lambda captures nothing, so it can serve as a plain
        // function pointer.
        const auto append = [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                          static_cast<std::uint8_t*>(data) + size);
        };
        EXPECT_NE(writeBaselineJpeg(append, &e.skybox, p.skyboxWidth, p.skyboxHeight,
                                    p.skyboxRgb.data(), 95),
                  0);
    }
    EXPECT_FALSE(e.diffuse.empty() || e.material.empty() || e.depth.empty());
    return e;
}

// The scales keep the order of the list, and `numScales` tells how many entries are in use, so the
// list must fit in `scales`.
varno::SizeConstraints scaleList(int defaultWidth, int defaultHeight,
                                 std::initializer_list<float> scales) {
    varno::SizeConstraints c;
    c.kind = varno::SizeConstraints::kindScaleList;
    c.defaultWidth = defaultWidth;
    c.defaultHeight = defaultHeight;
    c.numScales = int(scales.size());
    int i = 0;
    for (float s : scales)
        c.scales[i++] = s;
    return c;
}

} // namespace test
