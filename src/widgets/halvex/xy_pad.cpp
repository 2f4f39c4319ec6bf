/*
 * Draws a pad whose dot stands for two float parameters and lets the pointer set both at once. A
 * click opens an edit on both and sets them, drags move them further, and `onStopDrag` closes both
 * edits; axis locks chosen by the click hold until the next click. `valuesAt` turns a pointer
 * position into values and `onDrawRaw` applies the opposite mapping to place the dot, so the two
 * must change together. The last pointer position, stored by moves and drags, places a fainter
 * ghost dot while the pad is hovered.
 */
#include "widgets/halvex/xy_pad.h"

#include "graphics/pixel_blend.h"
#include "graphics/primitives.h"
#include "gui/ui_context.h"

#include <algorithm>
#include <cmath>

namespace halvex {

using namespace varno;

namespace {

constexpr float glowReach = 5;       // dot radii
constexpr float glowStrength = 0.2f; // of the dot's opacity
constexpr float ghostStrength = 0.5f;
constexpr float veilOn = 0.005f;
constexpr float veilOffHovered = 0.02f;
constexpr RGBA veilColor = {255, 255, 255, 255};

/// a = trunc(f + 0.5), held to a byte.
std::uint32_t alphaOf(float f) noexcept {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): negative values end at 0
    return std::uint32_t(std::clamp(int(f + 0.5f), 0, 255));
}

} // namespace

UIXYController::UIXYController(UIContext& context, FloatParameter& paramX, FloatParameter& paramY,
                               BoolParameter* sectionSwitch)
    : UIElement(context, flagRaw), x(&paramX), y(&paramY), section(sectionSwitch),
      dragEditX(paramX), dragEditY(paramY), bindingY(*this, paramY), bindingX(*this, paramX) {
    if (section)
        sectionBinding.emplace(*this, *section);
}

bool UIXYController::isDragged() const noexcept {
    return context().dragged == this;
}

bool UIXYController::isHovered() const noexcept {
    return context().hovered == this;
}

// Without a section switch the pad counts as on.
bool UIXYController::sectionOn() const noexcept {
    return !section || section->value();
}

bool UIXYController::containsPoint(int px, int py, float) const noexcept {
    return px >= 0 && px <= position().width() && py >= 0 && py <= position().height();
}

// Maps the area inside the margin to 0..1, with y flipped because rows grow downwards. With a
// width and height of 101 and a margin of 10 the travel is 80, so (30, 30) gives x = 0.25 and y =
// 0.75; points in the margin are held to the nearest end. An axis with no travel stays empty, and
// callers then leave its parameter alone.
UIXYController::Target UIXYController::valuesAt(int mx, int my) const noexcept {
    const float g = padMargin;
    const float travelX = float(position().width()) - 1 - 2 * g;
    const float travelY = float(position().height()) - 1 - 2 * g;
    Target t;
    if (travelX != 0)
        t.x = std::clamp(double((float(mx) - g) / travelX), 0.0, 1.0);
    if (travelY != 0)
        t.y = std::clamp(double(1 - (float(my) - g) / travelY), 0.0, 1.0);
    return t;
}

Click UIXYController::onMouseClick(int mx, int my, MouseButton button, bool, MouseState state) {
    // The switch gets a short edit of its own, closed at the end of this block; the same click
    // then goes on to set the values.
    if (section && !section->value()) {
        const ScopedEdit turnOn(*section);
        section->setPlainFromGUI(true);
    }
    lockX = false;
    lockY = false;
    // A right click locks x, or y with Ctrl; the locked parameter keeps its value. Other buttons
    // leave both axes free.
    if (axisLockEnabled && button == MouseButton::right)
        (state.ctrlPressed ? lockY : lockX) = true;
    Target t;
    if (state.altPressed)
        t = {x->getNormalizedDefault(), y->getNormalizedDefault()};
    else
        t = valuesAt(mx, my);
    // Both edits open before a value is set, even for a locked axis, which matches `onStopDrag`
    // ending both.
    dragEditX.begin();
    dragEditY.begin();
    if (!lockY && t.y)
        y->setFromGUINormalized(*t.y);
    if (!lockX && t.x)
        x->setFromGUINormalized(*t.x);
    return Click::startDrag;
}

void UIXYController::onBeginDrag() {
    // Opened by the click already, unless that click ended an earlier drag of this very pad.
    dragEditX.begin();
    dragEditY.begin();
    setDirtyWhole();
}

void UIXYController::onMouseDrag(int mx, int my, int dx, int dy, MouseState state) {
    lastMouseX = mx;
    lastMouseY = my;
    // Keeps the defaults set by an Alt+click from being overwritten as the pointer moves on.
    if (state.altPressed)
        return;
    std::optional<double> targetX;
    if (state.shiftPressed) {
        // Fine and relative; across moves twice as fast as up, for the size.
        const int w = position().width();
        const int h = position().height();
        if (w == 0 || h == 0)
            return;
        // Steps from the current value, so pressing Shift causes no jump, while releasing it sends
        // the dot back to the pointer. On a pad 200 wide and 100 high, 10 pixels right adds 0.2 *
        // 10 / 200 = 0.01 to x, and 10 pixels up adds 0.1 * 10 / 100 = 0.01 to y.
        if (!lockY)
            y->setFromGUINormalized(std::clamp(y->getNormalized() - 0.1 * dy / h, 0.0, 1.0));
        targetX = std::clamp(x->getNormalized() + 0.2 * dx / w, 0.0, 1.0);
    } else {
        const Target t = valuesAt(mx, my);
        if (!lockY && t.y)
            y->setFromGUINormalized(*t.y);
        targetX = t.x;
    }
    if (!lockX && targetX)
        x->setFromGUINormalized(*targetX);
}

void UIXYController::onStopDrag() {
    dragEditX.end();
    dragEditY.end();
    setDirtyWhole();
}

void UIXYController::onMouseMove(int mx, int my, int, int, MouseState) {
    lastMouseX = mx;
    lastMouseY = my;
    // The ghost dot follows the pointer, so a move needs a redraw even though no value changes.
    setDirtyWhole();
}

void UIXYController::onMouseEnter() {
    // Hover is announced on the x parameter alone; `onMouseExit` must end it on the same one.
    x->beginParamHover();
}

void UIXYController::onMouseExit() {
    x->endParamHover();
    setDirtyWhole();
}

// Takes the centre in the coordinates of `image`. Opacity is full inside the radius and fades over
// one more pixel, in squared distance, to smooth the edge: with radius 4 and opacity 1, a pixel
// 4.5 away gets 1 - (20.25 - 16) / (25 - 16), about 0.53, or alpha 135. The glow is blended first,
// so the disc lies over it.
void UIXYController::drawDot(ImageRef<RGBA> image, float px, float py, float glowFactor,
                             float discOpacity) const noexcept {
    const float r = dotRadius;
    const float reach = glowReach * r;
    const float reach2 = reach * reach;
    const float r2 = r * r;
    const float rim2 = (r + 1) * (r + 1);
    const bool glow = hasGlow && glowFactor > 0;
    // The rim sets the extent when there is no glow, or when the radius is so small that five
    // radii fall short of it.
    const float extent = std::max(glow ? reach : 0.0f, r + 1);
    const int x1 = std::max(0, int(std::floor(px - extent)));
    // Clipped to the crop, so a dot wholly outside this dirty rectangle leaves an empty loop.
    const int x2 = std::min(image.width, int(std::ceil(px + extent)) + 1);
    const int y1 = std::max(0, int(std::floor(py - extent)));
    const int y2 = std::min(image.height, int(std::ceil(py + extent)) + 1);
    for (int j = y1; j < y2; ++j) {
        RGBA* row = image.scanline(j);
        for (int i = x1; i < x2; ++i) {
            const float dx = float(i) - px;
            const float dy = float(j) - py;
            const float d2 = dx * dx + dy * dy;
            if (glow && d2 < reach2)
                PixelBlend<RGBA>::blend(row[i], dotColor,
                                        alphaOf((1 - d2 / reach2) * 255 * glowFactor));
            if (d2 < r2)
                PixelBlend<RGBA>::blend(row[i], dotColor, alphaOf(discOpacity * 255));
            else if (d2 < rim2)
                PixelBlend<RGBA>::blend(row[i], dotColor,
                                        alphaOf((1 - (d2 - r2) / (rim2 - r2)) * 255 * discOpacity));
        }
    }
}

void UIXYController::onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) {
    const float W = float(position().width());
    const float H = float(position().height());
    const float g = padMargin;
    const float o = dotOpacity;
    // Inverse of `valuesAt`: with a width of 101 and a margin of 10, the value 0.25 lands on 30.
    const auto dotX = [&](double v) {
        return std::clamp(g + (W - 1 - 2 * g) * float(v), g, W - 1 - g);
    };
    const auto dotY = [&](double v) {
        return std::clamp(g + (1 - float(v)) * (H - 1 - 2 * g), g, H - 1 - g);
    };
    const float px = dotX(x->getNormalized());
    const float py = dotY(y->getNormalized());
    const bool dragged = isDragged();
    const bool on = sectionOn();
    // No ghost during a drag, when the dot itself follows the pointer.
    const bool ghost = isHovered() && !dragged && containsPoint(lastMouseX, lastMouseY, 30);
    const Target pointed = valuesAt(lastMouseX, lastMouseY);

    for (const box2i& rect : dirtyRects) {
        const ImageRef<RGBA> image = rawMap.crop(rect);
        const auto ox = float(rect.x1);
        const auto oy = float(rect.y1);
        if (axisLockEnabled && dragged) {
            // Thickness and inset are both fractions of the height, so the two guides match on a
            // pad that is not square. A locked x draws the upright line along which the dot can
            // still move.
            const float half = guideWidth * H / 2;
            const float inset = guideInset * H;
            if (lockX)
                aaFillRectFloat(image, px - half - ox, inset - oy, px + half - ox, H - inset - oy,
                                guideColor, guideOpacity);
            if (lockY)
                aaFillRectFloat(image, inset - ox, py - half - oy, W - inset - ox, py + half - oy,
                                guideColor, guideOpacity);
        }
        // Drawn after the guides to lie on top of them. A glow factor of 0 turns the glow off
        // while the section is off.
        drawDot(image, px - ox, py - oy, on ? o * glowStrength : 0, o);
        if (ghost && pointed.x && pointed.y)
            drawDot(image, dotX(*pointed.x) - ox, dotY(*pointed.y) - oy,
                    o * glowStrength * ghostStrength, o * ghostStrength);
        // The veil goes last, over the whole pad; with the section off it appears only while
        // hovered.
        if (on || isHovered())
            aaFillRectFloat(image, -ox, -oy, W - ox, H - oy, veilColor,
                            on ? veilOn : veilOffHovered);
    }
}

} // namespace halvex
