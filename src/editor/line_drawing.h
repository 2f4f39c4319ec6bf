#pragma once

#include "canvas/canvas.h"
#include "graphics/box.h"

// Thin strokes for the editor's displays, filled as rectangles with the canvas's current fill
// style and transform. Each call begins a path of its own and fills it; none allocates once the
// canvas has drawn a path before.

namespace velmora {

/// A stroke `width` wide centred on the segment from `a` to `b`, with square ends that do not
/// reach past them. A segment shorter than 0.0001 draws nothing.
void fillLine(varno::Canvas& canvas, varno::vec2f a, varno::vec2f b, float width) noexcept;

void fillVerticalLine(varno::Canvas& canvas, float x, float y0, float y1, float width) noexcept;

void fillHorizontalLine(varno::Canvas& canvas, float x0, float x1, float y, float width) noexcept;

} // namespace velmora
