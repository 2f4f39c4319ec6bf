#include "panel.h"

#include "editor/layout.h"
#include "logo.h"
#include "panel_style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>

namespace artwork {

namespace layout = velmora::layout;
using layout::Element;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

float profileAt(Profile profile, float t) {
    switch (profile) {
    case Profile::linear:
        return t;
    case Profile::rounded:
        return std::sin(t * pi / 2);
    case Profile::soft:
        return t * t * (3 - 2 * t);
    }
    return t;
}

Mask unite(Mask a, const Mask& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const box2i box{std::min(a.box.x1, b.box.x1), std::min(a.box.y1, b.box.y1),
                    std::max(a.box.x2, b.box.x2), std::max(a.box.y2, b.box.y2)};
    Mask u{box, std::vector<float>(std::size_t(box.width()) * std::size_t(box.height()), 0.0f)};
    for (const Mask* m : std::initializer_list<const Mask*>{&a, &b})
        for (int y = m->box.y1; y < m->box.y2; ++y)
            for (int x = m->box.x1; x < m->box.x2; ++x) {
                float& c = u.coverage[std::size_t((y - box.y1) * box.width() + (x - box.x1))];
                c = std::max(c, m->at(x, y));
            }
    return u;
}

Rect designRect(Element e) {
    return Rect::of(layout::boxOf(e));
}

// The two dark inlays. The saturation inlay steps up at its lower right, where the oversampling
// buttons sit on the face.
constexpr Rect detectorInlay[] = {{6, 150, 143, 482}};
constexpr Rect saturationInlay[] = {{326, 264, 620, 466}, {326, 264, 490, 482}};
constexpr float inlayRadius = 5;
constexpr float inlayWall = 2.5f;

struct Window {
    Element element;
    float bezel; // design pixels of frame around the element's box
    float glassDepth;
    Finish glass;
};

constexpr Window windows[] = {
    {Element::inputStrip, 3, style::stripGlass, style::stripGlassFinish},
    {Element::outputStrip, 3, style::stripGlass, style::stripGlassFinish},
    {Element::gainDisplay, 3.5f, style::displayGlass, style::displayGlassFinish},
    {Element::weightingDisplay, 2.5f, style::curveGlass, style::curveGlassFinish},
};

struct CapStyle {
    Element group;
    int selectedOffset; // the depth its widget adds to the selected button
    style::ButtonHeights heights;
    Finish finish;
    float radius;
    float bevel;
};

constexpr CapStyle capStyles[] = {
    {Element::gainClip, -10000, style::faceButton, style::smokeCap, 2.5f, 1.6f},
    {Element::gainMul, -10000, style::faceButton, style::smokeCap, 2.5f, 1.6f},
    {Element::oversampling, -8000, style::faceButton, style::smokeCap, 2.5f, 1.5f},
    {Element::satCurve, -10000, style::curveButton, style::darkCap, 4, 2.2f},
    {Element::hpPre, -40000, style::latchButton, style::darkCap, 2.5f, 1.8f},
    {Element::lpPre, -40000, style::latchButton, style::darkCap, 2.5f, 1.8f},
};

// Where each control's plate must lie: the face under the dark-trailed ones, an inlay under the
// white-glowing ones, so that their hints rise out of it.
struct PlateRange {
    std::string_view what;
    float low, high;
};
constexpr PlateRange warmPlate{"the warm plate", 35500, 42000};
constexpr PlateRange darkPanel{"a dark panel", 6500, 12000};

struct Seat {
    Element element;
    const PlateRange* plate;
};

constexpr Seat seats[] = {
    {Element::gainKnob, &warmPlate},         {Element::speedKnob, &warmPlate},
    {Element::relRatioKnob, &warmPlate},     {Element::amountKnob, &warmPlate},
    {Element::dryMixSlider, &warmPlate},     {Element::outputSlider, &warmPlate},
    {Element::detectorBassKnob, &darkPanel}, {Element::driveKnob, &darkPanel},
    {Element::hpKnob, &darkPanel},           {Element::lpKnob, &darkPanel},
    {Element::satSmoothKnob, &darkPanel},    {Element::moodKnob, &darkPanel},
};

void drawFace(PanelMaps& maps, MaskPainter& painter) {
    const Rect whole{0, 0, float(layout::designWidth), float(layout::designHeight)};
    const Mask all = painter.rect(whole);
    maps.paint(all, style::faceEdge);
    maps.level(all, style::unitEdge);
    maps.paint(painter.roundedRect(whole.inset(1.5f), 3), style::faceFinish);
    const Rect parts[] = {whole};
    sculpt(maps, painter, parts, 4, style::face - style::unitEdge, 3, Profile::rounded);
}

void drawInlay(PanelMaps& maps, MaskPainter& painter, std::span<const Rect> parts) {
    sculpt(maps, painter, parts, inlayRadius, style::inlayFloor - style::face, inlayWall,
           Profile::linear);
    maps.paint(outlineMask(painter, parts, inlayRadius), style::inlayFinish);
}

void drawWindow(PanelMaps& maps, MaskPainter& painter, const Window& window, float surround) {
    const Rect glass = designRect(window.element);
    const Rect frame[] = {glass.inset(-window.bezel)};
    const float frameDepth = window.glassDepth + 5000;
    sculpt(maps, painter, frame, window.bezel + 1, frameDepth - surround, 1.2f, Profile::soft);
    maps.paint(outlineMask(painter, frame, window.bezel + 1), style::bezelFinish);
    const Rect pane[] = {glass};
    sculpt(maps, painter, pane, 1, window.glassDepth - frameDepth, 0.8f, Profile::linear);
    maps.paint(painter.roundedRect(glass, 1), window.glass);
}

/// The bank that a group's buttons stand in reaches this far beyond the group's box, so that at
/// every scale the resampled edge pixels of a button box still stand on it.
constexpr float bankMargin = 2.5f;

void drawCaps(PanelMaps& maps, MaskPainter& painter, const CapStyle& cap, float surround) {
    if (cap.heights.foot > surround) {
        const Rect bank[] = {designRect(cap.group).inset(-bankMargin)};
        sculpt(maps, painter, bank, cap.radius, cap.heights.foot - surround, 1.2f,
               Profile::rounded);
        maps.paint(outlineMask(painter, bank, cap.radius), style::bezelFinish);
    }
    const layout::ButtonGroup& group = *layout::buttonGroupOf(cap.group);
    for (std::size_t i = 0; i < group.buttons.size(); ++i) {
        if (group.buttons[i].empty())
            continue;
        const Rect face[] = {Rect::of(layout::buttonInEditor(group, i)).inset(0.5f)};
        sculpt(maps, painter, face, cap.radius, cap.heights.top - cap.heights.foot, cap.bevel,
               Profile::rounded);
        maps.paint(outlineMask(painter, face, cap.radius), cap.finish);
    }
}

/// A raised frame round the rocker, which sinks its own box into a pit.
void drawSwitchRim(PanelMaps& maps, MaskPainter& painter) {
    const Rect rim[] = {designRect(Element::saturationSwitch).inset(-2.5f)};
    sculpt(maps, painter, rim, 3, 8000, 1.4f, Profile::rounded);
    maps.paint(outlineMask(painter, rim, 3), style::bezelFinish);
}

/// A dark pocket under the console toggle, which is drawn on top of the lit picture.
void drawTogglePocket(PanelMaps& maps, MaskPainter& painter) {
    const Rect pocket[] = {Rect::of(layout::consoleToggle).inset(-1.5f)};
    sculpt(maps, painter, pocket, 3.5f, -5000, 1.2f, Profile::linear);
    maps.paint(outlineMask(painter, pocket, 3.5f), style::togglePocket);
}

/// The logo sits on an enamel badge of its roundel's size, so that it reads as a part of the unit.
void drawLogoBadge(PanelMaps& maps, MaskPainter& painter) {
    const Rect box = designRect(Element::logo);
    const float sx = box.width() / float(logoWidth);
    const float sy = box.height() / float(logoHeight);
    const float cx = box.x1 + logoDisc.cx * sx;
    const float cy = box.y1 + logoDisc.cy * sy;
    const float r = logoDisc.radius * sx;
    const Rect badge[] = {{cx - r, cy - r, cx + r, cy + r}};
    sculpt(maps, painter, badge, r, 4000, 1.6f, Profile::rounded);
    maps.paint(painter.circle(cx, cy, r - 0.3f), style::badgeFinish);
}

/// Cooling slots in the upper right of the face, as on the unit's metal.
struct Vents {
    float x, y, pitch, width, height;
    int count;
};
constexpr Vents vents{490, 17, 7, 2.4f, 26, 17};

void drawVents(PanelMaps& maps, MaskPainter& painter) {
    for (int i = 0; i < vents.count; ++i) {
        const float x = vents.x + vents.pitch * float(i);
        const Rect slot[] = {{x, vents.y, x + vents.width, vents.y + vents.height}};
        sculpt(maps, painter, slot, vents.width / 2, -7000, 0.9f, Profile::linear);
        maps.paint(outlineMask(painter, slot, vents.width / 2, 0.5f), style::ventShadow);
    }
}

/// A small integer hash, for grain that is the same at every run.
float hashNoise(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f;
}

/// A fine powder-coat grain on every surface: a little in the colour, more in the roughness, and
/// a faint relief that the light picks up. Glass stays smooth.
void addGrain(PanelMaps& maps) {
    for (int y = 0; y < maps.height(); ++y)
        for (int x = 0; x < maps.width(); ++x) {
            const Material& m = maps.material(x, y);
            if (m.roughness < 80)
                continue;
            const auto ux = std::uint32_t(x);
            const auto uy = std::uint32_t(y);
            const float fine = hashNoise(ux, uy, 1);
            const float coarse = (hashNoise(ux / 2, uy / 2, 2) + hashNoise(ux / 3, uy / 3, 3)) / 2;
            Rgb& c = maps.colour(x, y);
            const float shade = 2.2f * fine + 1.6f * coarse;
            c = {c.r + shade, c.g + shade, c.b + shade};
            maps.depth(x, y) += 110 * coarse + 60 * fine;
        }
}

/// From the design's units to the maps' pixels.
box2i devicePixels(box2i b) {
    return box2i{b.x1 * mapScale, b.y1 * mapScale, b.x2 * mapScale, b.y2 * mapScale};
}

float lowestDepthIn(const PanelMaps& maps, box2i box) {
    float lowest = 65535;
    for (int y = box.y1; y < box.y2; ++y)
        for (int x = box.x1; x < box.x2; ++x)
            lowest = std::min(lowest, maps.depthAt(x, y));
    return lowest;
}

struct DepthRange {
    float low = 65535;
    float high = 0;
};

/// Over the pixels of `ring` that lie outside `hole`.
DepthRange depthRangeOf(const PanelMaps& maps, box2i ring, box2i hole) {
    DepthRange range;
    for (int y = ring.y1; y < ring.y2; ++y)
        for (int x = ring.x1; x < ring.x2; ++x)
            if (!hole.contains(x, y)) {
                range.low = std::min(range.low, maps.depthAt(x, y));
                range.high = std::max(range.high, maps.depthAt(x, y));
            }
    return range;
}

/// A selected button sinks by its group's offset, which must take none of its pixels below 0.
int reportButtonFaults(const PanelMaps& maps) {
    int faults = 0;
    for (const CapStyle& cap : capStyles) {
        const layout::ButtonGroup& group = *layout::buttonGroupOf(cap.group);
        for (std::size_t i = 0; i < group.buttons.size(); ++i) {
            if (group.buttons[i].empty())
                continue;
            // With a margin: at other scales the box's edge pixels take some of what is next to it.
            const box2i inner = devicePixels(layout::buttonInEditor(group, i));
            const box2i box{inner.x1 - mapScale, inner.y1 - mapScale, inner.x2 + mapScale,
                            inner.y2 + mapScale};
            const float lowest = lowestDepthIn(maps, box);
            if (lowest + float(cap.selectedOffset) < 0) {
                std::printf(
                    "fault: button %zu of the %s stands at %.0f, not above its selection depth\n",
                    i, std::string(layout::placementOf(cap.group).name).c_str(), lowest);
                ++faults;
            }
        }
    }
    return faults;
}

/// The plate right round each control: the ring just outside its box.
int reportPlateFaults(const PanelMaps& maps) {
    int faults = 0;
    for (const Seat& seat : seats) {
        const box2i b = devicePixels(layout::boxOf(seat.element));
        // The unit's own rounded edge, which the Output fader's box reaches, is no plate.
        const int edge = 3 * mapScale;
        const box2i around = box2i{b.x1 - 2, b.y1 - 2, b.x2 + 2, b.y2 + 2}.intersection(
            {edge, edge, maps.width() - edge, maps.height() - edge});
        const DepthRange plate = depthRangeOf(maps, around, b);
        if (plate.low < seat.plate->low || plate.high > seat.plate->high) {
            std::printf("fault: the %s stands on %.0f..%.0f, not on %s\n",
                        std::string(layout::placementOf(seat.element).name).c_str(), plate.low,
                        plate.high, std::string(seat.plate->what).c_str());
            ++faults;
        }
    }
    return faults;
}

} // namespace

int reportDepthFaults(const PanelMaps& maps) {
    const int buttonFaults = reportButtonFaults(maps);
    return buttonFaults + reportPlateFaults(maps);
}

Mask outlineMask(MaskPainter& painter, std::span<const Rect> parts, float radius, float inset) {
    Mask mask;
    for (const Rect& part : parts)
        mask = unite(std::move(mask),
                     painter.roundedRect(part.inset(inset), std::max(0.0f, radius - inset)));
    return mask;
}

void sculpt(PanelMaps& maps, MaskPainter& painter, std::span<const Rect> parts, float radius,
            float height, float bevel, Profile profile) {
    const int steps = std::max(1, static_cast<int>(std::ceil(bevel * mapScale * 2)));
    float reached = 0;
    for (int k = 0; k < steps; ++k) {
        const float next = profileAt(profile, float(k + 1) / float(steps));
        const Mask ring = outlineMask(painter, parts, radius, bevel * float(k) / float(steps));
        maps.raise(ring, height * (next - reached));
        reached = next;
    }
}

void drawRelief(PanelMaps& maps, MaskPainter& painter) {
    drawFace(maps, painter);
    drawInlay(maps, painter, detectorInlay);
    drawInlay(maps, painter, saturationInlay);
    for (const Window& window : windows)
        drawWindow(maps, painter, window,
                   window.element == Element::weightingDisplay ? style::inlayFloor : style::face);
    for (const CapStyle& cap : capStyles)
        drawCaps(maps, painter, cap,
                 cap.heights.foot == style::face ? style::face : style::inlayFloor);
    drawSwitchRim(maps, painter);
    drawTogglePocket(maps, painter);
    drawVents(maps, painter);
    drawLogoBadge(maps, painter);
    addGrain(maps);
}

} // namespace artwork
