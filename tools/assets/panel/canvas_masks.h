#pragma once

#include "canvas/canvas.h"
#include "core/function_ref.h"
#include "graphics/font.h"
#include "graphics/owned_image.h"
#include "panel_maps.h"

#include <string_view>

// Shapes and text drawn with the vector canvas and the font into a scratch picture, and read
// back as coverage masks in map pixels. Every coordinate given here is in design pixels.

namespace artwork {

/// A rectangle in design pixels, with fractional edges.
struct Rect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    static Rect of(box2i b) noexcept {
        return {float(b.x1), float(b.y1), float(b.x2), float(b.y2)};
    }
    Rect inset(float d) const noexcept { return {x1 + d, y1 + d, x2 - d, y2 - d}; }
    Rect inset(float dx, float dy) const noexcept { return {x1 + dx, y1 + dy, x2 - dx, y2 - dy}; }
    Rect moved(float dx, float dy) const noexcept { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
    float width() const noexcept { return x2 - x1; }
    float height() const noexcept { return y2 - y1; }
    float centreX() const noexcept { return (x1 + x2) / 2; }
    float centreY() const noexcept { return (y1 + y2) / 2; }
};

enum class Align { left, centre, right };

/// Caption sizes are given by the height of a capital letter, which is what the eye measures.
struct TextStyle {
    float capHeight = 6;     // design pixels
    float letterSpacing = 0; // design pixels after every glyph
};

class MaskPainter {
public:
    MaskPainter(int width, int height, varno::Font& font);

    /// `draw` builds a path on the canvas, in design pixels, and fills it; only `bounds` is
    /// cleared and read back, so the shape must lie inside it.
    Mask shape(Rect bounds, varno::FunctionRef<void(varno::Canvas&)> draw);

    Mask rect(Rect r);
    Mask roundedRect(Rect r, float radius);
    Mask circle(float cx, float cy, float radius);
    /// The area between two circles.
    Mask ring(float cx, float cy, float inner, float outer);

    /// Text whose baseline is at y; x is its left end, centre or right end.
    Mask text(std::string_view text, const TextStyle& style, float x, float baseline, Align align);
    float textWidth(std::string_view text, const TextStyle& style);

    varno::Font& font() noexcept { return textFont; }

private:
    float fontSizeFor(const TextStyle& style) const noexcept;
    Mask readBack(box2i area);

    varno::OwnedImage<varno::RGBA> scratch;
    varno::Canvas canvas;
    varno::Font& textFont;
    float capHeightPerSize; // of the font
};

/// Adds a rounded rectangle to the canvas's path.
void addRoundedRect(varno::Canvas& canvas, Rect r, float radius);

} // namespace artwork
