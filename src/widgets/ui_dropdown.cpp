/*
 * Turns pointer positions into row numbers and row numbers into parameter values, and paints the
 * rows by the same arithmetic. The event handlers leave their results in `open`, `mouseY` and the
 * parameter, which `onDrawBufferedRaw` reads to paint one row or the whole list through `drawRow`.
 * The row height is worked out from the element's size at each use, so code that divides by it
 * must first rule out 0.
 */
#include "widgets/ui_dropdown.h"

#include "graphics/primitives.h"
#include "gui/ui_context.h"
#include "widgets/edit_gesture.h"

#include <algorithm>

namespace varno {
namespace {

constexpr int noItem = -1;

/// `picture` over `colour`, rounded: (p a + c (255 - a) + 127) / 255 for each channel.
RGBA blendRounded(RGBA p, RGBA c) noexcept {
    const std::uint32_t a = p.a;
    const auto mix = [a](std::uint32_t top, std::uint32_t below) {
        // Adding 127 before the division rounds to nearest: 10 over 0 at alpha 245 gives 2577 /
        // 255 = 10, where 2450 / 255 would be cut to 9.
        return std::uint8_t((top * a + below * (255 - a) + 127) / 255);
    };
    return {mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b), mix(p.a, c.a)};
}

} // namespace

UIDropdown::UIDropdown(UIContext& context, IntegerParameter& param, Font& labelFont,
                       std::span<const std::string_view> itemLabels)
    : UIBufferedElementRaw(context, flagRaw), intParam(param), font(labelFont), labels(itemLabels),
      binding(*this, param) {}

int UIDropdown::valueCount() const noexcept {
    return intParam.max() - intParam.min() + 1;
}

int UIDropdown::rowHeight() const noexcept {
    // Truncation keeps the rows inside the element: a height of 100 with 7 values gives rows of 14
    // and leaves 2 pixels below them.
    return int(float(position().height()) / float(valueCount()));
}

int UIDropdown::rowAt(int y) const noexcept {
    // With rows of 14, y = -5 still gives row 0; a negative row means at least a full row above
    // the top.
    return int(float(y) / float(rowHeight()));
}

void UIDropdown::setImage(Owned<OwnedImage<RGBA>> picture) {
    hasImage = picture != nullptr;
    drawText = !hasImage;
    image.setSource(std::move(picture));
    setDirtyWhole();
}

void UIDropdown::reflow() {
    image.resampleTo(position().width(), valueCount() * rowHeight());
}

bool UIDropdown::contains(int x, int y) {
    if (!UIElement::contains(x, y) || rowHeight() == 0)
        return false;
    // Unfolded, the few rows of pixels below the last row belong to the list too, so that a
    // click there folds it.
    if (open)
        return true;
    return rowAt(y) == 0 && selectedIndex() >= 0 && selectedIndex() < valueCount();
}

void UIDropdown::onMouseEnter() {
    intParam.beginParamHover();
}

void UIDropdown::onMouseExit() {
    intParam.endParamHover();
    // `mouseY` keeps its last value here, so the drawing also asks whether the element is hovered.
    setDirtyWhole();
}

void UIDropdown::onMouseMove(int, int y, int, int, MouseState) {
    mouseY = y;
    setDirtyWhole();
}

void UIDropdown::onFocusExit() {
    if (!open)
        return;
    open = false;
    setDirtyWhole();
}

Click UIDropdown::onMouseClick(int, int y, MouseButton, bool, MouseState state) {
    if (rowHeight() == 0)
        return Click::unhandled;
    const int n = valueCount();
    const int row = rowAt(y);
    int index = noItem;
    if (open) {
        if (row >= 0 && row < n)
            index = row;
    } else {
        if (row > 0)
            return Click::unhandled;
        if (selectedIndex() >= 0 && selectedIndex() < n)
            index = selectedIndex();
    }

    if (open && row < 0) {
        open = false;
    } else if (state.altPressed && index != noItem) {
        // Alt is tested before the plain choice, so on an unfolded list Alt+click on a row resets
        // the parameter instead of choosing that row.
        const ScopedEdit reset(intParam);
        intParam.setPlainFromGUI(intParam.defaultValue());
        open = false;
    } else if (open) {
        // Below the last row `index` is still `noItem`: the list folds and the parameter keeps its
        // value. Otherwise, with a minimum of 2, the third row (index 2) sets 4.
        if (index != noItem) {
            const ScopedEdit choice(intParam);
            intParam.setPlainFromGUI(intParam.min() + index);
        }
        open = false;
    } else {
        if (index == noItem)
            return Click::unhandled;
        open = true;
    }
    setDirtyWhole();
    return Click::startDrag;
}

bool UIDropdown::onMouseWheel(int, int, int, int wheelDeltaY, MouseState) {
    // Up goes to the value above in the list.
    int v = intParam.value() + (wheelDeltaY > 0 ? -1 : wheelDeltaY < 0 ? 1 : 0);
    // From 0 in a range of 0 to 3, a notch up gives -1 and wraps to 3.
    if (v < intParam.min())
        v = intParam.max();
    else if (v > intParam.max())
        v = intParam.min();
    const ScopedEdit notch(intParam);
    intParam.setPlainFromGUI(v);
    return true;
}

// `row` is where to paint and `item` what to show; they can differ when folded, where row 0 shows
// the current value's item.
void UIDropdown::drawRow(ImageRef<RGBA> colour, ImageRef<L8> opacity, int row, int item,
                         RGBA fill) {
    const int w = colour.width;
    const int h = rowHeight();
    const box2i box = box2i{0, row * h, w, (row + 1) * h}.intersection(colour.bounds());
    aaFillRectFloat(colour, float(box.x1), float(box.y1), float(box.x2), float(box.y2), fill, 1);

    const ImageRef<RGBA> bands = image.resampled();
    if (hasImage && !box.empty() && item >= 0 && bands.height >= (item + 1) * h && bands.width == w)
        for (int y = box.y1; y < box.y2; ++y) {
            const RGBA* from = bands.scanline(item * h + y - box.y1);
            RGBA* to = colour.scanline(y);
            for (int x = box.x1; x < box.x2; ++x)
                to[x] = blendRounded(from[x], to[x]);
        }

    if (drawText && item >= 0 && std::size_t(item) < labels.size()) {
        // The text is centred on whole pixels.
        const int centreX = w / 2;
        const int centreY = row * h + h / 2;
        fillText(colour, font, labels[std::size_t(item)], fontSize, 0, textColor, float(centreX),
                 float(centreY), HorizontalAlignment::center, VerticalAlignment::center);
    }

    // The mask takes the fill's alpha across the row, whatever the picture or label drew there.
    for (int y = box.y1; y < box.y2; ++y)
        std::fill_n(opacity.scanline(y) + box.x1, box.width(), L8{fill.a});
}

void UIDropdown::onDrawBufferedRaw(ImageRef<RGBA> colour, ImageRef<L8> opacity) {
    const int h = rowHeight();
    if (h == 0)
        return;
    const int n = valueCount();
    // A picture set or a size changed since the layout is resampled here, once.
    image.resampleTo(colour.width, n * h);
    const bool hovered = context().hovered == this;
    const int s = selectedIndex();
    // A small negative y would truncate to row 0 and light it, so negatives are ruled out first.
    const int pointerRow = mouseY >= 0 ? rowAt(mouseY) : noItem;
    if (!open) {
        // Only the top row shows; the mask leaves the rest of the list invisible.
        const bool lit = hovered && pointerRow == 0;
        drawRow(colour, opacity, 0, s, lit ? colorSelected : colorNormal);
        return;
    }
    for (int j = 0; j < n; ++j) {
        const RGBA fill = hovered && j == pointerRow ? colorHovered
                          : j == s                   ? colorSelected
                                                     : colorNormal;
        drawRow(colour, opacity, j, j, fill);
    }
}

} // namespace varno
