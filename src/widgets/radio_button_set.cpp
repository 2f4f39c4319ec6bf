#include "widgets/radio_button_set.h"

#include "graphics/float_to_int.h"
#include "gui/ui_context.h"
#include "widgets/easing.h"
#include "widgets/edit_gesture.h"
#include "widgets/pbr_paint.h"

#include <algorithm>

namespace varno {

namespace {

constexpr float selectSpeed = 15; // of the dots' light, per second
constexpr std::uint8_t rowGlow = 30;
constexpr float discCentreX = 0.85f;   // of half a row height, from the left edge
constexpr float dotRatio = 0.7f;       // of the disc radius
constexpr float dotLift = 1;           // pixels that the dot sits above the disc's centre
constexpr std::uint8_t dotDark = 20;   // emissive of an unselected dot
constexpr std::uint8_t dotLight = 225; // added at full light
constexpr std::uint16_t bumpDepth = 40000;
constexpr float bumpWeight = 0.5f; // at the centre: the disc goes half-way to `bumpDepth`
constexpr RGBA discMaterial = {0, 40, 40, 255};

} // namespace

UIRadioButtonSet::UIRadioButtonSet(UIContext& context, IntegerParameter& param)
    : UIElement(context, flagPBR | flagAnimated), rows(param.max() - param.min() + 1),
      binding(*this, param) {
    selectAnimation.resize(std::size_t(rows));
    std::fill(selectAnimation.begin(), selectAnimation.end(), 0.0f);
}

IntegerParameter& UIRadioButtonSet::integer() const noexcept {
    return *binding.param().as<IntegerParameter>();
}

int UIRadioButtonSet::selectedRow() const noexcept {
    return integer().value() - integer().min();
}

int UIRadioButtonSet::getHeightByItem() const noexcept {
    return position().height() / rows;
}

void UIRadioButtonSet::onMouseMove(int, int y, int, int, MouseState) {
    mouseY = y;
    setDirtyWhole();
}

void UIRadioButtonSet::onMouseExit() {
    // The glow goes with the hover; the row is kept for the next move.
    setDirtyWhole();
}

Click UIRadioButtonSet::onMouseClick(int, int y, MouseButton, bool, MouseState) {
    const int h = getHeightByItem();
    if (h == 0 || y < 0 || y >= h * rows)
        return Click::unhandled; // below the last full row
    IntegerParameter& p = integer();
    const ScopedEdit edit(p);
    p.setPlainFromGUI(std::min(p.min() + y / h, p.max()));
    return Click::startDrag;
}

bool UIRadioButtonSet::onMouseWheel(int, int, int, int wheelDeltaY, MouseState) {
    IntegerParameter& p = integer();
    const int step = wheelDeltaY > 0 ? -1 : wheelDeltaY < 0 ? 1 : 0; // up is toward the top row
    int v = p.value() + step;
    if (v < p.min())
        v = p.max();
    else if (v > p.max())
        v = p.min();
    const ScopedEdit edit(p);
    p.setPlainFromGUI(v);
    return true;
}

void UIRadioButtonSet::onAnimate(double dt, double) {
    const int selected = selectedRow();
    bool moved = false;
    for (int j = 0; j < rows; ++j)
        moved |= animateToward(selectAnimation[std::size_t(j)], j == selected ? 1.0f : 0.0f, dt,
                               selectSpeed);
    if (moved)
        setDirtyWhole();
}

void UIRadioButtonSet::onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth,
                                 ImageRef<RGBA> material, std::span<const box2i> dirtyRects) {
    const int h = getHeightByItem();
    if (h == 0)
        return; // no room for a row
    const int selected = selectedRow();
    const int hoveredRow = context().hovered == this ? mouseY / h : -1;
    for (const box2i& rect : dirtyRects)
        for (int j = 0; j < rows; ++j)
            drawRow(diffuse, depth, material, rect, j, h, j != selected && j == hoveredRow);
}

void UIRadioButtonSet::drawRow(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                               box2i rect, int row, int rowHeight, bool glows) const {
    const box2i rowBox =
        box2i{0, row * rowHeight, position().width(), (row + 1) * rowHeight}.intersection(rect);
    if (rowBox.empty())
        return;
    for (int y = rowBox.y1; y < rowBox.y2; ++y)
        for (int x = rowBox.x1; x < rowBox.x2; ++x)
            diffuse.at(x, y).a = glows ? rowGlow : 0;

    // The marks are painted into the dirty rectangle only, in its own coordinates.
    const float r = discRadius;
    const float cx = discCentreX * (float(rowHeight) * 0.5f) - float(rect.x1);
    const float cy = float(row * rowHeight) + float(rowHeight) * 0.5f - float(rect.y1);
    const ImageRef<RGBA> d = diffuse.crop(rect);
    const ImageRef<L16> z = depth.crop(rect);
    const ImageRef<RGBA> m = material.crop(rect);

    const float r2 = r * r;
    forEachPixelNearDisc(z, cx, cy, r, [r2](L16& pixel, float d2) {
        if (d2 < r2)
            blendToward(pixel, L16{bumpDepth}, (1 - d2 / r2) * bumpWeight);
    });
    paintRimmedDisc(d, cx, cy, r - 1, r, discColor);
    const auto light =
        std::uint8_t(truncToInt(selectAnimation[std::size_t(row)] * dotLight + dotDark));
    const RGBA dot = {dotColor.r, dotColor.g, dotColor.b, light};
    const float rDot = dotRatio * r;
    paintRimmedDisc(d, cx, cy - dotLift, rDot - 1, rDot, dot);
    paintRimmedDisc(m, cx, cy, r - 1, r, discMaterial);
}

} // namespace varno
