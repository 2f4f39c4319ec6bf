/*
 * Checks how an image lays out its memory and how it copies inner pixels out into its border. The
 * first tests call setSize and examine the view it yields: pitch, alignment, reach of the border,
 * sizes of zero. The later ones start from BorderFixture, call replicateBordersTouching with a
 * rectangle, and compare border pixels with the nearest inner pixel or with the old border value.
 * Rectangles are left, top, right, bottom, the last two excluded.
 */
#include "graphics/owned_image.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace varno;

TEST(OwnedImage, LayoutsOfTheEditorHaveTheirPitchAndAlignment) {
    const struct {
        int width, height, border, borderRight, alignment;
        std::int32_t expectedPitch;
    } cases[] = {
        {313, 243, 0, 0, 1, 313 * 2},     // a mipmap level
        {626, 487, 1, 2, 1, 2 * 626 + 6}, // level 0 of the depth map
        {626, 487, 0, 0, 16, 2512},       // 626 x 4 = 2504, raised to 16
        {626, 487, 0, 3, 16, 2528},       // 629 x 4 = 2516, raised to 16
    };
    for (const auto& c : cases) {
        OwnedImage<L16> depth;
        OwnedImage<RGBA> colour;
        // The alignment also picks the pixel type: rows with 1 are measured with two-byte L16, the
        // others with four-byte RGBA. A new row needs a pitch to match, such as (626 + 1 + 2) x 2
        // = 1258 in the second one.
        const bool isDepth = c.alignment == 1;
        if (isDepth)
            depth.setSize(c.width, c.height, c.border, c.borderRight, c.alignment);
        else
            colour.setSize(c.width, c.height, c.border, c.borderRight, c.alignment);
        const std::int32_t pitch = isDepth ? depth.pitch() : colour.pitch();
        EXPECT_EQ(pitch, c.expectedPitch) << c.width << " " << c.border;
        if (!isDepth) {
            const ImageRef<RGBA> view = colour.imageRef();
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(view.pixels) % c.alignment, 0u);
            EXPECT_EQ(view.pitch, c.expectedPitch);
            EXPECT_EQ(view.width, c.width);
            EXPECT_EQ(view.height, c.height);
        }
    }
}

TEST(OwnedImage, EveryBorderPixelIsAddressable) {
    // The address sanitizer stops the test if any write below leaves the block.
    OwnedImage<L16> image;
    image.setSize(37, 11, 1, 2);
    const ImageRef<L16> view = image.imageRef();
    // The border is 1 pixel at the left, top and bottom and 2 at the right, so x runs from -1 to
    // 38 and y from -1 to 11: 40 x 13 = 520 writes.
    for (int y = -1; y < view.height + 1; ++y)
        for (int x = -1; x < view.width + 2; ++x)
            view.at(x, y).l = 7;
    EXPECT_EQ(view.at(-1, -1).l, 7);

    OwnedImage<RGBA> aligned;
    aligned.setSize(5, 3, 2, 3, 16);
    const ImageRef<RGBA> alignedView = aligned.imageRef();
    for (int y = -2; y < 3 + 2; ++y)
        for (int x = -2; x < 5 + 3; ++x)
            alignedView.at(x, y) = {1, 2, 3, 4};
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(alignedView.pixels) % 16, 0u);
}

TEST(OwnedImage, EmptySizeAndCropsAreValid) {
    OwnedImage<RGBA> image;
    EXPECT_EQ(image.imageRef().width, 0);
    image.setSize(0, 0);
    EXPECT_EQ(image.imageRef().width, 0);
    EXPECT_EQ(image.imageRef().height, 0);
    image.setSize(8, 8);
    // The box holds corners, not a size: columns 3 to 3 give width 0, while rows 3 to 6 still give
    // height 3.
    const ImageRef<RGBA> crop = image.imageRef().crop({3, 3, 3, 6});
    EXPECT_EQ(crop.width, 0);
    EXPECT_EQ(crop.height, 3);
    image.setSize(0, 4, 1, 1); // a border alone still gets a block
    image.imageRef().at(-1, -1) = {};
}

/// A depth image whose inner pixel (x, y) holds 100 + 10 y + x and whose border holds 1.
struct BorderFixture {
    static constexpr int width = 5, height = 4;
    OwnedImage<L16> image;

    BorderFixture() {
        image.setSize(width, height, 1, 2);
        for (int y = -1; y <= height; ++y)
            for (int x = -1; x < width + 2; ++x) {
                // Inner values run from 100 to 134 without a repeat, as x stays below 10, so a
                // border pixel copied from the wrong place shows up.
                const bool inside = x >= 0 && x < width && y >= 0 && y < height;
                at(x, y) = inside ? static_cast<std::uint16_t>(100 + 10 * y + x) : 1;
            }
    }

    std::uint16_t& at(int x, int y) { return image.imageRef().at(x, y).l; }

    /// The border pixel (x, y) should hold the inner pixel nearest to it.
    static std::uint16_t nearestInner(int x, int y) {
        // Example: (6, 4) is held to (4, 3) and gives 100 + 30 + 4 = 134.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return static_cast<std::uint16_t>(100 + 10 * y + x);
    }
};

TEST(OwnedImage, ReplicatingTheWholeImageFillsTheBorderFrameWithCorners) {
    BorderFixture f;
    f.image.replicateBordersTouching({0, 0, BorderFixture::width, BorderFixture::height});
    for (int y = -1; y <= BorderFixture::height; ++y)
        for (int x = -1; x < BorderFixture::width + 2; ++x)
            EXPECT_EQ(f.at(x, y), f.nearestInner(x, y)) << x << ", " << y;
}

TEST(OwnedImage, ReplicationChangesOnlyTheBorderNextToTheRectangle) {
    BorderFixture middle;
    // Columns 1 to 3 and rows 1 to 2 stay one pixel away from each edge, so no border pixel may
    // change.
    middle.image.replicateBordersTouching({1, 1, 4, 3});
    for (int y = -1; y <= BorderFixture::height; ++y)
        for (int x = -1; x < BorderFixture::width + 2; ++x)
            if (x < 0 || x >= BorderFixture::width || y < 0 || y >= BorderFixture::height) {
                EXPECT_EQ(middle.at(x, y), 1) << x << ", " << y;
            }

    // Touching the top edge only, columns 1 and 2: the row above gets those columns.
    BorderFixture top;
    top.image.replicateBordersTouching({1, 0, 3, 2});
    for (int x = -1; x < BorderFixture::width + 2; ++x)
        EXPECT_EQ(top.at(x, -1), x == 1 || x == 2 ? top.nearestInner(x, -1) : 1) << x;
    EXPECT_EQ(top.at(-1, 0), 1);

    // The bottom right corner: the right columns of its rows, the row below and the corner.
    BorderFixture corner;
    corner.image.replicateBordersTouching({3, 2, 5, 4});
    // The rectangle covers columns 3 and 4 of rows 2 and 3: (5, 2) takes 124, while (6, 3) and (6,
    // 4) both take 134.
    EXPECT_EQ(corner.at(5, 2), corner.nearestInner(5, 2));
    EXPECT_EQ(corner.at(6, 3), corner.nearestInner(6, 3));
    EXPECT_EQ(corner.at(6, 4), corner.nearestInner(6, 4));
    EXPECT_EQ(corner.at(3, 4), corner.nearestInner(3, 4));
    EXPECT_EQ(corner.at(2, 4), 1);
    EXPECT_EQ(corner.at(5, 1), 1);
    EXPECT_EQ(corner.at(-1, 3), 1);
}

} // namespace
