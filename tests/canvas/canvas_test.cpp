/*
 * Draws small pictures through Canvas and compares the pixels with values derived by hand or by
 * formula. The usual order is initialize with an image, fillStyle, beginPath, the path itself and
 * then fill, which also closes open subpaths. Expected colours depend on where a pixel lies:
 * chunks of four pixels that contain an edge round slightly lower than the copied runs between
 * them. Further tests cover gradient geometry and reuse, memory use over repeated frames, and what
 * happens with NaN, infinite or huge coordinates or a change of picture.
 */
#include "canvas/canvas.h"

#include "coverage.h"
#include "support/allocation_counter.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace varno {
namespace {

using test::Picture;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float pi = std::numbers::pi_v<float>;
constexpr RGBA black{0, 0, 0, 255};
constexpr RGBA white{255, 255, 255, 255};

/// A channel after the blend of pixels touched by an edge or inside a gradient's run, with
/// coverage `cov` of 65535 at most.
int chunkValue(int d, int c, int a, std::uint32_t cov) {
    // For opaque white over black, coverage 65535 gives t = 65279 and a channel of 254. An edge
    // chunk reaches 65534 at most, which gives t = 65278 and 253.
    const std::uint32_t t = (cov * (256u * a)) >> 16;
    return std::clamp(d + int((c * t) >> 16) - int((t * d) >> 16), 0, 255);
}

TEST(Canvas, FillWithoutAPathDrawsNothing) {
    Picture picture(8, 8);
    const std::vector<RGBA> before = picture.pixels;
    Canvas canvas;
    canvas.initialize(picture.ref());
    canvas.fillStyle(white);
    // The path is begun but left empty, so fill has a style and a picture but no edges to work on.
    canvas.beginPath();
    canvas.fill();
    EXPECT_EQ(picture.pixels, before);
}

TEST(Canvas, RectangleCoversExactlyItsPixels) {
    // Pixels in chunks with an edge get (255 x 65278) >> 16 = 253 at full coverage; pixels 4..7
    // form a run and are copied.
    Picture picture(16, 12);
    Canvas canvas;
    canvas.initialize(picture.ref());
    canvas.fillStyle(white);
    canvas.beginPath();
    canvas.rect(0, 0, 10, 10);
    canvas.fill();
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The sides at x = 0 and x = 10 fall in chunks 0 and 2. So pixels 0..3 and 8..9 get
            // 253, pixels 10 and 11 have no coverage, and only chunk 1 is free of edges.
            const int expected = y >= 10 || x >= 10 ? 0 : x >= 4 && x < 8 ? 255 : 253;
            ASSERT_EQ(picture.at(x, y), (RGBA{std::uint8_t(expected), std::uint8_t(expected),
                                              std::uint8_t(expected), 255}))
                << x << ", " << y;
        }
    }
}

/// Draws with `path` on a fresh 24 x 24 black picture in white.
template <class Path>
std::vector<RGBA> draw(Path path) {
    Picture picture(24, 24);
    // A new canvas for each call keeps a transform set by one path from reaching the next.
    Canvas canvas;
    canvas.initialize(picture.ref());
    canvas.fillStyle(white);
    canvas.beginPath();
    path(canvas);
    canvas.fill();
    return picture.pixels;
}

TEST(Canvas, PathsThatDrawTheSameShape) {
    const auto triangle = draw([](Canvas& c) {
        c.moveTo(2, 3);
        c.lineTo(20, 6);
        c.lineTo(9, 21);
        c.closePath();
    });
    const auto disc = draw([](Canvas& c) {
        // The subpath starts where the arc does, at angle 0, so no extra line is added to the
        // circle.
        c.moveTo(15, 12);
        c.arc(12, 12, 3, 0, 2 * pi, false);
    });
    const auto rectangle = draw([](Canvas& c) {
        c.moveTo(10, 0);
        c.lineTo(12, 0);
        c.lineTo(12, 10);
        c.lineTo(10, 10);
    });
    const struct {
        const char* what;
        std::vector<RGBA> drawn;
        // Being a reference, this lets several cases share one picture. The temporary in the last
        // case lives as long as the array, because initialising an aggregate in braces extends its
        // life.
        const std::vector<RGBA>& expected;
    } cases[] = {
        {"an open subpath is closed by fill", draw([](Canvas& c) {
             c.moveTo(2, 3);
             c.lineTo(20, 6);
             c.lineTo(9, 21);
         }),
         triangle},
        {"an arc from an angle to itself only adds the edge to its start", draw([](Canvas& c) {
             c.moveTo(2, 3);
             c.arc(15, 6, 5, 0, 0, false); // starts at (20, 6)
             c.lineTo(9, 21);
         }),
         triangle},
        {"a full clockwise arc is the circle", draw([](Canvas& c) { c.fillCircle(12, 12, 3); }),
         disc},
        {"translate then scale act in local coordinates", draw([](Canvas& c) {
             // A local point is scaled first and then shifted: (1, 5) becomes (10 + 2 x 1, 2 x 5)
             // = (12, 10). In the opposite order x would be 2 x (1 + 10) = 22.
             c.translate(10, 0);
             c.scale(2, 2);
             c.moveTo(0, 0);
             c.lineTo(1, 0); // device x 12
             c.lineTo(1, 5);
             c.lineTo(0, 5);
         }),
         rectangle},
        {"a NaN point counts as the origin", draw([](Canvas& c) {
             c.moveTo(nan, nan);
             c.lineTo(4, 0);
             c.lineTo(4, 4);
             c.lineTo(0, 4);
         }),
         draw([](Canvas& c) { c.rect(0, 0, 4, 4); })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.drawn, c.expected) << c.what;
}

TEST(Canvas, ArcsTurnTheWayTheyAreAsked) {
    // Pies from the centre of a radius-8 circle at (12, 12), sampled in each quadrant; angle 0
    // points right and pi / 2 down.
    const struct {
        const char* what;
        float a0, a1;
        bool anticlockwise;
        // True where the pie must cover the sample of that quadrant.
        bool lowerRight, lowerLeft, upperLeft, upperRight;
    } cases[] = {
        {"clockwise quarter", 0, pi / 2, false, true, false, false, false},
        {"anticlockwise the long way", 0, pi / 2, true, false, true, true, true},
        {"anticlockwise quarter", 0, -pi / 2, true, false, false, false, true},
        {"clockwise half from the left", pi, 2 * pi, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        Picture picture(24, 24);
        Canvas canvas;
        canvas.initialize(picture.ref());
        canvas.fillStyle(white);
        canvas.beginPath();
        canvas.moveTo(12, 12);
        // The arc adds a line from the centre to its start, and fill closes the other side of the
        // pie. From 0 to pi / 2 anticlockwise it goes up and round through three quadrants,
        // leaving out the lower right one.
        canvas.arc(12, 12, 8, c.a0, c.a1, c.anticlockwise);
        canvas.fill();
        // The samples lie 4.5 pixels from the centre in both directions, a distance of about 6.4,
        // so they are well within the radius of 8 and away from the straight sides.
        EXPECT_EQ(picture.at(16, 16).r != 0, c.lowerRight) << c.what;
        EXPECT_EQ(picture.at(7, 16).r != 0, c.lowerLeft) << c.what;
        EXPECT_EQ(picture.at(7, 7).r != 0, c.upperLeft) << c.what;
        EXPECT_EQ(picture.at(16, 7).r != 0, c.upperRight) << c.what;
    }
}

TEST(Canvas, SmallCircleOnAPixelCornerIsSymmetric) {
    Picture picture(16, 16);
    Canvas canvas;
    canvas.initialize(picture.ref());
    canvas.fillStyle(white);
    canvas.fillCircle(8, 8, 3);
    double area = 0;
    int partial = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int v = picture.at(x, y).r;
            // 253 is full coverage in a chunk with an edge, so the sum approximates the covered
            // area in pixels.
            area += v / 253.0;
            partial += v > 0 && v < 253;
            // Mirrored through the centre and along both axes.
            ASSERT_NEAR(v, picture.at(15 - x, 15 - y).r, 2) << x << ", " << y;
            ASSERT_NEAR(v, picture.at(15 - x, y).r, 2) << x << ", " << y;
            // Pixels wholly outside the circle, or wholly inside the octagon in it.
            const double centre = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
            // A pixel's corner is at most 0.71 from its middle, so beyond 3.75 no part of it can
            // touch the circle.
            if (centre > 3 + 0.75) {
                ASSERT_EQ(v, 0) << x << ", " << y;
            }
            // The sides of the inscribed octagon are 3 cos(pi / 8) = 2.77 from the centre. Less
            // the 0.71 to a pixel's corner that leaves 2.06, so a middle closer than 2 means a
            // fully covered pixel.
            if (centre < 3 - 1.0) {
                ASSERT_GE(v, 253) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(partial, 8);
    // Flattened to chords at this size: between the inscribed octagon and the disc.
    EXPECT_GT(area, 2 * std::numbers::sqrt2 * 9 - 0.5);
    // The octagon has an area of 25.5 and the disc one of 28.3; half a pixel on either side allows
    // for rounding.
    EXPECT_LT(area, std::numbers::pi * 9 + 0.5);
}

TEST(Canvas, EllipticalGradientFollowsItsFormula) {
    // Axes of 10 and 5 pixels around (12.5, 8); the strips' stops give a table of 240 entries,
    // and a pixel's entry is trunc(240 |((x - cx) / 10, (y - cy) / 5)|), clamped.
    const float cx = 12.5f;
    const float cy = 8;
    Picture picture(28, 16, {40, 80, 120, 255});
    const std::vector<RGBA> background = picture.pixels;
    Canvas canvas;
    canvas.initialize(picture.ref());
    // The arguments are the centre, the end of the first axis and the radius of the second: 10
    // pixels to the right and 5 at right angles to it.
    CanvasGradient& g = canvas.createEllipticalGradient(cx, cy, cx + 10, cy, 5);
    g.addColorStop(0, RGBA{255, 255, 255, 240});
    g.addColorStop(1, RGBA{255, 255, 255, 0});
    canvas.fillStyle(g);
    canvas.beginPath();
    canvas.rect(0, 0, 28, 16);
    canvas.fill();

    const std::span<const std::uint32_t> table = g.gradient.getLookup();
    ASSERT_EQ(table.size(), 240u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 4; x < 24; ++x) { // runs inside the rectangle: coverage 65535
            // At (20, 8) the distance is 7.5 / 10 = 0.75, so the entry is 180. The index is
            // computed in double here, so a pixel close to the border of an entry may land in its
            // neighbour, which the tolerance of 1 absorbs.
            const double index = 240 * std::hypot((x - double(cx)) / 10, (y - double(cy)) / 5);
            const RGBA c = unpackRGBA(table[std::min<std::size_t>(std::size_t(index), 239)]);
            const RGBA d = background[std::size_t(y) * 28 + std::size_t(x)];
            ASSERT_NEAR(picture.at(x, y).r, chunkValue(d.r, c.r, c.a, 65535), 1) << x << ", " << y;
            ASSERT_NEAR(picture.at(x, y).b, chunkValue(d.b, c.b, c.a, 65535), 1) << x << ", " << y;
        }
    }
    // Beyond the ellipse the last entry, alpha 1, leaves the picture as it was.
    EXPECT_EQ(picture.at(0, 0), background[0]);
    // Both corners are outside the ellipse. Alpha 1 gives t = 255 at most, and 255 x 255 is below
    // 65536, so nothing is added or subtracted.
    EXPECT_EQ(picture.at(27, 15), background[0]);
}

TEST(Canvas, EllipticalGradientKeepsItsSecondAxisAtRightAngles) {
    // Under scale(2, 1) the user-space perpendicular (-1, 1) / sqrt 2 becomes (-2, 1) / sqrt 2:
    // its length, sqrt(5 / 2) r2, is the device radius at right angles to the first axis.
    Picture picture(4, 4);
    Canvas canvas;
    canvas.initialize(picture.ref());
    canvas.scale(2, 1);
    canvas.translate(1, 0);
    const CanvasGradient& g = canvas.createEllipticalGradient(0, 0, 3, 3, 4);
    EXPECT_EQ(g.kind, GradientKind::elliptical);
    // The latest transform acts first: (0, 0) moves to (1, 0) and scales to (2, 0), and (3, 3)
    // becomes (8, 3). The gradient thus holds device coordinates as soon as it is created.
    EXPECT_FLOAT_EQ(g.x0, 2);
    EXPECT_FLOAT_EQ(g.y0, 0);
    EXPECT_FLOAT_EQ(g.x1, 8);
    EXPECT_FLOAT_EQ(g.y1, 3);
    // The factor is sqrt(2.5) = 1.58, so the radius of 4 grows to about 6.32.
    EXPECT_NEAR(g.r2, std::sqrt(2.5) * 4, 1e-5);
}

TEST(Canvas, LinearAndAngularGradientsFollowTheirFormulas) {
    // Black to white makes table entry l grey level l (255 entries).
    CanvasGradient g;
    g.addColorStop(0, black);
    g.addColorStop(1, white);
    // The lambda reads `g` when it is called, so the kind and the points have to be set before
    // each call.
    const auto fill = [&](Picture& picture) {
        Canvas canvas;
        canvas.initialize(picture.ref());
        canvas.fillStyle(g);
        canvas.beginPath();
        canvas.rect(0, 0, float(picture.width), float(picture.height));
        canvas.fill();
    };

    // From x = 0 to x = 16: entry trunc(255 x / 16), the same on every row.
    g.kind = GradientKind::linear;
    g.x0 = 0, g.y0 = 5, g.x1 = 16, g.y1 = 5;
    Picture across(24, 4);
    fill(across);
    // Pixels 4..19 belong to a run, so coverage is 65535. At x = 8 the entry is 127, drawn as (127
    // x 65279) >> 16 = 126; from x = 16 on the last entry, 254, applies.
    for (int x = 4; x < 20; ++x)
        for (int y = 0; y < 4; ++y)
            ASSERT_EQ(across.at(x, y).r, chunkValue(0, std::min(255 * x / 16, 254), 255, 65535))
                << x;

    // Angular around (12, 12) from the axis to the right towards the one downwards: within a
    // few table entries of atan2, away from where it wraps.
    g.kind = GradientKind::angular;
    g.x0 = 12, g.y0 = 12, g.x1 = 20, g.y1 = 12, g.x2 = 12, g.y2 = 20;
    Picture around(24, 24);
    fill(around);
    for (int y = 0; y < 24; ++y) {
        for (int x = 4; x < 20; ++x) {
            // With y pointing down, the angle grows clockwise on the picture. Straight below the
            // centre it is a quarter turn, which is level int(63.75) = 63.
            double turns = std::atan2(y - 12.0, x - 12.0) / (2 * std::numbers::pi);
            turns += turns < 0 ? 1 : 0;
            // Near the wrap a tiny error in the angle switches between the first and last entries,
            // black and nearly white, and the centre has no angle.
            if (turns < 0.02 || turns > 0.98 || (x == 12 && y == 12))
                continue;
            const int level = int(255 * turns);
            ASSERT_NEAR(around.at(x, y).r, chunkValue(0, level, 255, 65535), 3) << x << ", " << y;
        }
    }
}

TEST(Canvas, PooledGradientsAreHandedOutInOrderAndReused) {
    Picture picture(8, 8);
    Canvas canvas;
    canvas.initialize(picture.ref());
    CanvasGradient* first = &canvas.createEllipticalGradient(1, 1, 5, 1, 2);
    CanvasGradient* second = &canvas.createEllipticalGradient(1, 1, 5, 1, 2);
    EXPECT_NE(first, second);
    // Without a stop here the check for an empty gradient after reuse would prove nothing.
    first->addColorStop(0, white);
    // Initializing starts the pool from the beginning again, so references handed out before it
    // now name gradients that the new frame will overwrite.
    canvas.initialize(picture.ref());
    EXPECT_EQ(&canvas.createEllipticalGradient(2, 2, 6, 2, 3), first);
    EXPECT_EQ(first->gradient.length(), 0) << "stops are cleared on reuse";
    EXPECT_EQ(&canvas.createEllipticalGradient(2, 2, 6, 2, 3), second);
}

/// A frame of a display: a glowing band under an elliptical gradient, a curve of thin quads,
/// dots and boxes.
void drawDisplay(Canvas& canvas, ImageRef<RGBA> image, float phase) {
    canvas.initialize(image);
    const auto w = float(image.width);
    const auto h = float(image.height);
    CanvasGradient& glow =
        canvas.createEllipticalGradient(0.5f * w, 0.5f * h, 1.1f * w, 0.5f * h, 0.6f * w);
    glow.addColorStop(0, RGBA{255, 255, 255, 240});
    glow.addColorStop(1, RGBA{255, 255, 255, 0});
    canvas.fillStyle(glow);
    canvas.beginPath();
    constexpr int points = 139;
    const auto band = [&](int j) {
        return 0.5f * h +
               0.35f * h * std::sin(phase + 0.09f * float(j)) * std::cos(0.021f * float(j));
    };
    // 139 points span the width in 138 steps. The step is also the thickness of the band, half of
    // it above the curve and half below.
    const float step = w / (points - 1);
    canvas.moveTo(0, band(0) - 0.5f * step);
    for (int j = 1; j < points; ++j)
        canvas.lineTo(float(j) * step, band(j) - 0.5f * step);
    // Going back along the lower side makes one closed outline; starting again from the left would
    // cross it.
    for (int j = points - 1; j >= 0; --j)
        canvas.lineTo(float(j) * step, band(j) + 0.5f * step);
    canvas.fill();

    canvas.fillStyle(RGBA{255, 170, 40, 255});
    float px = 0;
    float py = band(0) + 20;
    for (int j = 1; j < points; ++j) {
        const float x = float(j) * step;
        const float y = band(j) * 0.5f + 0.3f * h;
        const float dx = x - px;
        const float dy = y - py;
        const float length = std::hypot(dx, dy);
        // (nx, ny) is at right angles to the segment and 0.75 long, giving a stroke 1.5 wide. For
        // dx = 3, dy = 4 it is (0.6, -0.45). The length can't be zero, since x advances by `step`
        // each time.
        const float nx = 0.75f * dy / length;
        const float ny = -0.75f * dx / length;
        // Each segment is a path of its own, filled separately, so the frame also exercises many
        // small fills in a row.
        canvas.beginPath();
        canvas.moveTo(px + nx, py + ny);
        canvas.lineTo(px - nx, py - ny);
        canvas.lineTo(x - nx, y - ny);
        canvas.lineTo(x + nx, y + ny);
        canvas.fill();
        px = x, py = y;
    }
    canvas.fillStyle(RGBA{80, 200, 255, 160});
    for (int i = 0; i < 6; ++i)
        canvas.fillCircle(30 + 45 * float(i), 0.8f * h, 4 + 3 * float(i));
    canvas.fillStyle(RGBA{255, 60, 90, 200});
    canvas.beginPath();
    // Both boxes go into one path and have fractional sides, so a single fill has to handle partly
    // covered borders of separate shapes.
    canvas.rect(0.5f, 0.5f, 40.25f, 20.75f);
    canvas.rect(w - 60.3f, 10.2f, 50, 30);
    canvas.fill();
}

TEST(Canvas, SteadyFramesAllocateNothing) {
    Picture picture(300, 120, {10, 14, 30, 255});
    Canvas canvas;
    drawDisplay(canvas, picture.ref(), 0);
    // Created after a first frame, which may allocate while buffers grow. The later frames change
    // the phase but keep the number of points and shapes, so the memory already held has to be
    // enough.
    test::AllocationCounter counter;
    for (int frame = 1; frame < 5; ++frame)
        drawDisplay(canvas, picture.ref(), 0.3f * float(frame));
    EXPECT_EQ(counter.calls(), 0u);
}

TEST(Canvas, PictureOfShapesAndAGlow) {
    Picture picture(300, 120, {10, 14, 30, 255});
    Canvas canvas;
    drawDisplay(canvas, picture.ref(), 0.7f);
    canvas.fillStyle(RGBA{255, 255, 255, 255});
    canvas.beginPath();
    canvas.moveTo(150, 8); // an open star: the even-odd rule is not selected, so it fills whole
    // The corners are 4 pi / 5 apart, so each line skips a corner of the pentagon around (150,
    // 22). The middle is therefore enclosed twice, which counts as inside under the non-zero rule.
    for (int i = 1; i < 5; ++i)
        canvas.lineTo(150 + 14 * std::sin(float(i) * 4 * pi / 5),
                      22 - 14 * std::cos(float(i) * 4 * pi / 5));
    canvas.fill();
    const std::string path = test::savePicture(picture.ref(), "canvas_shapes");
    std::printf("picture: %s\n", path.c_str());
    // At least 253, since an edge chunk gives 253 and a copied run 255.
    EXPECT_GE(picture.at(150, 20).r, 253); // the star's centre
}

TEST(Canvas, OddCoordinatesStayInsideThePicture) {
    // The canvas draws on the middle of a bigger picture, whose frame must stay untouched.
    Picture outer(40, 40, {1, 2, 3, 4});
    const std::vector<RGBA> before = outer.pixels;
    // The crop is 24 x 24 and lies in the outer picture's own memory, so a write beyond a side of
    // it shows up as a changed frame pixel.
    const ImageRef<RGBA> inner = outer.ref().crop({8, 8, 32, 32});
    Canvas canvas;
    // The plus turns each lambda into a plain function pointer; without it the entries would have
    // different types and could not form one list.
    const auto paths = {
        +[](Canvas& c) { c.rect(-1e30f, -1e30f, 2e30f, 2e30f); },
        +[](Canvas& c) { c.rect(nan, 3, inf, -inf); },
        +[](Canvas& c) { c.fillCircle(12, 12, 1e30f); },
        +[](Canvas& c) { c.fillCircle(nan, 12, 5); },
        +[](Canvas& c) {
            c.moveTo(12, 12);
            c.arc(12, 12, 5, nan, 1, false);
            c.arc(12, 12, 5, 0, inf, true);
            // Floats near 3e7 are 2 apart, so the end is still exactly 6 radians on, just short of
            // a full turn.
            c.arc(12, 12, 5, 3e7f, 3e7f + 6, false);
            c.arc(12, 12, inf, 0, 1, false);
        },
        +[](Canvas& c) {
            c.moveTo(3, 3);
            c.bezierCurveTo(nan, inf, -inf, 1e30f, 20, 20);
            // Finite control points far out on opposite sides, with the curve's ends inside the
            // picture.
            c.bezierCurveTo(5e6f, -5e6f, -5e6f, 5e6f, 3, 20);
        },
        +[](Canvas& c) {
            c.translate(nan, 0);
            c.rect(0, 0, 10, 10);
        },
        +[](Canvas& c) {
            c.scale(1e30f, 1e30f);
            c.rect(-1, -1, 2, 2);
        },
        +[](Canvas& c) {
            // The NaN and infinity reach the gradient's geometry and a stop's offset, while the
            // rectangle itself is ordinary, so the colour lookup has to cope on its own.
            CanvasGradient& g = c.createEllipticalGradient(nan, 0, 0, 0, inf);
            g.addColorStop(nan, RGBA{255, 0, 0, 255});
            c.fillStyle(g);
            c.rect(0, 0, 24, 24);
        },
        +[](Canvas& c) {
            CanvasGradient& g = c.createEllipticalGradient(12, 12, 12, 12, 0); // no extent
            g.addColorStop(0, RGBA{255, 0, 0, 255});
            c.fillStyle(g);
            c.rect(0, 0, 24, 24);
        },
    };
    for (const auto path : paths) {
        // One canvas serves all the paths, so trouble left behind by an odd one would also show in
        // those after it.
        canvas.initialize(inner);
        canvas.fillStyle(white);
        canvas.beginPath();
        path(canvas);
        canvas.fill();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (x < 8 || x >= 32 || y < 8 || y >= 32) {
                    // Only the frame is compared. What such input draws inside the crop is left
                    // open.
                    ASSERT_EQ(outer.at(x, y), before[std::size_t(y * 40 + x)]) << x << ", " << y;
                }
    }
}

TEST(Canvas, InitializeForgetsThePreviousPicture) {
    // A path built for a big picture and never filled must not reach a smaller one.
    Picture big(64, 64);
    Picture outer(32, 32, {1, 2, 3, 4});
    const std::vector<RGBA> before = outer.pixels;
    Canvas canvas;
    canvas.initialize(big.ref());
    canvas.fillStyle(white);
    canvas.beginPath();
    canvas.rect(0, 0, 64, 64);
    canvas.initialize(outer.ref().crop({0, 0, 16, 16}));
    // There is no beginPath after the second initialize, so fill would use the 64-pixel rectangle
    // if it had survived. The whole outer picture is compared, the cropped part included, so
    // nothing at all may be drawn.
    canvas.fill();
    EXPECT_EQ(outer.pixels, before);
}

} // namespace
} // namespace varno
