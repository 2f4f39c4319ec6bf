/*
 * Turns the widgets' layout into a list of named tests in design pixels, then runs each printed
 * mask against each test. Masks are in map pixels, so a pixel's centre is divided by the map scale
 * before a test sees it. An overlap gives a printed line, and those that count as collisions are
 * summed for the caller.
 */
#include "editor/layout.h"
#include "panel.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

// Where print must not go: what the widgets draw over, or what would hide it or be hidden by it.

namespace artwork {

namespace layout = velmora::layout;
using layout::Element;

namespace {

/// The smallest scale of the editor, at which the grip covers the most of the design.
constexpr float smallestScale = 0.75f;

struct Zone {
    std::string name;
    std::function<bool(float x, float y)> contains; // design pixels
    bool hides; // only a note: a hint covers the print while it shows
};

// Half-open like the pixel loops: the left and top edges belong to the box, the right and bottom
// ones do not. The margin widens all four sides.
bool inBox(varno::box2i b, float x, float y, float margin = 0) {
    return x >= float(b.x1) - margin && x < float(b.x2) + margin && y >= float(b.y1) - margin &&
           y < float(b.y2) + margin;
}

std::vector<Zone> zones() {
    std::vector<Zone> list;
    const Element knobs[] = {Element::amountKnob, Element::detectorBassKnob, Element::gainKnob,
                             Element::speedKnob,  Element::relRatioKnob,     Element::driveKnob,
                             Element::hpKnob,     Element::lpKnob,           Element::satSmoothKnob,
                             Element::moodKnob};
    for (const Element k : knobs) {
        const varno::box2i b = layout::boxOf(k);
        const float cx = float(b.x1 + b.x2) / 2;
        const float cy = float(b.y1 + b.y2) / 2;
        // Half the shorter side plus half a pixel of slack: a 40 x 48 box gives a radius of 20.5
        // about its centre.
        const float r = float(std::min(b.width(), b.height())) / 2 + 0.5f;
        list.push_back({std::string(layout::placementOf(k).name) + "'s trail",
                        [=](float x, float y) { return std::hypot(x - cx, y - cy) < r; }, false});
    }
    list.push_back({"the console toggle",
                    [](float x, float y) { return inBox(layout::consoleToggle, x, y, 1); }, false});
    // The grip's share of the design grows as the editor shrinks: a side of 12 would cover 12 /
    // 0.75 = 16 design pixels.
    const float grip = float(layout::resizeGripSide) / smallestScale;
    list.push_back({"the resize grip",
                    [=](float x, float y) {
                        return x >= layout::designWidth - grip && y >= layout::designHeight - grip;
                    },
                    false});
    for (const Element d : {Element::inputStrip, Element::outputStrip, Element::gainDisplay,
                            Element::weightingDisplay})
        list.push_back({std::string(layout::placementOf(d).name),
                        [b = layout::boxOf(d)](float x, float y) { return inBox(b, x, y); },
                        false});
    for (const Element s : {Element::dryMixSlider, Element::outputSlider}) {
        const varno::box2i b = layout::boxOf(s);
        // A slider 30 wide gives 6.5 to each side of the centre line, so print beside the handle's
        // path passes.
        const float half = 0.2f * float(b.width()) + 0.5f; // the handle is 0.4 of the width
        const float cx = float(b.x1 + b.x2) / 2;
        list.push_back({std::string(layout::placementOf(s).name) + "'s handle",
                        [=](float x, float y) {
                            return std::abs(x - cx) < half && y >= float(b.y1) && y < float(b.y2);
                        },
                        false});
    }
    // Hints are walked by enum value, last one included, and index the placements directly, so
    // they must stay one unbroken run in the same order as that table.
    for (int h = int(layout::firstHint); h <= int(layout::lastHint); ++h)
        list.push_back(
            {std::string(layout::placements[h].name),
             [b = layout::placements[h].box](float x, float y) { return inBox(b, x, y); }, true});
    return list;
}

} // namespace

int reportCollisions(const std::vector<Inked>& log) {
    const std::vector<Zone> keepOut = zones();
    int collisions = 0;
    for (const Inked& inked : log)
        for (const Zone& zone : keepOut) {
            bool hit = false;
            const Mask& m = inked.mask;
            // Both loops end at the first hit, so a pair of print and zone is reported once
            // however far they overlap. Coverage of 0.1 or less, the faint rim of a smoothed edge,
            // does not count. At two map pixels to a design pixel, column 101 is tested at 101.5 /
            // 2 = 50.75.
            for (int y = m.box.y1; y < m.box.y2 && !hit; ++y)
                for (int x = m.box.x1; x < m.box.x2 && !hit; ++x)
                    hit = m.at(x, y) > 0.1f &&
                          zone.contains((float(x) + 0.5f) / mapScale, (float(y) + 0.5f) / mapScale);
            if (!hit)
                continue;
            std::printf("%s: \"%s\" lies under %s\n", zone.hides ? "note" : "collision",
                        inked.name.c_str(), zone.name.c_str());
            collisions += zone.hides ? 0 : 1;
        }
    return collisions;
}

} // namespace artwork
