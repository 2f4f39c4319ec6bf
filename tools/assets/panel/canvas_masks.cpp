/*
 * Draws shapes and text in white into one scratch picture and turns the red channel of the drawn
 * area into a coverage mask with a tight box. Shapes go through shape(), which clears an area,
 * sets up the canvas, runs the caller's drawing and hands the same area to readBack(). text()
 * takes the same path but draws with the font directly. The scratch picture is reused between
 * calls, so the clearing must come before the drawing.
 */
#include "canvas_masks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

using namespace varno;

namespace {

constexpr RGBA ink{255, 255, 255, 255};
constexpr float halfTurn = std::numbers::pi_v<float>;

// Rounds outwards and adds one map pixel on each side, so antialiased edges fall inside the area,
// then cuts it to the picture. With a mapScale of 2, an edge pair of 3.3 and 5.2 becomes 5 and 12.
box2i deviceBounds(Rect r, int width, int height) {
    const auto lo = [](float v) { return static_cast<int>(std::floor(v * mapScale)) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::ceil(v * mapScale)) + 1; };
    return box2i{lo(r.x1), lo(r.y1), hi(r.x2), hi(r.y2)}.intersection({0, 0, width, height});
}

} // namespace

// The radius is limited to half the shorter side: 6 on a 20 x 8 rectangle becomes 4. std::clamp
// needs its upper bound not below the lower, so r must not have a negative size.
void addRoundedRect(Canvas& canvas, Rect r, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        canvas.rect(r.x1, r.y1, r.width(), r.height());
        return;
    }
    // Starts where the top edge leaves the top left corner. The arcs run clockwise from the top
    // right, and the lines that join them form the sides.
    canvas.moveTo(r.x1 + radius, r.y1);
    canvas.arc(r.x2 - radius, r.y1 + radius, radius, -halfTurn / 2, 0, false);
    canvas.arc(r.x2 - radius, r.y2 - radius, radius, 0, halfTurn / 2, false);
    canvas.arc(r.x1 + radius, r.y2 - radius, radius, halfTurn / 2, halfTurn, false);
    canvas.arc(r.x1 + radius, r.y1 + radius, radius, halfTurn, 1.5f * halfTurn, false);
    canvas.closePath();
}

MaskPainter::MaskPainter(int width, int height, Font& font) : textFont(font) {
    scratch.setSize(width, height);
    // Measured at size 100 because the box has whole pixels, which keeps the rounding small. A
    // capital 70 high gives 0.7, so a cap height of 7 needs font size 10.
    const box2i capital = font.measureText("H", 100, 0);
    capHeightPerSize = static_cast<float>(capital.height()) / 100;
}

Mask MaskPainter::readBack(box2i area) {
    const ImageRef<RGBA> image = scratch.imageRef();
    // The box starts inside out and grows around the pixels found; if it is still inside out
    // afterwards, nothing was drawn and the mask stays empty.
    int x1 = area.x2;
    int y1 = area.y2;
    int x2 = area.x1;
    int y2 = area.y1;
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            if (image.at(x, y).r != 0) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x + 1);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y + 1);
            }
    Mask mask;
    if (x2 <= x1)
        return mask;
    mask.box = {x1, y1, x2, y2};
    mask.coverage.reserve(std::size_t(x2 - x1) * std::size_t(y2 - y1));
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            mask.coverage.push_back(static_cast<float>(image.at(x, y).r) / 255);
    return mask;
}

Mask MaskPainter::shape(Rect bounds, FunctionRef<void(Canvas&)> draw) {
    const box2i area = deviceBounds(bounds, scratch.width(), scratch.height());
    if (area.empty())
        return {};
    const ImageRef<RGBA> image = scratch.imageRef();
    for (int y = area.y1; y < area.y2; ++y)
        std::fill(image.scanline(y) + area.x1, image.scanline(y) + area.x2, RGBA{0, 0, 0, 0});
    canvas.initialize(image);
    canvas.scale(mapScale, mapScale);
    canvas.fillStyle(ink);
    draw(canvas);
    return readBack(area);
}

Mask MaskPainter::rect(Rect r) {
    return shape(r, [&](Canvas& c) {
        c.beginPath();
        c.rect(r.x1, r.y1, r.width(), r.height());
        c.fill();
    });
}

Mask MaskPainter::roundedRect(Rect r, float radius) {
    if (r.width() <= 0 || r.height() <= 0)
        return {};
    return shape(r, [&](Canvas& c) {
        c.beginPath();
        addRoundedRect(c, r, radius);
        c.fill();
    });
}

Mask MaskPainter::circle(float cx, float cy, float radius) {
    if (radius <= 0)
        return {};
    return shape({cx - radius, cy - radius, cx + radius, cy + radius}, [&](Canvas& c) {
        c.beginPath();
        c.fillCircle(cx, cy, radius);
    });
}

Mask MaskPainter::ring(float cx, float cy, float inner, float outer) {
    return shape({cx - outer, cy - outer, cx + outer, cy + outer}, [&](Canvas& c) {
        c.beginPath();
        c.arc(cx, cy, outer, 0, 2 * halfTurn, false);
        c.closePath();
        // Starting at angle 0 of the inner circle avoids a line across the ring. The inner arc
        // runs against the outer one, so their windings cancel and leave the hole.
        c.moveTo(cx + inner, cy);
        c.arc(cx, cy, inner, 2 * halfTurn, 0, true);
        c.closePath();
        c.fill();
    });
}

float MaskPainter::fontSizeFor(const TextStyle& style) const noexcept {
    return style.capHeight / capHeightPerSize;
}

float MaskPainter::textWidth(std::string_view text, const TextStyle& style) {
    const box2i box =
        textFont.measureText(text, fontSizeFor(style) * mapScale, style.letterSpacing * mapScale);
    // Measured from the text's origin to the right end of its ink, so a gap before the first glyph
    // counts too.
    return static_cast<float>(box.x2) / mapScale;
}

Mask MaskPainter::text(std::string_view text, const TextStyle& style, float x, float baseline,
                       Align align) {
    const float size = fontSizeFor(style) * mapScale;
    const float spacing = style.letterSpacing * mapScale;
    const box2i measured = textFont.measureText(text, size, spacing);
    // The pen position, in map pixels. For ink from 2 to 42 and an anchor at 100, centring gives
    // 78 and right alignment 58; left alignment keeps the pen itself at 100.
    float left = x * mapScale;
    if (align == Align::centre)
        left -= static_cast<float>(measured.x1 + measured.x2) / 2;
    else if (align == Align::right)
        left -= static_cast<float>(measured.x2);
    const float y = baseline * mapScale;
    // The pen may lie between pixels, hence floor and ceil, with two pixels to spare for soft
    // edges.
    const box2i area = box2i{static_cast<int>(std::floor(left)) + measured.x1 - 2,
                             static_cast<int>(std::floor(y)) + measured.y1 - 2,
                             static_cast<int>(std::ceil(left)) + measured.x2 + 2,
                             static_cast<int>(std::ceil(y)) + measured.y2 + 2}
                           .intersection({0, 0, scratch.width(), scratch.height()});
    if (area.empty())
        return {};
    const ImageRef<RGBA> image = scratch.imageRef();
    for (int yy = area.y1; yy < area.y2; ++yy)
        std::fill(image.scanline(yy) + area.x1, image.scanline(yy) + area.x2, RGBA{0, 0, 0, 0});
    fillText(image, textFont, text, size, spacing, ink, left, y);
    return readBack(area);
}

} // namespace artwork
