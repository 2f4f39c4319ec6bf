#pragma once

#include "core/allocation.h"
#include "graphics/font.h"
#include "graphics/owned_image.h"
#include "gui/ui_element.h"
#include "support/lato_font.h"
#include "support/picture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace test {

/// A raw layer covering the UI from its corner, for drawing an element alone.
struct RawMap {
    varno::OwnedImage<varno::RGBA> image;

    explicit RawMap(int width = 200, int height = 100, varno::RGBA background = {0, 0, 0, 0}) {
        image.setSize(width, height);
        fillImage(image.imageRef(), background);
    }

    /// The whole element.
    void draw(varno::UIElement& e) {
        const varno::box2i p = e.position();
        e.renderRaw(image.imageRef(), std::span(&p, 1));
    }
    varno::RGBA at(int x, int y) const { return image.imageRef().at(x, y); }

    /// The pixels of `area` that satisfy `test`.
    template <class Test>
    int count(varno::box2i area, Test test) const {
        int n = 0;
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

/// Within 3 in every channel: the canvas covers a pixel inside a shape by a little less than all.
inline bool isAbout(varno::RGBA a, varno::RGBA b) {
    const auto near = [](int x, int y) { return x - y <= 3 && y - x <= 3; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

/// The text font of the tests, or null when it is not installed.
inline varno::Owned<varno::Font> latoFont() {
    const std::vector<std::uint8_t>& bytes = latoBytes();
    if (bytes.empty())
        return nullptr;
    return varno::mallocNew<varno::Font>(std::span(bytes.data(), bytes.size()));
}

} // namespace test
