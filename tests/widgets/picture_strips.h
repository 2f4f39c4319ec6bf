#pragma once

#include "core/allocation.h"
#include "graphics/owned_image.h"
#include "image/core/image.h"
#include "support/picture.h"
#include "widgets/ui_image_knob.h"

#include <cstdint>
#include <functional>

// Small pictures made on the spot for the widgets that draw pre-rendered artwork.

namespace test {

/// The colour of frame k of `filmstrip`, for k up to 63.
inline varno::RGBA frameColour(int k) {
    return {std::uint8_t(k * 4), std::uint8_t(255 - k * 4), 7, 255};
}

/// A film strip of `frames` frames of `width` x `height`, one below the other; frame k is filled
/// with `frameColour(k)`.
inline void fillFilmstrip(varno::OwnedImage<varno::RGBA>& strip, int frames, int width,
                          int height) {
    strip.setSize(width, height * frames);
    for (int k = 0; k < frames; ++k)
        fillImage(strip.imageRef().crop({0, k * height, width, (k + 1) * height}), frameColour(k));
}

/// A picture of `width` x `height` filled with `colour`.
inline varno::Owned<varno::OwnedImage<varno::RGBA>> plainPicture(int width, int height,
                                                                 varno::RGBA colour) {
    auto picture = varno::mallocNew<varno::OwnedImage<varno::RGBA>>();
    picture->setSize(width, height);
    fillImage(picture->imageRef(), colour);
    return picture;
}

/// A knob strip of `frameCount` frames of side `side` and the given pixel type, every pixel given
/// by `pixel(frame, x, y)`; 8-bit types take the low byte of each channel.
inline void fillKnobImage(varno::KnobImage& knob, ocrin::PixelType type, int frameCount, int side,
                          const std::function<varno::RGBA16(int, int, int)>& pixel) {
    ocrin::Image& image = knob.image;
    const int width = frameCount * side;
    const auto storage = ocrin::allocatePixelStorage(nullptr, type, 1, width, side, 0, 0, true);
    image.releasePixels();
    image.type = type;
    image.data = storage->data;
    image.ownedBlock = storage->block;
    image.width = width;
    image.height = side;
    image.layers = 1;
    image.pitch = storage->pitch;
    image.error = nullptr;
    const bool wide = ocrin::pixelTypeBytesPerPixel(type) == 8;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < width; ++x) {
            const varno::RGBA16 p = pixel(x / side, x % side, y);
            std::uint8_t* at = image.data + std::int64_t(y) * image.pitch;
            if (wide)
                reinterpret_cast<varno::RGBA16*>(at)[x] = p;
            else
                reinterpret_cast<varno::RGBA*>(at)[x] = {std::uint8_t(p.r), std::uint8_t(p.g),
                                                         std::uint8_t(p.b), std::uint8_t(p.a)};
        }
}

} // namespace test
