#include "console/halvex_console_hint.h"

#include "console/halvex_console.h"
#include "gui/ui_context.h"

#include <array>

namespace halvex {
namespace {

constexpr float designSize = 24; // the button is drawn on a grid of this many units

struct Point {
    float x, y;
};

// A cross: the console can be closed.
constexpr std::array<Point, 12> cross = {{{8, 6.5f},
                                          {11.5f, 10},
                                          {15, 6.5f},
                                          {16.5f, 8},
                                          {13.5f, 11.5f},
                                          {16.5f, 15},
                                          {15, 16.5f},
                                          {11.5f, 13},
                                          {8, 16.5f},
                                          {6.5f, 15},
                                          {10, 11.5f},
                                          {6.5f, 8}}};

// A prompt's chevron, on a grid of 36 units; its underscore follows.
constexpr std::array<Point, 6> chevron = {
    {{8, 12}, {12, 12}, {18, 18}, {12, 24}, {8, 24}, {14, 18}}};

} // namespace

varno::Click UIHalvexConsoleHint::onMouseClick(int, int, varno::MouseButton, bool,
                                               varno::MouseState) {
    if (consoleElement) {
        varno::UIContext& c = context();
        if (c.focused == consoleElement)
            c.looseFocus();
        else
            c.setFocused(consoleElement);
    }
    setDirtyWhole();
    return varno::Click::handledKeepFocus;
}

void UIHalvexConsoleHint::onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                                    std::span<const varno::box2i> dirtyRects) {
    const bool hovered = context().hovered == this;
    const bool consoleOpen = consoleElement && context().focused == consoleElement;
    const float sx = float(position().width()) / designSize;
    const float sy = float(position().height()) / designSize;
    for (const varno::box2i& rect : dirtyRects) {
        canvas.initialize(rawMap.crop(rect));
        canvas.translate(-float(rect.x1), -float(rect.y1));
        canvas.scale(sx, sy);

        canvas.fillStyle(hovered ? hoverColor : frameColor);
        canvas.beginPath();
        canvas.rect(0, 0, designSize, designSize);
        canvas.fill();
        canvas.fillStyle(fillColor);
        canvas.beginPath();
        canvas.rect(2, 2, designSize - 4, designSize - 4);
        canvas.fill();

        canvas.fillStyle(hovered ? hoverColor : iconColor);
        drawIcon(consoleOpen);
    }
}

void UIHalvexConsoleHint::drawIcon(bool consoleOpen) {
    const auto fillPolygon = [this](std::span<const Point> points) {
        canvas.beginPath();
        canvas.moveTo(points[0].x, points[0].y);
        for (const Point& p : points.subspan(1))
            canvas.lineTo(p.x, p.y);
        canvas.fill();
    };
    if (consoleOpen) {
        fillPolygon(cross);
        return;
    }
    canvas.scale(2.0f / 3.0f, 2.0f / 3.0f);
    fillPolygon(chevron);
    canvas.beginPath();
    canvas.rect(19, 23, 10, 2.6f);
    canvas.fill();
}

} // namespace halvex
