/*
 * Paints still versions of the editor's controls at fixed settings, in two passes around the
 * lighting. The first pass changes the diffuse, depth and material maps in place, so that knobs,
 * sliders and pressed buttons are lit with the plates; the second draws flat graphics on the lit
 * picture and then grades its colours. Both take positions from the layout, scaled to the picture,
 * and most drawers work in a cropped view whose origin is the corner of their element. Diffuse
 * alpha is glow throughout the first pass, so writing a colour there also sets how much the pixel
 * shines.
 */
#include "preview_widgets.h"

#include "canvas/canvas.h"
#include "editor/layout.h"
#include "graphics/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace artwork::preview {

namespace layout = velmora::layout;
using layout::Element;
using namespace varno;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Mixes in integers with a weight of 0..65535, so `a` has to lie in 0..1. The largest sum, 65535 *
// 65535, still fits 32 bits. Example: 39000 blended halfway to 65535 uses A = 32768 and gives
// 52267.
std::uint16_t blendDepth(std::uint16_t d, float v, float a) {
    const std::uint32_t A = static_cast<std::uint32_t>(a * 65535 + 0.5f);
    return static_cast<std::uint16_t>((d * (65535 - A) + std::uint32_t(v) * A) / 65535);
}

// Multiplying by 32897 and shifting by 23 divides by 255 without a division; the product stays
// below 2^32 for the largest sum, 255 * 255. Alpha is blended like the colours, so glow fades
// along with them.
RGBA blendColour(RGBA c, RGBA v, float a) {
    const std::uint32_t A = static_cast<std::uint32_t>(a * 255 + 0.5f);
    const auto ch = [&](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(((p * (255 - A) + q * A) * 32897) >> 23);
    };
    return {ch(c.r, v.r), ch(c.g, v.g), ch(c.b, v.b), ch(c.a, v.a)};
}

box2i scaled(Element e, float s) {
    return layout::scaleBox(layout::boxOf(e), s);
}

// The crop shares pixels with the source, so writing to the view changes the map. Drawers that
// loop over the size of the box, not of the view, need the box to lie inside the image.
template <class Color>
ImageRef<Color> view(ImageRef<Color> image, box2i box) {
    return image.crop(box.intersection(image.bounds()));
}

PBRViews viewsOf(const PBRViews& maps, box2i box) {
    return {view(maps.diffuse, box), view(maps.depth, box), view(maps.material, box)};
}

// Knobs, with the editor's two looks.
struct KnobLook {
    // Written straight to the material map, so the channels are roughness, metalness and specular.
    RGBA material;
    int style; // 0 concave, 1 flat bevel
    int dots;
    // Dot radii as fractions of the cap radius: dotLeading for the dot at the pointer, dotSide for
    // one a quarter turn away, and the rest on the straight line through both.
    float dotSide, dotLeading;
    RGBA dotUnlit;
    // Distance of the dots from the centre, as a fraction of the cap radius.
    float dotPosition;
    float dotDepth;
    // Inner radius of the trail as a fraction of half the box. The cap reaches 0.73, so 0.7 tucks
    // the trail under it and 0.74 leaves a thin gap.
    float trailMin;
};
constexpr KnobLook dotted{{105, 255, 128, 255}, 0,     6,     0.05f, 0.1f,
                          {50, 50, 50, 100},    0.75f, 15000, 0.7f};
constexpr KnobLook singleDot{{10, 192, 90, 255}, 1,     1, 0.2f, 0.2f,
                             {70, 70, 70, 0},    0.77f, 0, 0.74f};

// The dark trail works in reverse: its unlit part glows at 100 and its lit part not at all.
constexpr RGBA darkLit{70, 70, 70, 0}, darkUnlit{118, 118, 118, 100};
constexpr RGBA whiteLit{255, 255, 255, 100}, whiteUnlit{138, 138, 138, 100};

struct Knob {
    Element element;
    const KnobLook* look;
    // Radians clockwise from straight up. The lit trail runs between baseAngle and the value, so a
    // base of 0 lights outward from the top and a base equal to maxAngle lights the part above the
    // value.
    float minAngle, baseAngle, maxAngle;
    RGBA lit, unlit;
    float value;
};

constexpr float q3 = 3 * pi / 4, f8 = 0.8f * pi;
const Knob knobs[] = {
    {Element::amountKnob, &dotted, -q3, -q3, q3, darkLit, darkUnlit, 1.0f},
    {Element::detectorBassKnob, &dotted, -q3, -q3, q3, whiteLit, whiteUnlit, 0.5f},
    {Element::gainKnob, &dotted, -q3, 0, q3, darkLit, darkUnlit, 0.68f},
    {Element::speedKnob, &singleDot, -q3, -q3, q3, darkLit, darkUnlit, 0.52f},
    {Element::relRatioKnob, &singleDot, -q3, -q3, q3, darkLit, darkUnlit, 0.5f},
    {Element::driveKnob, &dotted, -q3, -q3, q3, {255, 255, 255, 70}, whiteUnlit, 0.35f},
    {Element::hpKnob, &singleDot, -q3, q3, q3, whiteLit, whiteUnlit, 0.2f},
    {Element::lpKnob, &singleDot, -q3, -q3, q3, whiteLit, whiteUnlit, 0.95f},
    {Element::satSmoothKnob, &singleDot, -f8, -f8, f8, whiteLit, whiteUnlit, 0.3f},
    {Element::moodKnob, &singleDot, -f8, 0, f8, whiteLit, whiteUnlit, 0.4f},
};

// Visits the square around a disc, clamped to the view, and passes the squared distance to the
// centre. Pixels outside the radius are visited too, so each visitor has to test the distance
// before it blends; a weight below 0 would break the integer blends.
template <class Visit>
void overDisc(int width, int height, float cx, float cy, float r, Visit visit) {
    const int x1 = std::max(0, int(cx - r - 1)), x2 = std::min(width, int(cx + r + 1));
    const int y1 = std::max(0, int(cy - r - 1)), y2 = std::min(height, int(cy + r + 1));
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            visit(x, y, (cx - float(x)) * (cx - float(x)) + (cy - float(y)) * (cy - float(y)));
}

// Draws in layers, each over the last: trail, cap depth, cap colour and material, then the dots.
// The cap is centred in the largest square that fits the box, and the centre is rounded down to a
// whole pixel, so a side of 100 puts it at 49.
void drawKnob(const PBRViews& maps, const Knob& k, float s) {
    const box2i box = scaled(k.element, s);
    const PBRViews v = viewsOf(maps, box);
    const int w = box.width(), h = box.height(), side = std::min(w, h);
    const int left = w > h ? (w - h) / 2 : 0, top = w > h ? 0 : (h - w) / 2;
    const float cx = float((2 * left + side - 1) / 2), cy = float((2 * top + side - 1) / 2);
    const float half = float(side) / 2, R = 0.73f * half;
    const KnobLook& look = *k.look;

    // Moves straight up to 3 * pi / 2, the sector's angle for it with y pointing down, and keeps
    // the whole range positive.
    const float offset = 3 * pi / 2;
    const float m = k.minAngle + offset, M = k.maxAngle + offset, b = k.baseAngle + offset;
    const float val = m * (1 - k.value) + M * k.value;
    const float r1 = look.trailMin * half, r2 = half;
    const auto sector = [&](float a0, float a1, RGBA c) {
        if (a1 > a0)
            aaFillSector(v.diffuse, cx, cy, r1, r2, a0, a1, c);
    };
    // Splits the ring into unlit, lit and unlit parts, whichever side of the base the value falls
    // on; sector drops the empty ones. At 0.68 the gain knob stands at 48.6 degrees and is lit
    // from 0 to there. At 0.2 the hpKnob stands at -81 degrees and is lit from there up to 135.
    if (b > val) {
        sector(m, val, k.unlit);
        sector(val, b, k.lit);
        sector(b, M, k.unlit);
    } else {
        sector(m, b, k.unlit);
        sector(b, val, k.lit);
        sector(val, M, k.unlit);
    }

    const float R2 = R * R;
    if (look.style == 0) {
        // The rim of the dish is highest at 0.6 of the radius. Outside it the depth falls off to
        // the surrounding surface.
        const float r0 = 3 * R / 5, r02 = r0 * r0;
        overDisc(w, h, cx, cy, R, [&](int x, int y, float d2) {
            L16& d = v.depth.at(x, y);
            if (d2 < r02)
                d.l = 65534;
            else if (d2 < R2)
                d.l = blendDepth(d.l, 65535, 1 - (d2 - r02) / (R2 - r02));
            // Works on the 65534 just written, so the dish sinks smoothly from the rim to 38400 at
            // the centre whatever lay beneath.
            if (d2 < r02)
                d.l = blendDepth(d.l, 38400, 1 - d2 / r02);
        });
    } else {
        // The bevel is five pixels wide at any scale. The weight is linear in squared distance,
        // which saves a square root per pixel.
        const float inner = (R - 5) * (R - 5);
        overDisc(w, h, cx, cy, R, [&](int x, int y, float d2) {
            L16& d = v.depth.at(x, y);
            if (d2 < inner)
                d.l = 65535;
            else if (d2 < R2)
                d.l = blendDepth(d.l, 65535, 1 - (d2 - inner) / (R2 - inner));
        });
    }
    const RGBA knobColour{224, 218, 205, 0};
    // Colour fades over the last pixel only, to smooth the outline, while material fades across
    // the full five-pixel bevel.
    const float edge = (R - 1) * (R - 1), bevel = (R - 5) * (R - 5);
    overDisc(w, h, cx, cy, R, [&](int x, int y, float d2) {
        RGBA& c = v.diffuse.at(x, y);
        if (d2 < edge)
            c = knobColour;
        else if (d2 < R2)
            c = blendColour(c, knobColour, 1 - (d2 - edge) / (R2 - edge));
        RGBA& mat = v.material.at(x, y);
        if (d2 < bevel)
            mat = look.material;
        else if (d2 < R2)
            mat = blendColour(mat, look.material, 1 - (d2 - bevel) / (R2 - bevel));
    });

    for (int i = 0; i < look.dots; ++i) {
        const float o = pi * 2 * float(i) / float(look.dots);
        // A quarter turn converts the sector angle back to one measured clockwise from the top, so
        // the first dot points at the end of the trail.
        const float a = val + pi / 2 + o;
        const float dx = cx + std::sin(a) * R * look.dotPosition;
        const float dy = cy - std::cos(a) * R * look.dotPosition;
        // Runs from 1 at the pointer to -1 opposite it, which makes the dots shrink going round.
        // With six dots the radii are 0.1, 0.067, 0.033, 0, 0.033 and 0.067 of the cap, so the one
        // opposite the pointer is skipped.
        const float t = -1 + 2 * std::abs(o - pi) / pi;
        const float r = std::max(0.0f, (1 - t) * look.dotSide + t * look.dotLeading) * R;
        if (r <= 0)
            continue;
        overDisc(w, h, dx, dy, r, [&](int x, int y, float d2) {
            if (d2 >= r * r)
                return;
            // Full at the centre of the dot and 0 at its rim, so the hollow has no hard edge. The
            // material below doubles it and is therefore fully replaced inside about 0.7 of the
            // radius.
            const float weight = 1 - d2 / (r * r);
            v.depth.at(x, y).l = blendDepth(v.depth.at(x, y).l, look.dotDepth, weight);
            v.diffuse.at(x, y) = blendColour(v.diffuse.at(x, y), look.dotUnlit, weight);
            v.material.at(x, y) =
                blendColour(v.material.at(x, y), {128, 128, 255, 255}, std::min(1.0f, weight * 2));
        });
    }
}

// A value of 1 puts the handle at the top and 0 at the bottom. In a box of 30 by 100 the handle is
// 30 tall with 70 pixels of travel; at 0.5 it covers rows 35 to 64 and the trail changes colour at
// row 50, behind its middle.
void drawSlider(const PBRViews& maps, Element e, float s, float value) {
    const box2i box = scaled(e, s);
    const PBRViews v = viewsOf(maps, box);
    const int w = box.width(), h = box.height();
    const int tw = int(0.14f * float(w) + 0.5f), hf = int(0.3f * float(h) + 0.5f);
    const int m = std::max(0, int(float(hf - tw) * 0.5f + 0.5f));
    const int tx = int(float(w - tw) * 0.5f + 0.5f), th = h - 2 * m;
    const int hh = hf, hw = int(float(w) * 0.4f + 0.5f), travel = h - hh;
    const int y0 = int(float(hh) / 2 - 1.5f), y1 = int(float(hh) / 2 + float(travel) + 2.5f);
    // The four extra pixels of travel let the split reach both ends of the trail: in the same box
    // it goes from row 13 at value 1 to row 87 at value 0, which are y0 and y1.
    const int yv = int(float(hh) / 2 + float(travel + 4) * (1 - value) + 0.5f - 2);
    for (int y = m; y < m + th; ++y)
        for (int x = tx; x < tx + tw; ++x) {
            v.depth.at(x, y).l = 50000;
            if (y >= y0 && y < y1)
                v.diffuse.at(x, y) = y >= yv ? RGBA{70, 70, 70, 0} : RGBA{118, 118, 118, 100};
        }
    const int hx = int(float(w - hw) * 0.5f + 0.5f), hy = int(float(travel) * (1 - value) + 0.5f);
    // The handle goes last because it has to cover the track and the glowing trail behind it.
    for (int y = hy; y < hy + hh; ++y)
        for (int x = hx; x < hx + hw; ++x) {
            v.depth.at(x, y).l = 50000;
            v.diffuse.at(x, y) = {224, 218, 205, 0};
            v.material.at(x, y) = {105, 255, 128, 255};
        }
}

// Clears the depth of the whole box to 0 and tilts a plate inside a margin of a tenth. `t` is the
// position: it moves the plate from grey to white and swaps which end of the slope stands at
// 30000.
void drawSwitch(const PBRViews& maps, float s, float t) {
    const box2i box = scaled(Element::saturationSwitch, s);
    const PBRViews v = viewsOf(maps, box);
    const int w = box.width(), h = box.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.depth.at(x, y).l = 0;
    const box2i inner{int(0.1f * float(w) + 0.5f), int(0.1f * float(h) + 0.5f),
                      int(0.9f * float(w) + 0.5f), int(0.9f * float(h) + 0.5f)};
    const auto mixByte = [&](float off, float on) {
        return static_cast<std::uint8_t>(off * (1 - t) + on * t);
    };
    const RGBA colour{mixByte(138, 255), mixByte(138, 255), mixByte(138, 255), mixByte(100, 100)};
    for (int y = inner.y1; y < inner.y2; ++y)
        for (int x = inner.x1; x < inner.x2; ++x) {
            v.diffuse.at(x, y) = colour;
            v.material.at(x, y) = {192, 10, 128, 255};
        }
    verticalSlope(v.depth, inner, L16{std::uint16_t(30000 * (1 - t))},
                  L16{std::uint16_t(30000 * t)});
}

struct Selection {
    Element group;
    // Index of the pressed button within its group.
    int value;
    // Added to the depth of every pixel in the button's box; negative values sink it.
    int depthOffset;
    std::uint8_t emissive;
};
constexpr Selection selections[] = {
    {Element::gainMul, 1, -10000, 240},     {Element::gainClip, 0, -10000, 240},
    {Element::oversampling, 1, -8000, 120}, {Element::satCurve, 2, -10000, 60},
    {Element::hpPre, 1, -40000, 90},        {Element::lpPre, 0, -40000, 90},
};

// Button boxes are relative to their group, so both are scaled and then added. This writes to the
// full maps, not to a view, and needs an element that has a button group.
void drawSelection(const PBRViews& maps, const Selection& sel, float s) {
    const layout::ButtonGroup& group = *layout::buttonGroupOf(sel.group);
    const box2i owner = scaled(sel.group, s);
    const box2i b = layout::scaleBox(group.buttons[std::size_t(sel.value)], s);
    const box2i box{owner.x1 + b.x1, owner.y1 + b.y1, owner.x1 + b.x2, owner.y1 + b.y2};
    for (int y = box.y1; y < box.y2; ++y)
        for (int x = box.x1; x < box.x2; ++x) {
            // The sum is cut to 16 bits, so a pixel lower than the offset is deep would wrap to a
            // great height. A latch foot of 45500 sinks to 5500, but 5000 with an offset of -10000
            // would become 60536.
            maps.depth.at(x, y).l =
                static_cast<std::uint16_t>(maps.depth.at(x, y).l + sel.depthOffset);
            // The colour stays as painted; just the glow changes, over the whole box.
            maps.diffuse.at(x, y).a = sel.emissive;
        }
}

void drawWeightingList(const PBRViews& maps, float s, int selected) {
    const box2i box = scaled(Element::weightingList, s);
    const PBRViews v = viewsOf(maps, box);
    // Rounded down, so a box 100 tall has rows of 33 and its last pixel row is left alone.
    const int H = box.height() / 3;
    const float r = 5 * s;
    for (int j = 0; j < 3; ++j) {
        for (int y = j * H; y < (j + 1) * H; ++y)
            for (int x = 0; x < box.width(); ++x)
                v.diffuse.at(x, y).a = 0;
        const float cx = 0.85f * (float(H) * 0.5f), cy = float(j * H) + float(H) * 0.5f;
        // Fills a disc in the diffuse or the material map, with the outermost pixel of the radius
        // fading out.
        const auto disc = [&](float ccx, float ccy, float rr, RGBA c, bool diffuse) {
            overDisc(box.width(), box.height(), ccx, ccy, rr, [&](int x, int y, float d2) {
                const float inner = (rr - 1) * (rr - 1);
                if (d2 >= rr * rr)
                    return;
                const float a = d2 < inner ? 1 : 1 - (d2 - inner) / (rr * rr - inner);
                RGBA& p = diffuse ? v.diffuse.at(x, y) : v.material.at(x, y);
                p = blendColour(p, c, a);
            });
        };
        // Raises a dome that goes at most halfway to 40000: a floor of 9500 becomes 24750 at the
        // centre and is unchanged at the rim.
        overDisc(box.width(), box.height(), cx, cy, r, [&](int x, int y, float d2) {
            if (d2 < r * r)
                v.depth.at(x, y).l =
                    blendDepth(v.depth.at(x, y).l, 40000, (1 - d2 / (r * r)) * 0.5f);
        });
        // The ring comes first and the smaller lamp, one pixel higher, covers its middle. The
        // selected row's lamp glows at 245 and the others at 20.
        disc(cx, cy, r, {120, 135, 148, 0}, true);
        disc(cx, cy - 1, 0.7f * r, {240, 240, 240, std::uint8_t(j == selected ? 245 : 20)}, true);
        disc(cx, cy, r, {0, 40, 40, 255}, false);
    }
}

/// The weighting plot with a flat weighting and the bass path at -6 dB.
void drawWeightingDisplay(const PBRViews& maps, float s) {
    const box2i box = scaled(Element::weightingDisplay, s);
    const PBRViews v = viewsOf(maps, box);
    const int W = box.width(), H = box.height(), mid = H / 2;
    for (int x = 2; x <= W - 3; ++x) {
        // Columns are spaced logarithmically, from 20 Hz at t = 0 to 20 kHz at t = 1.
        const float t = float(x) / float(W - 2);
        const float f = 20 * std::exp(std::log(1000.0f) * t);
        const float o = std::log2(f / 172);
        // Two slopes of 12 dB per octave that cross at 172 Hz, the first for what lies above it
        // and the second, 6 dB lower, for the bass. Their powers are added: at 172 Hz, -3 and -9
        // dB make about -2 dB.
        const float a = std::max(-200.0f, std::min(0.0f, 12 * o - 3));
        const float b = std::min(0.0f, -3 - 12 * o) - 6;
        const float weight = 10 * std::log10(std::pow(10.0f, a / 10) + std::pow(10.0f, b / 10));
        // 0.8 pixels per dB around the middle row, so -2 dB lands two rows below it. At H the
        // column below stays empty.
        const int y = std::clamp(mid - int(std::lround(0.8f * weight)), 0, H);
        // Alternating white and grey columns give the filled area its fine vertical stripes.
        const RGBA c = x % 2 ? RGBA{255, 255, 255, 170} : RGBA{160, 160, 160, 170};
        for (int yy = y; yy < H; ++yy)
            v.diffuse.at(x, yy) = c;
    }
}

void drawLogo(const PBRViews& maps, float s, ImageRef<RGBA> logo) {
    const box2i box = scaled(Element::logo, s);
    const PBRViews v = viewsOf(maps, box);
    // Loops over the cropped view, so a box reaching past the picture is cut. Each pixel takes the
    // nearest logo sample.
    for (int y = 0; y < v.diffuse.height; ++y)
        for (int x = 0; x < v.diffuse.width; ++x) {
            const RGBA l = logo.at(std::min(logo.width - 1, x * logo.width / box.width()),
                                   std::min(logo.height - 1, y * logo.height / box.height()));
            RGBA& d = v.diffuse.at(x, y);
            d = blendColour(d, {l.r, l.g, l.b, 255}, float(l.a) / 255);
            // Clears the glow over the whole box, after the blend has mixed 255 into it.
            d.a = 0;
        }
}

// The raw layer.
void drawStrip(Canvas& canvas, box2i box, float phase) {
    const float W = float(box.width()), H = float(box.height()), sx = W / 139;
    canvas.translate(float(box.x1), float(box.y1));
    CanvasGradient& g =
        canvas.createEllipticalGradient(0.5f * W, 0.5f * H, 1.1f * W, 0.5f * H, 0.6f * W);
    g.addColorStop(0, RGBA{255, 255, 255, 240});
    g.addColorStop(1, RGBA{255, 255, 255, 0});
    canvas.fillStyle(g);
    const float gain = 2;
    std::vector<float> points(139);
    for (int j = 0; j < 139; ++j) {
        const float t = float(j) / 139 * 4 + phase;
        // Restarts at 1 each time t passes a whole number, which gives four decaying bursts across
        // the strip; `phase` shifts where they begin.
        const float envelope = std::exp(-6 * (t - std::floor(t)));
        points[std::size_t(j)] = 0.35f * envelope * std::sin(float(j) * 1.7f + phase * 9);
    }
    canvas.beginPath();
    const auto c = [&](int j) { return 0.5f * H + points[std::size_t(j)] * gain * 0.5f * H; };
    // The outline goes right along the upper edge and back along the lower one, so the curve is
    // filled as a ribbon one sx tall.
    canvas.moveTo(0, c(0) - 0.5f * sx);
    for (int j = 1; j < 139; ++j)
        canvas.lineTo(float(j) / 138 * W, c(j) - 0.5f * sx);
    for (int j = 138; j >= 0; --j)
        canvas.lineTo(float(j) / 138 * W, c(j) + 0.5f * sx);
    canvas.fill();
    canvas.fillStyle(RGBA{70, 70, 70, 160});
    const float m = 2 * sx * 0.8f, L = 8 * sx, t = 0.85f * sx;
    canvas.beginPath();
    // With the next loop, draws the two strokes of a bracket in each of the four corners.
    for (const float x : {m, W - sx - m}) {
        canvas.rect(x - t / 2, m, t, L);
        canvas.rect(x - t / 2, H - L - m, t, L);
    }
    for (const float y : {m, H - sx - m}) {
        canvas.rect(m, y - t / 2, L, t);
        canvas.rect(W - L - m, y - t / 2, L, t);
    }
    canvas.fill();
    canvas.translate(-float(box.x1), -float(box.y1));
}

void drawGainDisplay(Canvas& canvas, box2i box, float s) {
    const float W = float(box.width()), H = float(box.height());
    canvas.translate(float(box.x1), float(box.y1));
    // The plot spans 94 dB, from +5 at the top edge to -89 at the bottom; 0 dB lies about 5% down.
    const auto yOf = [&](float db) { return H * (1 - (db + 89) / 94); };
    for (int db = 80; db >= -160; db -= 20) {
        canvas.fillStyle(RGBA{128, 128, 128, std::uint8_t(db == 0 ? 128 : 48)});
        canvas.beginPath();
        canvas.rect(0, yOf(float(db)) - 0.625f * s, W, 1.25f * s);
        canvas.fill();
    }
    const auto line = [&](float x0, float y0, float x1, float y1, float width) {
        // Builds a stroke as a filled quad by offsetting both ends half the width along the
        // normal. Very short segments return early, since the normal divides by their length.
        const float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
        if (l < 1e-4f)
            return;
        const float nx = width / 2 * dy / l, ny = -width / 2 * dx / l;
        canvas.beginPath();
        canvas.moveTo(x0 + nx, y0 + ny);
        canvas.lineTo(x0 - nx, y0 - ny);
        canvas.lineTo(x1 - nx, y1 - ny);
        canvas.lineTo(x1 + nx, y1 + ny);
        canvas.fill();
    };
    // Seven falls of 18 dB across the plot, with a small ripple added.
    const auto level = [](int c) {
        const float t = float(c) / 278 * 7;
        return -34 - 18 * (t - std::floor(t)) + 6 * std::sin(float(c) * 0.3f);
    };
    // Climbs to 7 dB in the first 12% of each cycle and then decays. The comparison counts as 0 or
    // 1, so the second half is 2 dB lower and dips below zero.
    const auto gain = [](int c) {
        const float t = float(c) / 278 * 7, k = t - std::floor(t);
        return k < 0.12f ? 7 * k / 0.12f : 7 * std::exp(-(k - 0.12f) * 6) - 2 * (k > 0.5f);
    };
    for (int c = 1; c < 278; ++c) {
        const float x0 = s * float(c - 1), x1 = s * float(c);
        const float pIn = yOf(level(c - 1)), yIn = yOf(level(c));
        const float pOut = yOf(level(c - 1) + gain(c - 1)), yOut = yOf(level(c) + gain(c));
        canvas.fillStyle(RGBA{80, 80, 80, 255});
        // The input level is drawn first so that the red output, input plus gain, stays on top
        // where they meet.
        line(x0, pIn, x1, yIn, s);
        canvas.fillStyle(RGBA{214, 64, 64, 255});
        line(x0, pOut, x1, yOut, s);
    }
    canvas.fillStyle(RGBA{128, 128, 128, 255});
    canvas.beginPath();
    const float bx = 5 * s, by = H - 23 * s, bs = 16 * s;
    canvas.rect(bx + 0.27f * bs, by + 0.23f * bs, 0.164f * bs, 0.54f * bs);
    canvas.rect(bx + 0.566f * bs, by + 0.23f * bs, 0.164f * bs, 0.54f * bs);
    canvas.fill();
    canvas.translate(-float(box.x1), -float(box.y1));
}

void drawToggle(Canvas& canvas, box2i box) {
    canvas.translate(float(box.x1), float(box.y1));
    // From here the box is a 24 by 24 grid. The second scale makes it 36 by 36 for the glyph.
    // Neither is undone, so the canvas has to be initialized again before the next drawing.
    canvas.scale(float(box.width()) / 24, float(box.height()) / 24);
    canvas.fillStyle(RGBA{39, 42, 46, 255});
    canvas.beginPath();
    canvas.rect(0, 0, 24, 24);
    canvas.fill();
    canvas.fillStyle(RGBA{159, 158, 158, 255});
    canvas.scale(2.0f / 3, 2.0f / 3);
    canvas.beginPath();
    canvas.moveTo(8, 12);
    canvas.lineTo(12, 12);
    canvas.lineTo(18, 18);
    canvas.lineTo(12, 24);
    canvas.lineTo(8, 24);
    canvas.lineTo(14, 18);
    canvas.fill();
    canvas.beginPath();
    canvas.rect(19, 23, 10, 2.6f);
    canvas.fill();
}

void drawGrip(Canvas& canvas, int width, int height) {
    const float side = float(layout::resizeGripSide);
    canvas.translate(float(width) - side, float(height) - side);
    const float W = side, H = side;
    canvas.fillStyle(RGBA{255, 255, 255, 96});
    canvas.beginPath();
    // Three subpaths in one fill: two diagonal bands and a corner triangle, with edges at fifths
    // of the side.
    canvas.moveTo(0, H);
    canvas.lineTo(W, 0);
    canvas.lineTo(W, H / 5);
    canvas.lineTo(W / 5, H);
    canvas.closePath();
    canvas.moveTo(2 * W / 5, H);
    canvas.lineTo(W, 2 * H / 5);
    canvas.lineTo(W, 3 * H / 5);
    canvas.lineTo(3 * W / 5, H);
    canvas.closePath();
    canvas.moveTo(4 * W / 5, H);
    canvas.lineTo(W, 4 * H / 5);
    canvas.lineTo(W, H);
    canvas.fill();
}

/// The editor's colour grade: lift, gamma, gain and contrast per channel.
void grade(ImageRef<RGBA> image) {
    const float settings[3][4] = {{-0.02f, 0.92f, 1.04f, 0.03f},
                                  {-0.02f, 0.96f, 1.03f, 0.05f},
                                  {0.03f, 0.95f, 1.03f, -0.02f}};
    // Each output byte depends on its own channel alone, so 256 entries per channel replace a pow
    // for every pixel.
    std::uint8_t tables[3][256];
    for (int c = 0; c < 3; ++c) {
        const auto [lift, gamma, gain, contrast] = settings[c];
        for (int i = 0; i < 256; ++i) {
            const float x = float(i) / 255;
            // Lift acts most on the darks and fades out toward white. The clamp matters for a
            // negative lift, which would otherwise hand pow a negative base. In the blue row an
            // input of 0 comes out as 7.
            const float y = std::clamp((lift * (1 - x) + x) * gain, 0.0f, 1.0f);
            const float p = std::clamp(float(std::pow(double(y), double(1 / gamma))), 0.0f, 1.0f);
            // A smoothstep curve; a positive contrast mixes toward it and steepens the midtones, a
            // negative one flattens them.
            const float sm = p <= 0 ? 0 : p >= 1 ? 1 : (3 - 2 * p) * p * p;
            tables[c][i] = std::uint8_t((p * (1 - contrast) + sm * contrast) * 255 + 0.5f);
        }
    }
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            RGBA& p = image.at(x, y);
            p = {tables[0][p.r], tables[1][p.g], tables[2][p.b], p.a};
        }
}

} // namespace

// Meant to run once on a set of maps, because drawSelection adds to the depth already there and a
// second run would sink the buttons again.
void drawPBRWidgets(const PBRViews& maps, float s, ImageRef<RGBA> logo) {
    drawLogo(maps, s, logo);
    for (const Knob& k : knobs)
        drawKnob(maps, k, s);
    drawSlider(maps, Element::outputSlider, s, 0.5f);
    drawSlider(maps, Element::dryMixSlider, s, 0.2f);
    drawSwitch(maps, s, 1);
    for (const Selection& sel : selections)
        drawSelection(maps, sel, s);
    drawWeightingList(maps, s, 1);
    drawWeightingDisplay(maps, s);
}

void drawRawWidgets(ImageRef<RGBA> lit, float s) {
    // Each element draws on its own part of the picture, translated to its own coordinates.
    Canvas canvas;
    // Points the canvas at one element's pixels and returns its box moved to the origin, so the
    // drawers translate by 0 here.
    const auto on = [&](box2i box) {
        canvas.initialize(view(lit, box));
        return box2i{0, 0, box.width(), box.height()};
    };
    drawStrip(canvas, on(scaled(Element::inputStrip, s)), 0.1f);
    drawStrip(canvas, on(scaled(Element::outputStrip, s)), 0.35f);
    drawGainDisplay(canvas, on(scaled(Element::gainDisplay, s)), s);
    drawToggle(canvas, on(layout::scaleBox(layout::consoleToggle, s)));
    // The grip keeps its size in picture pixels at every scale.
    const int side = layout::resizeGripSide;
    on({lit.width - side, lit.height - side, lit.width, lit.height});
    drawGrip(canvas, side, side);
    // Comes last so that the grade covers the raw widgets as well as the lit picture.
    grade(lit);
}

} // namespace artwork::preview
