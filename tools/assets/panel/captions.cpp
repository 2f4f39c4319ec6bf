/*
 * Prints the panel's lettering, legends, scales and icons by tinting masks from the painter into
 * the maps. drawPrint() bundles maps, painter and log in a Printer and hands it to one function
 * per kind of print, several of them fed by the constant tables here. Most print passes through
 * ink(), which tints a mask and then logs it under a name; faint axes and grid lines are tinted
 * directly and stay out of the log. Positions come from the editor's layout where an element is
 * involved, and otherwise are fixed design pixels.
 */
#include "editor/layout.h"
#include "panel.h"
#include "panel_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

// The print on the unit: every caption, legend, scale and icon.

namespace artwork {

namespace layout = velmora::layout;
using layout::Element;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The ground under the print, which decides between the two sets of ink colours.
enum class Surface { face, inlay };

Rgb inkOn(Surface surface) {
    return surface == Surface::face ? style::faceInk : style::inlayInk;
}
Rgb softInkOn(Surface surface) {
    return surface == Surface::face ? style::faceInkSoft : style::inlayInkSoft;
}

Rect designRect(Element e) {
    return Rect::of(layout::boxOf(e));
}

/// Where the print goes, and the list of every inked mask for the keep-out check.
struct Printer {
    PanelMaps& maps;
    MaskPainter& painter;
    std::vector<Inked>& log;
};

// The mask is moved into the log, so the tint has to come first.
void ink(Printer& p, Mask mask, Rgb colour, std::string_view name, float opacity = 1) {
    p.maps.tint(mask, colour, opacity);
    p.log.push_back({std::string(name), std::move(mask)});
}

// The text doubles as the name in the log.
void print(Printer& p, std::string_view text, const TextStyle& style, float x, float baseline,
           Align align, Rgb colour, float opacity = 1) {
    ink(p, p.painter.text(text, style, x, baseline, align), colour, text, opacity);
}

// Captions of the controls, centred over or under their element.
enum class Side { above, below };

struct Caption {
    std::string_view text;
    Element anchor;
    Side side;
    // Below an element this runs to the top of the capitals, above it to their baseline;
    // drawCaption() allows for the difference.
    float gap; // design pixels between the box and the letters
    Surface surface;
};

constexpr Caption captions[] = {
    {"AMOUNT", Element::amountKnob, Side::above, 4.5f, Surface::face},
    {"DRY MIX", Element::dryMixSlider, Side::below, 3.5f, Surface::face},
    {"OUTPUT", Element::outputSlider, Side::below, 3.5f, Surface::face},
    {"GAIN", Element::gainKnob, Side::below, 3.2f, Surface::face},
    {"SPEED", Element::speedKnob, Side::below, 4.5f, Surface::face},
    {"REL. RATIO", Element::relRatioKnob, Side::below, 4.5f, Surface::face},
    {"CLIP", Element::gainClip, Side::above, 3.5f, Surface::face},
    {"MUL.", Element::gainMul, Side::above, 4.5f, Surface::face},
    {"BASS", Element::detectorBassKnob, Side::above, 5, Surface::inlay},
    {"DRIVE", Element::driveKnob, Side::below, 3.5f, Surface::inlay},
    {"SMOOTH", Element::satSmoothKnob, Side::above, 3.5f, Surface::inlay},
    {"CURVE", Element::satCurve, Side::above, 6.5f, Surface::inlay},
    {"HIGH PASS", Element::hpKnob, Side::below, 5, Surface::inlay},
    {"LOW PASS", Element::lpKnob, Side::below, 5, Surface::inlay},
    {"MOOD", Element::moodKnob, Side::below, 6.5f, Surface::inlay},
};

struct Title {
    std::string_view text;
    float x, baseline;
    Align align;
    Surface surface;
};

constexpr Title titles[] = {
    {"DETECTOR", 14, 163.5f, Align::left, Surface::inlay},
    {"TRANSIENT", 150, 259.5f, Align::left, Surface::face},
    {"SATURATION", 332, 276.5f, Align::left, Surface::inlay},
    {"IN", 11.5f, 69.5f, Align::left, Surface::face},
    {"OUT", 613.5f, 69.5f, Align::right, Surface::face},
};

struct Legends {
    // Must be an element that has a button group, as drawLegends() dereferences the group without
    // a test.
    Element group;
    // Entries left out of an initialiser are empty views, which drawLegends() skips: a group with
    // two texts leaves four unused.
    std::array<std::string_view, 6> texts; // by value index
    Surface surface;                       // that the cap's colour is like
};

constexpr Legends legends[] = {
    {Element::gainClip, {"OFF", "20 dB"}, Surface::inlay},
    {Element::gainMul, {"x1", "x2", "x3"}, Surface::inlay},
    {Element::oversampling, {"x1", "x2", "x4", "x8"}, Surface::inlay},
    {Element::hpPre, {"POST", "PRE"}, Surface::inlay},
    {Element::lpPre, {"POST", "PRE"}, Surface::inlay},
};

/// The saturation curves, by value index, as transfer functions of -1..1.
enum class Curve { tube, fuzz, bass, sine, bitcrush, rect };
// In the order of Curve, since drawCurveButton() uses one value both as the enumerator and as the
// index here.
constexpr std::string_view curveNames[] = {"TUBE", "FUZZ", "BASS", "SIN", "BITCRUSH", "RECT"};

float transfer(Curve curve, float x) {
    switch (curve) {
    case Curve::tube: {
        // Asymmetric: the positive half bends over earlier than the negative one.
        const float bias = 0.35f;
        // The curve's heights at x = 1 and x = -1, about 0.65 and 1.29. Subtracting tanh(bias)
        // keeps the curve through zero, and dividing by the larger height keeps it within -1..1:
        // the ends come out near 0.51 and -1.
        const float top = std::tanh(2.2f + bias) - std::tanh(bias);
        const float bottom = std::tanh(bias) - std::tanh(-2.2f + bias);
        const float v = std::tanh(2.2f * x + bias) - std::tanh(bias);
        return v / std::max(top, bottom);
    }
    case Curve::fuzz:
        // Dividing by tanh(6) puts the ends exactly on -1 and 1.
        return std::tanh(6 * x) / std::tanh(6.0f);
    case Curve::bass:
        // Reaches 1 at x = 1 with a slope of 1.5 - 1.5 = 0, so it flattens out towards both ends.
        return 1.5f * x - 0.5f * x * x * x;
    case Curve::sine:
        // Peaks near x = 0.65 and folds back to about 0.68 at x = 1.
        return std::sin(2.4f * x);
    case Curve::bitcrush:
        // Levels lie 1 / 3.5 apart: x = 0.5 gives round(1.75) / 3.5, about 0.57.
        return std::round(x * 3.5f) / 3.5f;
    case Curve::rect:
        // A V shape: -1 in the middle and 1 at both ends.
        return 2 * std::abs(x) - 1;
    }
    // Reached only by a value that matches no enumerator.
    return x;
}

struct Point {
    float x, y;
};

/// A stroke through `points`: one quad per segment, each turned the same way so that the non-zero
/// rule unites them, with square ends that also fill the joints.
Mask stroke(MaskPainter& painter, const std::vector<Point>& points, float width, Rect bounds) {
    // The bounds grow by a whole width. The corner of a square end lies about 0.71 widths from its
    // point, so strokes whose points are inside `bounds` are cleared and read back in full.
    return painter.shape(bounds.inset(-width), [&](varno::Canvas& c) {
        c.beginPath();
        const float h = width / 2;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Point a = points[i - 1];
            const Point b = points[i];
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            const float length = std::hypot(dx, dy);
            // Repeated points have no direction, and dividing by their length would spoil the
            // path.
            if (length < 1e-4f)
                continue;
            // (ux, uy) is the segment's direction with half the width as its length. It pushes
            // both ends outwards, and turned by a right angle it gives the sides. From (0, 0) to
            // (10, 0) at width 2 the corners are (-1, -1), (11, -1), (11, 1) and (-1, 1).
            const float ux = dx / length * h;
            const float uy = dy / length * h;
            const Point a0{a.x - ux, a.y - uy};
            const Point b0{b.x + ux, b.y + uy};
            c.moveTo(a0.x + uy, a0.y - ux);
            c.lineTo(b0.x + uy, b0.y - ux);
            c.lineTo(b0.x - uy, b0.y + ux);
            c.lineTo(a0.x - uy, a0.y + ux);
            c.closePath();
        }
        // One fill for all quads, so overlapping joints are not covered twice.
        c.fill();
    });
}

// Samples the curve at 65 places and maps -1..1 to the plot, with y turned over because the
// picture's y runs downwards.
std::vector<Point> curvePoints(Curve curve, Rect plot) {
    std::vector<Point> points;
    const auto at = [&](float x, float y) {
        points.push_back(
            {plot.centreX() + x * plot.width() / 2, plot.centreY() - y * plot.height() / 2});
    };
    if (curve == Curve::bitcrush) {
        // Treads and risers, so the steps stay sharp.
        float previous = transfer(curve, -1);
        at(-1, previous);
        for (int i = 1; i <= 64; ++i) {
            const float x = -1 + 2 * float(i) / 64;
            const float y = transfer(curve, x);
            // An exact comparison works here, as samples on one tread come from the same whole
            // number and the same division. A change adds two points at the same x, the old level
            // and the new, which make the riser.
            if (y != previous) {
                at(x, previous);
                at(x, y);
                previous = y;
            }
        }
        // Ends the last tread. This can repeat an earlier point, which stroke() passes over.
        at(1, previous);
        return points;
    }
    for (int i = 0; i <= 64; ++i) {
        const float x = -1 + 2 * float(i) / 64;
        at(x, transfer(curve, x));
    }
    return points;
}

// `value` is the button's index in its group and must be a valid index into curveNames. The plot
// has a fixed height of 28 design pixels, from 17 to 45 below the top of the button, whatever the
// button's own height.
void drawCurveButton(Printer& p, Rect box, int value) {
    // The name on top, where the resize grip never reaches, and the curve under it.
    const Rect plot{box.x1 + 15, box.y1 + 17, box.x2 - 15, box.y1 + 45};
    // Axes, faint, then the curve.
    p.maps.tint(
        p.painter.rect({plot.x1 - 2, plot.centreY() - 0.35f, plot.x2 + 2, plot.centreY() + 0.35f}),
        style::inlayInkSoft, 0.45f);
    p.maps.tint(
        p.painter.rect({plot.centreX() - 0.35f, plot.y1 - 2, plot.centreX() + 0.35f, plot.y2 + 2}),
        style::inlayInkSoft, 0.45f);
    // Inked after the axes so that it lies over them. The curve and its lettering are logged as
    // two masks with the same name.
    ink(p, stroke(p.painter, curvePoints(Curve(value), plot), 1.5f, plot), style::inlayInk,
        curveNames[value]);
    print(p, curveNames[value], style::buttonLegend, box.centreX(), box.y1 + 11.5f, Align::centre,
          style::inlayInk);
}

void drawCurveButtons(Printer& p) {
    // The group must not have more buttons than there are curve names, since the loop runs over
    // the buttons alone.
    const layout::ButtonGroup& group = *layout::buttonGroupOf(Element::satCurve);
    for (std::size_t i = 0; i < group.buttons.size(); ++i)
        drawCurveButton(p, Rect::of(layout::buttonInEditor(group, i)), int(i));
}

void drawLegends(Printer& p, const Legends& set) {
    const layout::ButtonGroup& group = *layout::buttonGroupOf(set.group);
    // Stops at the shorter of the two lists and leaves out buttons with an empty box or no text.
    for (std::size_t i = 0; i < group.buttons.size() && i < set.texts.size(); ++i) {
        if (group.buttons[i].empty() || set.texts[i].empty())
            continue;
        const Rect box = Rect::of(layout::buttonInEditor(group, i));
        // Half a cap height below the centre puts the middle of the capitals on the middle of the
        // button.
        print(p, set.texts[i], style::buttonLegend, box.centreX(),
              box.centreY() + style::buttonLegend.capHeight / 2, Align::centre, inkOn(set.surface));
    }
}

void drawCaption(Printer& p, const Caption& c) {
    const Rect box = designRect(c.anchor);
    // Text is placed by its baseline, so a caption underneath also has to go down by its own
    // height. With a box ending at 100, a gap of 4.5 and capitals 6 high, the baseline is 110.5.
    const float baseline =
        c.side == Side::above ? box.y1 - c.gap : box.y2 + c.gap + style::caption.capHeight;
    print(p, c.text, style::caption, box.centreX(), baseline, Align::centre, inkOn(c.surface));
}

/// Section titles on the face run into a fine engraved rule.
void drawTitle(Printer& p, const Title& t) {
    print(p, t.text, style::sectionTitle, t.x, t.baseline, t.align, inkOn(t.surface));
}

void drawTransientRule(Printer& p) {
    // The 150 and the text repeat the TRANSIENT entry in `titles` and must change with it. The
    // rule begins 5 design pixels after the word and ends at 318.
    const float start = 150 + p.painter.textWidth("TRANSIENT", style::sectionTitle) + 5;
    const Rect rule{start, 256.2f, 318, 257.0f};
    ink(p, p.painter.rect(rule), style::faceInkSoft, "rule", 0.7f);
}

// Knob scales: a short mark at each end of the travel, just outside the trail.
struct KnobScale {
    Element knob;
    float endAngle; // radians from straight up, both ways
    float from, to; // in half-sizes of the knob
    Surface surface;
};

// 135 degrees each way, which leaves a quarter turn free at the bottom; fourFifths is 144 degrees
// and leaves 72.
constexpr float threeQuarters = 3 * pi / 4;
constexpr float fourFifths = 0.8f * pi;

constexpr KnobScale knobScales[] = {
    {Element::amountKnob, threeQuarters, 1.08f, 1.22f, Surface::face},
    {Element::gainKnob, threeQuarters, 1.06f, 1.16f, Surface::face},
    {Element::speedKnob, threeQuarters, 1.1f, 1.28f, Surface::face},
    {Element::relRatioKnob, threeQuarters, 1.1f, 1.28f, Surface::face},
    {Element::detectorBassKnob, threeQuarters, 1.08f, 1.2f, Surface::inlay},
    {Element::driveKnob, threeQuarters, 1.05f, 1.12f, Surface::inlay},
    {Element::hpKnob, threeQuarters, 1.1f, 1.26f, Surface::inlay},
    {Element::lpKnob, threeQuarters, 1.1f, 1.26f, Surface::inlay},
    {Element::satSmoothKnob, fourFifths, 1.1f, 1.3f, Surface::inlay},
    {Element::moodKnob, fourFifths, 1.1f, 1.3f, Surface::inlay},
};

void drawKnobScale(Printer& p, const KnobScale& k) {
    const varno::box2i b = layout::boxOf(k.knob);
    // The knob's own centre: the middle of its first and last pixel.
    const float cx = float(b.x1 + b.x2 - 1) / 2 + 0.5f;
    const float cy = float(b.y1 + b.y2 - 1) / 2 + 0.5f;
    // Half the shorter side, so the marks keep to a circle even if the box is not square.
    const float half = float(std::min(b.width(), b.height())) / 2;
    for (const float angle : {-k.endAngle, k.endAngle}) {
        // Angles count from straight up and y runs downwards, so 0 gives (0, -1) and 135 degrees
        // gives about (0.71, 0.71), the lower right.
        const float sx = std::sin(angle);
        const float sy = -std::cos(angle);
        const std::vector<Point> line = {{cx + sx * half * k.from, cy + sy * half * k.from},
                                         {cx + sx * half * k.to, cy + sy * half * k.to}};
        // Reaches 1.4 half-sizes, past the longest mark in knobScales at 1.3. A longer mark needs
        // wider bounds, or its end is not read back.
        const Rect bounds{cx - half * 1.4f, cy - half * 1.4f, cx + half * 1.4f, cy + half * 1.4f};
        ink(p, stroke(p.painter, line, 1.1f, bounds), softInkOn(k.surface),
            layout::placementOf(k.knob).name);
    }
}

/// Eleven marks beside each fader's travel, longer at the ends and the middle.
void drawSliderScale(Printer& p, Element slider) {
    const Rect box = designRect(slider);
    // Three tenths of the fader's height, rounded to a whole pixel. The marks follow the middle of
    // the handle, so the scale is shorter than the box by one handle: a box 100 high has a handle
    // of 30 and marks 7 apart.
    const float handleHeight = std::floor(0.3f * box.height() + 0.5f);
    const float top = box.y1 + handleHeight / 2;
    const float bottom = box.y2 - handleHeight / 2;
    for (int i = 0; i <= 10; ++i) {
        const float y = top + (bottom - top) * float(i) / 10;
        const float length = (i % 5 == 0) ? 4.5f : 2.5f;
        for (const float side : {-1.0f, 1.0f}) {
            const float inner = box.centreX() + side * 12.5f;
            const float outer = inner + side * length;
            // On the left side the outer end has the smaller x, so the two are put in order to
            // keep the width positive.
            const Rect mark{std::min(inner, outer), y - 0.4f, std::max(inner, outer), y + 0.4f};
            ink(p, p.painter.rect(mark), style::faceInkSoft, layout::placementOf(slider).name);
        }
    }
}

void drawWeightingLabels(Printer& p) {
    const Rect list = designRect(Element::weightingList);
    // Rows have a whole height, and what is left over stays below the last one: a list 50 high has
    // rows of 16, with centres at 8, 24 and 40.
    const float row = std::floor(list.height() / 3);
    const std::string_view names[] = {"Flat", "Loudness", "Sybil"};
    for (int j = 0; j < 3; ++j)
        print(p, names[j], style::choiceLabel, list.x1 + 28,
              list.y1 + row * (float(j) + 0.5f) + style::choiceLabel.capHeight / 2, Align::left,
              style::inlayInk);
    print(p, "WEIGHTING", style::scaleLabel, 14, 174, Align::left, style::inlayInkSoft);
}

/// Frequencies under the weighting plot and its 0 dB line, at the places its bars stand for.
void drawWeightingScale(Printer& p) {
    const Rect plot = designRect(Element::weightingDisplay);
    const float columns = plot.width() - 2; // the display spreads 20 Hz to 20 kHz over W - 2
    const struct {
        std::string_view text;
        float decade; // log10(f / 20 Hz)
    } marks[] = {{"20", 0}, {"200", 1}, {"2k", 2}, {"20k", 3}};
    for (const auto& m : marks) {
        // Three decades span the columns, so in a plot 302 wide the mark for 200 Hz is at 300 * 1
        // / 3 + 0.5 = 100.5 from the left edge.
        const float x = plot.x1 + std::clamp(columns * m.decade / 3, 2.0f, columns) + 0.5f;
        const Align align = m.decade == 0   ? Align::left
                            : m.decade == 3 ? Align::right
                                            : Align::centre;
        // The outer labels are aligned inwards, so they do not stick out past the ends of the
        // plot; the first starts at the plot's edge instead of at x.
        print(p, m.text, style::scaleLabel, m.decade == 0 ? plot.x1 : x, plot.y2 + 9, align,
              style::inlayInkSoft);
        // Only the two inner marks get a grid line, as the outer ones coincide with the plot's
        // sides.
        if (m.decade > 0 && m.decade < 3)
            p.maps.tint(p.painter.rect({x - 0.3f, plot.y1 + 1, x + 0.3f, plot.y2 - 1}),
                        style::inlayInkSoft, 0.18f);
    }
    const float mid = plot.y1 + std::floor(plot.height() / 2);
    p.maps.tint(p.painter.rect({plot.x1 + 1, mid - 0.3f, plot.x2 - 1, mid + 0.3f}),
                style::inlayInkSoft, 0.22f);
    print(p, "0 dB", style::scaleLabel, plot.x2 + 5, mid + style::scaleLabel.capHeight / 2,
          Align::left, style::inlayInkSoft);
}

/// A faint graticule in the waveform windows: the centre line and quarter marks.
void drawStripGraticule(Printer& p, Element strip) {
    const Rect box = designRect(strip);
    p.maps.tint(
        p.painter.rect({box.x1 + 2, box.centreY() - 0.3f, box.x2 - 2, box.centreY() + 0.3f}),
        style::inlayInkSoft, 0.16f);
    // Three upright lines, at 50, 100 and 150 in a window 200 wide.
    for (int i = 1; i < 4; ++i) {
        const float x = box.x1 + box.width() * float(i) / 4;
        p.maps.tint(p.painter.rect({x - 0.3f, box.y1 + 2, x + 0.3f, box.y2 - 2}),
                    style::inlayInkSoft, 0.1f);
    }
}

/// What the gain display's two lines are, under its lower right corner, in the display's colours.
void drawDisplayLegend(Printer& p) {
    const Rect display = designRect(Element::gainDisplay);
    const float baseline = display.y2 + 13.5f;
    // Runs from right to left: each entry puts its text against x, then a short line sample before
    // it. From 500 with a text 20 wide, the sample spans 468 to 477 and the next text ends at 462.
    float x = display.x2;
    const struct {
        std::string_view text;
        Rgb line;
    } entries[] = {{"GAIN", style::accent}, {"LEVEL", {80, 80, 80}}};
    for (const auto& e : entries) {
        print(p, e.text, style::scaleLabel, x, baseline, Align::right, style::faceInkSoft);
        x -= p.painter.textWidth(e.text, style::scaleLabel) + 3;
        ink(p, p.painter.rect({x - 9, baseline - 2.3f, x, baseline - 1.3f}), e.line, e.text);
        x -= 15;
    }
}

void drawProductName(Printer& p) {
    print(p, "Velmora", style::productName, 90, 40, Align::left, style::faceInk);
    // Used to end the tagline below in step with the name's right edge, whatever the font.
    const float width = p.painter.textWidth("Velmora", style::productName);
    ink(p, p.painter.rect({90.5f, 45.5f, 90.5f + 14, 47}), style::accent, "accent bar");
    print(p, "TRANSIENT DESIGNER", style::tagline, 90.5f + width, 54.5f, Align::right,
          style::faceInkSoft);
}

void drawSwitchLegend(Printer& p) {
    const Rect sw = designRect(Element::saturationSwitch);
    print(p, "ON", style::scaleLabel, sw.x2 + 5, sw.y1 + 6.5f, Align::left, style::inlayInkSoft);
    print(p, "OFF", style::scaleLabel, sw.x2 + 5, sw.y2 - 2, Align::left, style::inlayInkSoft);
}

} // namespace

// Appends to `log` without clearing it. The functions run one after another on the same maps, so
// where masks overlap the later tint goes over the earlier.
void drawPrint(PanelMaps& maps, MaskPainter& painter, std::vector<Inked>& log) {
    Printer p{maps, painter, log};
    drawProductName(p);
    for (const Title& t : titles)
        drawTitle(p, t);
    drawTransientRule(p);
    for (const Caption& c : captions)
        drawCaption(p, c);
    for (const Legends& set : legends)
        drawLegends(p, set);
    drawCurveButtons(p);
    for (const KnobScale& k : knobScales)
        drawKnobScale(p, k);
    drawSliderScale(p, Element::dryMixSlider);
    drawSliderScale(p, Element::outputSlider);
    drawWeightingLabels(p);
    drawWeightingScale(p);
    drawStripGraticule(p, Element::inputStrip);
    drawStripGraticule(p, Element::outputStrip);
    drawDisplayLegend(p);
    drawSwitchLegend(p);
    // Stands beside its buttons rather than above or below them, so it cannot be an entry in
    // `captions`.
    print(p, "OS", style::caption, 517,
          designRect(Element::oversampling).centreY() + style::caption.capHeight / 2, Align::right,
          style::faceInk);
}

} // namespace artwork
