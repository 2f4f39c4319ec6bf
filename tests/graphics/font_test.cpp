/*
 * Draws and measures text in a real typeface and checks the results against pixel boxes worked out
 * by hand from its glyph tables. Each fixture test gets a font of its own, so the glyph cache
 * starts empty and its size can be compared before and after a draw. Text goes through `fillText`
 * into a small picture, which then reports the bounding box of the pixels that differ from its
 * background. The last test does without the fixture: four threads draw through one shared font,
 * and their pixels must equal those of a sequential run.
 */
#include "graphics/font.h"

#include "core/allocation.h"
#include "graphics/owned_image.h"
#include "support/allocation_counter.h"
#include "support/lato_font.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace varno;

using test::latoBytes;
using test::latoPath;

/// Lato Semibold, whose header gives ascender 1974 and descender -426: at 240 px a font unit is
/// 0.1 px. From its tables: "H" has the box (171, 0)-(1363, 1440) and advance 1535, "I" the box
/// (171, 0)-(406, 1440), the space advance 498.
class FontTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test dereferences an unset
    // `font`.
    void SetUp() override {
        ASSERT_FALSE(latoBytes().empty()) << latoPath << " is missing: install fonts-lato";
        font = mallocNew<Font>(std::span(latoBytes()));
    }

    /// A picture of one colour, and the bounding box of the pixels that changed since.
    struct Picture {
        OwnedImage<RGBA> image;
        RGBA background;

        Picture(int width, int height, RGBA fill) : background(fill) {
            image.setSize(width, height);
            test::fillImage(view(), fill);
        }

        ImageRef<RGBA> view() const { return image.imageRef(); }

        // The search starts from an inverted box, which the first differing pixel collapses onto
        // itself; x + 1 and y + 1 make the far edges exclusive. If nothing differs, x1 stays at or
        // above x2 and the empty box is returned. A pixel painted in exactly the background colour
        // does not count as changed.
        box2i changedArea() const {
            box2i area{image.width(), image.height(), 0, 0};
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!(view().at(x, y) == background))
                        area = {std::min(area.x1, x), std::min(area.y1, y),
                                std::max(area.x2, x + 1), std::max(area.y2, y + 1)};
            return area.x1 < area.x2 ? area : box2i{};
        }

        // Both pictures must have the same size, because only this one's is read. Rows are
        // compared through `scanline`, four bytes a pixel, so bytes between rows take no part, and
        // neither does `background`.
        bool operator==(const Picture& other) const {
            for (int y = 0; y < image.height(); ++y)
                if (std::memcmp(view().scanline(y), other.view().scanline(y), 4 * image.width()) !=
                    0)
                    return false;
            return true;
        }
    };

    Owned<Font> font;
};

TEST_F(FontTest, MetricsComeFromTheHorizontalHeader) {
    EXPECT_EQ(font->ascent(), 1974);
    EXPECT_EQ(font->descent(), -426);
    EXPECT_EQ(font->lineGap(), 0);
}

TEST_F(FontTest, MeasuresFromGlyphBoxesAndAdvances) {
    // Boxes are relative to the pen on the baseline, with y pointing down, and are rounded
    // outwards. "H" spans 17.1 to 136.3 and rises 144, giving (17, -144, 137, 0). In " H" the
    // shift of 0.75 moves the right edge to 137.05, hence 138, and the pen's whole part of 49
    // makes that 187.
    const struct {
        const char* text;
        float spacing;
        box2i expected;
    } cases[] = {
        {"", 0, {0, 0, 0, 0}},
        {" ", 0, {0, 0, 0, 0}},
        {"H", 0, {17, -144, 137, 0}},
        // The second pen stands at 153.5: shift 0.5, box [17, 137) moved by 153.
        {"HH", 0, {17, -144, 290, 0}},
        {"HH", 10, {17, -144, 300, 0}},
        // A space first counts as the point at the origin; "H" then at 49.8, shift 0.75.
        {" H", 0, {0, -144, 187, 0}},
        {"I", 0, {17, -144, 41, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->measureText(c.text, 240, c.spacing), c.expected)
            << '"' << c.text << "\" + " << c.spacing;
}

// The two bytes C3 A9 form one code point. The byte FF cannot occur in UTF-8, so it becomes
// U+FFFD, and decoding must resume at the very next byte for "z" to survive.
TEST_F(FontTest, LaysOutEveryCodePointAndReplacesMalformedUtf8) {
    std::vector<char32_t> seen;
    std::vector<float> shifts;
    font->iterateCharacterPositions(
        "a\xC3\xA9\xFFz", 24, 0, 0.3f, 0.6f,
        [&](int index, char32_t ch, box2i, float scale, float xShift, float yShift) {
            EXPECT_EQ(index, static_cast<int>(seen.size()));
            EXPECT_FLOAT_EQ(scale, 0.01f);
            // Shifts go to the nearest eighth: 0.6 x 8 = 4.8 becomes 5, and 0.3 x 8 = 2.4 becomes
            // 2.
            EXPECT_FLOAT_EQ(yShift, 0.625f); // 0.6 to eighths
            seen.push_back(ch);
            shifts.push_back(xShift);
        });
    EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'\u00E9', U'\uFFFD', U'z'}));
    EXPECT_FLOAT_EQ(shifts[0], 0.25f); // 0.3 to eighths
}

TEST_F(FontTest, EmptyTextAndSpacesDrawNothing) {
    Picture picture(64, 32, {10, 20, 30, 40});
    for (const char* text : {"", " ", "   "})
        for (const auto alignment : {HorizontalAlignment::left, HorizontalAlignment::center})
            fillText(picture.view(), *font, text, 20, 0, {255, 255, 255, 255}, 30, 16, alignment,
                     VerticalAlignment::center);
    EXPECT_EQ(picture.changedArea(), box2i{});
}

TEST_F(FontTest, TheWholeGlyphBoxTakesTheColourDividedBy256AndItsAlpha) {
    // White over white gives 254 whatever the coverage, so the changed area is the glyph's box.
    Picture picture(300, 200, {255, 255, 255, 7});
    fillText(picture.view(), *font, "I", 240, 0, {255, 255, 255, 200}, 50, 160);
    // The measured box (17, -144, 41, 0) moved by the pen position (50, 160).
    EXPECT_EQ(picture.changedArea(), (box2i{67, 16, 91, 160}));
    for (int y = 16; y < 160; ++y)
        for (int x = 67; x < 91; ++x)
            ASSERT_EQ(picture.view().at(x, y), (RGBA{254, 254, 254, 200})) << x << ", " << y;

    // The stem is fully covered: (255 x 255 + 128) >> 8 over black.
    Picture dark(300, 200, {0, 0, 0, 0});
    fillText(dark.view(), *font, "I", 240, 0, {255, 100, 0, 255}, 50, 160);
    // Column 79 lies well inside the stem, which runs from 67.1 to 90.6. Green gives (100 x 255 +
    // 128) >> 8 = 100, so the division by 256 costs red one step but green none.
    EXPECT_EQ(dark.view().at(79, 100), (RGBA{254, 100, 0, 255}));
}

TEST_F(FontTest, AlignmentsMoveTheMeasuredArea) {
    const RGBA ink{255, 255, 255, 255};
    // The alignments are plain integers so that values outside the enumerations can be passed as
    // well.
    const auto draw = [&](float x, float y, int horizontal, int vertical) {
        Owned<Picture> picture = mallocNew<Picture>(300, 300, RGBA{0, 0, 0, 0});
        // At 241 px the capital height is 144.6, rounded out to 145. An odd height is needed for
        // the vertical centre to fall on a half and show which way it is rounded.
        fillText(picture->view(), *font, "I", 241, 0, ink, x, y,
                 static_cast<HorizontalAlignment>(horizontal),
                 static_cast<VerticalAlignment>(vertical));
        return picture;
    };
    // At 241 px "I" measures (17, -145, 41, 0).
    EXPECT_EQ(draw(100, 200, 0, 0)->changedArea(), (box2i{117, 55, 141, 200}));
    // Centring takes (17 + 41) / 2 = 29 off x: the left edge is 100 - 29 + 17 = 88.
    EXPECT_EQ(draw(100, 200, 1, 0)->changedArea(), (box2i{88, 55, 112, 200}));
    // Vertical value 2 puts the top of the box at y, so the baseline lands at 20 + 145 = 165.
    EXPECT_EQ(draw(100, 20, 0, 2)->changedArea(), (box2i{117, 20, 141, 165}));
    // The centre is (-145 + 0) / 2 = -72, cut towards zero rather than down to -73.
    EXPECT_EQ(draw(100, 100, 0, 1)->changedArea(), (box2i{117, 27, 141, 172}));
    // Values out of range behave as left and baseline.
    EXPECT_TRUE(*draw(100, 200, 2, 3) == *draw(100, 200, 0, 0));
    EXPECT_TRUE(*draw(100, 200, -1, 7) == *draw(100, 200, 0, 0));
}

TEST_F(FontTest, GlyphsAreCachedPerSubPixelShift) {
    Picture picture(200, 60, {0, 0, 0, 0});
    const RGBA ink{200, 220, 255, 255};
    fillText(picture.view(), *font, "level", 24, 0, ink, 10.0f, 40);
    const std::size_t afterFirst = font->glyphCache().size();
    EXPECT_GE(afterFirst, 4u); // "e" may come twice at different shifts

    // Created after the first draw, the counter sees the repeat alone, which must find its glyphs
    // in the cache and allocate nothing.
    const test::AllocationCounter counter;
    fillText(picture.view(), *font, "level", 24, 0, ink, 10.0f, 40);
    EXPECT_EQ(counter.calls(), 0u);
    EXPECT_EQ(font->glyphCache().size(), afterFirst);

    // A glyph half a pixel further is a new rendering, with shift 0.5.
    fillText(picture.view(), *font, "k", 24, 0, ink, 10.0f, 40);
    // Read after the draw at 10.0, so that the one entry added next can come from the new shift
    // alone.
    const std::size_t withK = font->glyphCache().size();
    fillText(picture.view(), *font, "k", 24, 0, ink, 10.5f, 40);
    EXPECT_EQ(font->glyphCache().size(), withK + 1);
    // The key holds the code point, the scale 24 / 2400 and the two shifts; y = 40 is whole, so
    // the last one is 0.
    font->glyphCache().requestGlyph({U'k', 0.01f, 0.5f, 0.0f}, 1, 1); // found, so not added
    EXPECT_EQ(font->glyphCache().size(), withK + 1);
}

TEST_F(FontTest, TextOutsideIsClippedAndStillCached) {
    Picture picture(40, 40, {0, 0, 0, 0});
    // The pen stands left of column 0 and the baseline below the last row, so the glyph is cut at
    // both edges.
    fillText(picture.view(), *font, "W", 60, 0, {255, 255, 255, 255}, -20, 50);
    const box2i area = picture.changedArea();
    EXPECT_EQ(area.x1, 0);
    EXPECT_EQ(area.y2, 40);

    Picture untouched(40, 40, {0, 0, 0, 0});
    const std::size_t before = font->glyphCache().size();
    // The glyph lies wholly to the right of the picture, yet it must add one cache entry:
    // visibility does not decide what is cached.
    fillText(untouched.view(), *font, "Q", 60, 0, {255, 255, 255, 255}, 500, 20);
    EXPECT_EQ(untouched.changedArea(), box2i{});
    EXPECT_EQ(font->glyphCache().size(), before + 1);
}

TEST_F(FontTest, NaNAndHugeValuesDrawNothingAndDoNotCache) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const RGBA ink{255, 255, 255, 255};
    Picture picture(40, 40, {0, 0, 0, 0});
    fillText(picture.view(), *font, "Aq", nan, 0, ink, 10, 20);
    fillText(picture.view(), *font, "Aq", 20, 0, ink, nan, inf);
    EXPECT_EQ(font->glyphCache().size(), 0u);
    // Whole numbers this large have no fraction: the glyphs are cached, and drawn far away.
    fillText(picture.view(), *font, "Aq", 20, 0, ink, 1e30f, -1e30f, HorizontalAlignment::center,
             VerticalAlignment::center);
    EXPECT_EQ(font->glyphCache().size(), 2u);
    EXPECT_EQ(picture.changedArea(), box2i{});

    // A NaN spacing spoils the pen after the first glyph.
    fillText(picture.view(), *font, "Aq", 20, nan, ink, 10, 20);
    EXPECT_FALSE(picture.changedArea().empty());
    EXPECT_EQ(font->glyphCache().size(), 2u);
}

// The one check is that a picture was saved; how the text looks has to be judged by eye.
TEST_F(FontTest, DrawsReadableText) {
    Picture picture(420, 150, {24, 26, 32, 0});
    const auto line = [&](const char* text, float size, RGBA color, float x, float y,
                          HorizontalAlignment h = HorizontalAlignment::left) {
        fillText(picture.view(), *font, text, size, 0, color, x, y, h);
    };
    line("Velmora", 44, {235, 235, 240, 255}, 12, 48);
    line("Transient shaper \xE2\x80\x94 Attack 12.5 dB", 18, {255, 170, 60, 255}, 12.3f, 78);
    // The literal is split because a hex escape takes in all hex digits that follow it: the "3" of
    // "3 dB" would otherwise join \x92.
    line("Sustain \xE2\x88\x92"
         "3 dB  \xC3\x84\xC3\xB6\xC3\xBC",
         14, {140, 200, 255, 128}, 12.6f, 100);
    line("centred", 16, {255, 255, 255, 255}, 210, 130, HorizontalAlignment::center);
    line("clipped at the edge", 16, {120, 255, 120, 255}, 330, 140);
    const std::string path = test::savePicture(picture.view(), "font_lato_text");
    EXPECT_FALSE(path.empty());
}

TEST(FontThreads, ConcurrentDrawingMatchesDrawingAlone) {
    ASSERT_FALSE(latoBytes().empty()) << latoPath << " is missing: install fonts-lato";
    const char* texts[] = {"Attack", "Sustain", "0.25 ms", "-12 dB", "Release \xC3\xA9"};
    // Text, size and position depend on `i` and `seed` alone, so equal seeds must give equal
    // pictures. Sizes cycle through 12, 15, 18 and 21, and the step of 0.37 in x varies the
    // sub-pixel shift.
    const auto drawAll = [&](Font& font, OwnedImage<RGBA>& image, int seed) {
        for (int i = 0; i < 20; ++i) {
            const char* text = texts[(i + seed) % 5];
            fillText(image.imageRef(), font, text, 12 + float(i % 4) * 3, 0.5f,
                     {255, 255, 255, 255}, 3.0f + float(i) * 0.37f, 10 + float(i) * 5);
        }
    };
    const auto blank = [](OwnedImage<RGBA>& image) {
        image.setSize(120, 120);
        test::fillImage(image.imageRef(), RGBA{0, 0, 0, 0});
    };

    Owned<Font> alone = mallocNew<Font>(std::span(latoBytes()));
    OwnedImage<RGBA> expected[4];
    for (int t = 0; t < 4; ++t) {
        blank(expected[t]);
        drawAll(*alone, expected[t], t);
    }

    Owned<Font> shared = mallocNew<Font>(std::span(latoBytes()));
    OwnedImage<RGBA> drawn[4];
    {
        // Leaving the block destroys the threads, which joins them, so the comparison below reads
        // finished pictures.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            blank(drawn[t]);
            // `t` is captured by value because the loop goes on changing it. Each thread writes to
            // its own picture; the font is what they share.
            threads.emplace_back([&, t] { drawAll(*shared, drawn[t], t); });
        }
    }
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < 120; ++y)
            ASSERT_EQ(std::memcmp(drawn[t].imageRef().scanline(y),
                                  expected[t].imageRef().scanline(y), 120 * 4),
                      0)
                << t << " row " << y;
    // A glyph that several threads ask for at once must still end up as one entry, as it does in
    // the sequential run.
    EXPECT_EQ(shared->glyphCache().size(), alone->glyphCache().size());
}

} // namespace
