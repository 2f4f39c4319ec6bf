#pragma once

#include "graphics/box.h"
#include "graphics/image_ref.h"

// Anti-aliased shapes for the drawing handlers of widgets and displays. Every function clips to
// the image, allocates nothing, keeps no state and takes any float, NaN included. Colours blend
// as in pixel_blend.h; coverages and opacities are held in [0, 1].
//
// Pixel (x, y) is the square [x, x + 1) x [y, y + 1) for the rectangles; the sector, the disc and
// the point measure from the pixel's integer corner (x, y), not from its centre.
//
// Instances: `RGBA` and `L16` for the rectangles, `L16` for the slopes and the disc, `RGBA` for
// the sector and the point.

namespace varno {

/// The rectangle between two corners in any order, edges anti-aliased by the area they cover:
/// integer edges cover exactly [x1, x2) x [y1, y2), and a rectangle without area draws nothing.
/// Two edges within one pixel blend that pixel once for each.
template <class Color>
void aaFillRectFloat(ImageRef<Color> image, float x1, float y1, float x2, float y2, Color color,
                     float opacity) noexcept;

/// [x1, x2) x [y1, y2), corners in any order, at one opacity.
template <class Color>
void fillRectFloat(ImageRef<Color> image, int x1, int y1, int x2, int y2, Color color,
                   float opacity) noexcept;

/// Sets every row of `rect` to a straight ramp from `top` on the first row towards `bottom`. The
/// ramp belongs to the whole of `rect`, also where it is clipped.
void verticalSlope(ImageRef<L16> image, box2i rect, L16 top, L16 bottom) noexcept;
/// The same across the columns, from `left` towards `right`.
void horizontalSlope(ImageRef<L16> image, box2i rect, L16 left, L16 right) noexcept;

/// The part of the ring innerRadius <= distance < outerRadius between two angles in radians.
/// Angles grow clockwise on the screen, 0 points right; an end before the start means one turn
/// later. A sweep of a turn or more is the whole ring, without a seam where its ends meet.
void aaFillSector(ImageRef<RGBA> image, float centerX, float centerY, float innerRadius,
                  float outerRadius, float startAngle, float endAngle, RGBA color) noexcept;

/// A disc at `opacity` whose edge fades out between the two radii, steeply near the inner one.
void aaSoftDisc(ImageRef<L16> image, float centerX, float centerY, float innerRadius,
                float outerRadius, L16 color, float opacity) noexcept;

/// A point placed to 1/256 of a pixel, spread over the up to four pixels it touches. `alpha` has
/// no effect; the weights of one point add up to a little less than 255.
void aaPutPixel(ImageRef<RGBA> image, float x, float y, RGBA color, int alpha) noexcept;

} // namespace varno
