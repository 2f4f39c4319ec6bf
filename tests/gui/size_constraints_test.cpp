/*
 * Checks how SizeConstraints turns a requested size into a valid one, and what it says about
 * resizing, for the four kinds. Small builders make one set of constraints per kind, and tables
 * pair them with requests and expected answers. The wrappers `nearest` and `maxSmaller` turn the
 * in-place calls into functions that return a value, so a case can be written as one comparison.
 * The last test covers a kind outside the known ones.
 */
#include "gui/size_constraints.h"

#include "scene.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

// Works on its own copy of the size, which the call overwrites through the two pointers; the
// caller's request stays intact for the failure message.
Size nearest(const SizeConstraints& c, Size s) {
    c.getNearestValidSize(&s.width, &s.height);
    return s;
}

Size maxSmaller(const SizeConstraints& c, Size s) {
    c.getMaxSmallerValidSize(&s.width, &s.height);
    return s;
}

// Kept in the same namespace as Size, where argument-dependent lookup finds it when GoogleTest
// prints a failed comparison.
std::ostream& operator<<(std::ostream& out, Size s) {
    return out << s.width << " x " << s.height;
}

SizeConstraints scaleRange(float low, float high) {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleRange;
    c.defaultWidth = 400;
    c.defaultHeight = 300;
    c.minScale = low;
    c.maxScale = high;
    return c;
}

SizeConstraints sizeRange(int minW, int minH, int maxW, int maxH) {
    SizeConstraints c;
    c.kind = SizeConstraints::kindSizeRange;
    c.minWidth = minW;
    c.minHeight = minH;
    c.maxWidth = maxW;
    c.maxHeight = maxH;
    return c;
}

// Three width scales and two height scales, chosen independently: the valid widths are 200, 300
// and 400, the valid heights 100 and 300.
SizeConstraints perAxis() {
    SizeConstraints c;
    c.kind = SizeConstraints::kindScaleListPerAxis;
    c.defaultWidth = 200;
    c.defaultHeight = 100;
    c.numScales = 3;
    c.scales[0] = 1.0f;
    c.scales[1] = 1.5f;
    c.scales[2] = 2.0f;
    c.numScalesY = 2;
    c.scalesY[0] = 1.0f;
    c.scalesY[1] = 3.0f;
    return c;
}

TEST(SizeConstraints, EditorScaleList) {
    const SizeConstraints editor = test::editorConstraints();
    // Mean ratio 1.0725 lies nearer to 1.125 than to 1.
    EXPECT_EQ(nearest(editor, {700, 500}), (Size{704, 548}));
    // 1.125 would give 704 x 548, too large.
    EXPECT_EQ(maxSmaller(editor, {700, 500}), (Size{626, 487}));
    // Scale 1.25 would give 783 x 609, and 609 is more than 600, so the height decides although
    // the width has room.
    EXPECT_EQ(maxSmaller(editor, {1000, 600}), (Size{704, 548}));
    // Nothing fits: the first scale, 0.75, whatever its size.
    EXPECT_EQ(maxSmaller(editor, {100, 100}), (Size{470, 365}));
    // Beyond the list the last scale holds: 626 and 487 times 2.875 are 1799.75 and 1400.125,
    // rounded to the nearest whole pixel.
    EXPECT_EQ(nearest(editor, {100000, 100000}), (Size{1800, 1400}));
}

TEST(SizeConstraints, OtherKinds) {
    // In the second case the ratios 5 and about 6.7 are both above the range, so the scale is held
    // at 1.2, which gives 480 x 360. In the third neither end is set, and 100 x 75 is kept at
    // scale 0.25. In a size range each side is limited on its own: 100 rises to 300 and 1000 drops
    // to 700.
    const struct {
        SizeConstraints constraints;
        Size requested;
        Size nearestSize;
        Size maxSmallerSize;
    } cases[] = {
        // Mean of the ratios 2 and 1 for the nearest size, the smaller ratio for the other.
        {scaleRange(0.5f, 4.0f), {800, 300}, {600, 450}, {400, 300}},
        {scaleRange(0.5f, 1.2f), {2000, 2000}, {480, 360}, {480, 360}},
        {scaleRange(SizeConstraints::notSet, SizeConstraints::notSet),
         {100, 75},
         {100, 75},
         {100, 75}},
        {sizeRange(300, 200, 900, 700), {100, 1000}, {300, 700}, {300, 700}},
        // A maximum below its minimum wins.
        {sizeRange(800, 0, 600, 500), {1000, 400}, {600, 400}, {600, 400}},
        // Width 350 lies halfway between 1.5 and 2 (the earlier wins), height 220 nearer to 3;
        // but only 1.5 and 1 fit under them.
        {perAxis(), {350, 220}, {300, 300}, {300, 100}},
        // Under every scale: entry 0.
        {perAxis(), {10, 10}, {200, 100}, {200, 100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearest(c.constraints, c.requested), c.nearestSize) << c.requested;
        EXPECT_EQ(maxSmaller(c.constraints, c.requested), c.maxSmallerSize) << c.requested;
    }
}

TEST(SizeConstraints, ScaleListTiesAndEmptyLists) {
    SizeConstraints tie;
    tie.kind = SizeConstraints::kindScaleList;
    tie.defaultWidth = tie.defaultHeight = 100;
    tie.numScales = 2;
    tie.scales[0] = 1.0f;
    tie.scales[1] = 2.0f;
    EXPECT_EQ(nearest(tie, {150, 150}), (Size{100, 100})); // halfway: the earlier entry

    SizeConstraints c = test::editorConstraints();
    c.numScales = 0; // only entry 0 is read
    // The request is exactly the size of the last scale, so getting 0.75 back shows that the rest
    // of the list is not searched.
    EXPECT_EQ(nearest(c, {1800, 1400}), (Size{470, 365}));
    EXPECT_EQ(maxSmaller(c, {1800, 1400}), (Size{470, 365}));
}

// Resizing follows from having a choice: a per-axis list needs two entries on an axis, and a size
// range needs a minimum that differs from its maximum. A scale list with one entry is not
// resizable as a whole and preserves no ratio, yet still answers true for each axis; `isResizable`
// gives the overall answer.
TEST(SizeConstraints, DerivedAnswers) {
    SizeConstraints one = test::editorConstraints();
    one.numScales = 1;
    SizeConstraints fixedWidth = sizeRange(500, 100, 500, 900);
    SizeConstraints heightsOnly = perAxis();
    heightsOnly.numScales = 1;
    SizeConstraints neitherAxis = heightsOnly;
    neitherAxis.numScalesY = 1;
    const struct {
        SizeConstraints constraints;
        bool resizable, horizontally, vertically, aspectPreserved;
    } cases[] = {
        {scaleRange(0.5f, 2.0f), true, true, true, true},
        {test::editorConstraints(), true, true, true, true},
        {one, false, true, true, false},
        {fixedWidth, true, false, true, false},
        {perAxis(), true, true, true, false},
        {heightsOnly, true, false, true, false},
        {neitherAxis, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.constraints.isResizable(), c.resizable) << c.constraints.kind;
        EXPECT_EQ(c.constraints.isResizableHorizontally(), c.horizontally) << c.constraints.kind;
        EXPECT_EQ(c.constraints.isResizableVertically(), c.vertically) << c.constraints.kind;
        EXPECT_EQ(c.constraints.isAspectRatioPreserved(), c.aspectPreserved) << c.constraints.kind;
    }
}

TEST(SizeConstraintsDeathTest, UnknownKindStopsTheProgram) {
    SizeConstraints c;
    c.kind = 4;
    EXPECT_DEATH(c.isResizable(), "");
    // Valid pointers and a positive size leave the kind as the only reason to stop.
    int w = 1;
    int h = 1;
    EXPECT_DEATH(c.getNearestValidSize(&w, &h), "");
}

} // namespace
} // namespace varno
