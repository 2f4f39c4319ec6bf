/*
 * Checks the renderer by what it writes: a console gets a grid, options, a palette and a buffer
 * owned by the test, and after render() the tests read back single pixels, the update rectangle or
 * the whole picture. Calling getUpdateRect() between drawing and rendering is optional and must
 * not change the result. The incremental tests compare a console kept over many frames with a
 * fresh one that draws the same frame once, so a full render serves as the expected picture.
 * Kernel and colour conversion are tested directly, without a console. The ConsolePictures tests
 * assert nothing about pixels and save pictures for a person to look at.
 */
#include "textmode/console.h"

#include "support/picture.h"
#include "textmode/glyphs.h"
#include "textmode/markup.h"
#include "textmode/post_math.h"
#include "textmode/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace halvex {
namespace {

/// An output buffer of the caller's, with a pitch wider than its rows to catch pitch mistakes.
struct Output {
    // The fill stands for whatever the buffer held before the render, which the blending tests
    // expect to be kept or mixed in.
    Output(int width, int height, rgba_t fill = {})
        : w(width), h(height), stride(width + 3), pixels(std::size_t(stride) * height, fill) {}

    // The console gets a raw pointer into this vector, so the Output must stay alive, and its
    // vector unresized, until the last render. The pitch is in bytes, at four bytes a pixel.
    void attach(TM_Console& console) {
        console.setOutputBuffer(pixels.data(), w, h, std::ptrdiff_t(stride) * 4);
    }
    rgba_t at(int x, int y) const { return pixels[std::size_t(y) * stride + x]; }

    // Leaves out the three spare pixels at the end of each row, so that two outputs compare by
    // their pictures alone.
    std::vector<rgba_t> rows() const {
        std::vector<rgba_t> out;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), pixels.begin() + y * stride, pixels.begin() + y * stride + w);
        return out;
    }

    void save(const char* name) {
        test::savePicture(
            {w, h, std::int64_t(stride) * 4, reinterpret_cast<varno::RGBA*>(pixels.data())}, name);
    }

    int w, h, stride;
    std::vector<rgba_t> pixels;
};

/// Options with no effect on the colours, copied into the output.
TM_Options plainOptions() {
    TM_Options o;
    // 1 overwrites the output; 0, which the blending tests set, mixes by the source alpha.
    o.blendMode = 1;
    o.glowNoise = false;
    return o;
}

/// Everything the renderer can do at once, as the editor sets it up.
TM_Options allEffects() {
    TM_Options o;
    o.blendMode = 1;
    // Lets a render build on the pixels of the one before it, which is what the incremental tests
    // put to the proof.
    o.partialUpdates = true;
    o.blinkTimeMs = 1000;
    o.crtEmulation = true;
    o.vignetting = true;
    o.vignettingRadius = 1.05f;
    o.vignettingOpacity = 0.35f;
    o.vignettingColor = {0, 0, 20, 255};
    o.tonemapping = true;
    o.blurBackground = true;
    o.borderShiny = true;
    o.borderColor = 8;
    return o;
}

TEST(ConsoleLayout, TheEditorsGridIsScaledTwiceAndCentred) {
    TM_Console console;
    console.size(32, 20);
    console.options(plainOptions());
    console.setForeground(15);
    // One short of the 640 cells, so that the grid cannot scroll and its last cell stays blank to
    // check against.
    for (int i = 0; i < 32 * 20 - 1; ++i)
        console.printChar(0x2588);
    // Cells of 8 pixels make 256 x 160, and 2 is the largest whole scale that fits: three times
    // would need 768 columns. The odd spare row goes below the grid, 83 above and 84 below.
    Output out(626, 487);
    out.attach(console);
    console.render();
    const rgba_t white = {255, 255, 255, 255};
    const rgba_t border = {0, 0, 0, 0}; // palette 0's colour 0
    // Room 114 x 167 around 512 x 320 pixels: offsets (57, 83).
    EXPECT_EQ(out.at(56, 200), border);
    EXPECT_EQ(out.at(57, 200), white);
    EXPECT_EQ(out.at(568, 392), border); // the last cell was left blank
    EXPECT_EQ(out.at(568, 100), white);
    EXPECT_EQ(out.at(569, 100), border);
    EXPECT_EQ(out.at(300, 82), border);
    EXPECT_EQ(out.at(300, 83), white);
    EXPECT_EQ(out.at(300, 402), white);
    EXPECT_EQ(out.at(300, 403), border);
}

TEST(ConsoleLayout, AnOutputSmallerThanTheGridClipsItAtScaleOne) {
    TM_Console console;
    console.size(32, 20);
    console.options(plainOptions());
    console.setForeground(15);
    console.setCursor(24, 12);
    console.printChar(0x2588); // glyph pixels 192..199 x 96..103, outside 200 x 100 in part
    // The grid needs 256 x 160 pixels, but the scale does not go below 1 and the offsets stay 0
    // instead of turning negative. So the grid's top left corner shows, with the first four rows
    // of this glyph.
    Output out(200, 100);
    out.attach(console);
    console.render();
    EXPECT_EQ(out.at(191, 99), (rgba_t{}));
    EXPECT_EQ(out.at(192, 96), (rgba_t{255, 255, 255, 255}));
    EXPECT_EQ(out.at(199, 99), (rgba_t{255, 255, 255, 255}));
}

TEST(ConsoleLayout, TheUpdateRectangleIsTheChangedCellsGrownByHalfTheKernel) {
    // In these cases the taps are 20 * scale * blurScale + 1, rounded down, and at most 63: scale
    // 4 would give 81 and gets 63. The count is odd each time, so half of it reaches equally far
    // on both sides.
    const struct {
        int width, height;
        float blurScale;
        int scale, offsetX, offsetY, taps;
    } cases[] = {
        {626, 487, 1.0f, 2, 57, 83, 41}, {256, 160, 1.0f, 1, 0, 0, 21},
        {800, 500, 1.0f, 3, 16, 10, 61}, {1100, 700, 1.0f, 4, 38, 30, 63},
        {626, 487, 0.5f, 2, 57, 83, 21}, {626, 487, 0.01f, 2, 57, 83, 1},
    };
    for (const auto& c : cases) {
        TM_Console console;
        console.size(32, 20);
        TM_Options o = plainOptions();
        o.partialUpdates = true;
        o.blurScale = c.blurScale;
        console.options(o);
        Output out(c.width, c.height);
        out.attach(console);
        // Makes the blank grid the picture already shown, so that the one cell printed next is the
        // whole change.
        console.render();
        console.setCursor(5, 3);
        console.print("x");
        // A changed pixel's glow reaches half the kernel. In the first case that is 41 / 2 = 20
        // with cells of 16 pixels, so x runs from 57 + 80 - 20 = 117 to 57 + 96 + 20 = 173.
        const int e = c.taps / 2;
        const int cell = 8 * c.scale;
        const rect_t expected = {c.offsetX + 5 * cell - e, c.offsetY + 3 * cell - e,
                                 c.offsetX + 6 * cell + e, c.offsetY + 4 * cell + e};
        EXPECT_EQ(console.getUpdateRect(), expected) << c.width << " x " << c.height;
    }
}

TEST(ConsoleKernel, TwentyOneTapsOfSigmaTwoAndAHalf) {
    std::array<float, 63> taps{};
    makeGaussianKernel(21, 2.5f, 0.0f, taps);
    EXPECT_EQ(taps[9], taps[10]); // the glow lies half a pixel toward higher x and y
    EXPECT_NEAR(taps[10], 0.15543f, 0.00001f);
    EXPECT_NEAR(taps[20], 0.00003f, 0.00001f);
    // Taps 0 to 19 mirror each other around the gap between 9 and 10. Tap 20 has no partner and
    // starts 10 pixels out, four sigmas, so it must be the smallest.
    for (int i = 0; i < 20; ++i)
        EXPECT_GT(taps[std::size_t(i)], taps[20]) << i;
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.begin() + 21, 0.0), 1.0, 1e-6);
    // Tap i integrates the density over [i - 10, i - 9]: erf(0.4 / sqrt 2) / 2 - erf(0) / 2 for
    // tap 10, 0.15542.
    EXPECT_NEAR(taps[10], std::erf(1.0 / (2.5 * std::sqrt(2.0))) / 2, 1e-5);

    // The narrowest kernel, of a tiny glow radius, keeps the pixel as it is.
    makeGaussianKernel(1, 0.0f, 0.0f, taps);
    EXPECT_EQ(taps[0], 1.0f);
}

TEST(ConsoleColour, StudioRangeBT601BothWays) {
    const struct {
        rgba_t rgb;
        YCbCrA_t ycc;
    } cases[] = {
        {{255, 255, 255, 255}, {235, 128, 128, 255}},
        {{0, 0, 0, 7}, {16, 128, 128, 7}},
        {{128, 128, 128, 0}, {126, 128, 128, 0}},
    };
    // Greys have neutral chroma, 128, and must survive the round trip exactly; alpha passes
    // through unchanged. Luma runs from 16 to 235: grey 128 becomes 16 + 219 * 128 / 255 = 125.9,
    // stored as 126.
    for (const auto& c : cases) {
        YCbCrA_t ycc;
        convertRGBA8ToBT601({&c.rgb, 1}, {&ycc, 1});
        EXPECT_EQ(ycc, c.ycc);
        std::uint8_t bytes[4] = {ycc.y, ycc.cb, ycc.cr, ycc.a};
        convertBT601ToRGBInPlace(bytes);
        EXPECT_EQ((rgba_t{bytes[0], bytes[1], bytes[2], bytes[3]}), c.rgb);
    }
    // Pure red: Cb = floor(-9690 / 256) + 128, rounding down, not toward zero.
    const rgba_t red = {255, 0, 0, 255};
    YCbCrA_t ycc;
    convertRGBA8ToBT601({&red, 1}, {&ycc, 1});
    EXPECT_EQ(ycc, (YCbCrA_t{81, 90, 254, 255}));
}

TEST(ConsoleOutput, BlendingKeepsTheOutputUnderTransparentPaper) {
    TM_Console console;
    console.size(2, 1);
    TM_Options o = plainOptions();
    o.blendMode = 0;
    console.options(o);
    // Only the first of the two cells is printed. The second stays paper, which is colour 0 with
    // alpha 0 in the default palette.
    console.setForeground(15);
    console.printChar(0x2588);
    const rgba_t under = {10, 20, 30, 40};
    Output out(16, 8, under);
    out.attach(console);
    console.render();
    EXPECT_EQ(out.at(3, 3), (rgba_t{255, 255, 255, 255})); // alpha 255 copies
    EXPECT_EQ(out.at(12, 3), under);                       // alpha 0 keeps all four channels
}

TEST(ConsoleOutput, BlendingMixesByTheSourceAlpha) {
    TM_Console console;
    console.size(1, 1);
    TM_Options o = plainOptions();
    o.blendMode = 0;
    console.options(o);
    std::array<std::uint32_t, 16> colors = PALETTE_DATA[0];
    // A palette entry holds red in its highest byte and alpha in its lowest.
    colors[0] = 0xC8640080; // (200, 100, 0) at alpha 128
    console.setPalette(colors);
    Output out(8, 8, {0, 50, 255, 255});
    out.attach(console);
    console.render();
    // floor((s * 128 + d * 127) / 255) per channel, alpha included.
    EXPECT_EQ(out.at(0, 0), (rgba_t{100, 75, 127, 191}));
}

/// A console with an output, rendered once.
struct Screen : ::testing::Test {
    // Ends with the first picture rendered at blink time 0.1 s, so a test's rectangle shows only
    // what changed after that.
    Screen() : out(626, 487) {
        console.size(32, 20);
        TM_Options o = plainOptions();
        o.partialUpdates = true;
        console.options(o);
        out.attach(console);
        console.advanceBlink(0.1); // blinking cells show
        draw();
        console.render();
    }

    // Clearing first also resets colours and style, so a second call writes exactly the same
    // cells, and a change reported after it comes from the blink phase or the palette.
    void draw() {
        console.clearScreen();
        console.setCursor(1, 1);
        console.setForeground(12);
        console.print("steady");
        console.setCursor(1, 3);
        console.setForeground(10);
        console.setStyle(styleBlink);
        console.print("blinking");
        console.setStyle(0);
    }

    // The pixels of the cells from (x1, y1) up to but not including (x2, y2), grown by e on each
    // side. The 57, 83 and 16 are this output's offsets and cell size at scale 2, and 20 is half
    // of its 41 taps.
    static rect_t cellsAt(int x1, int y1, int x2, int y2, int e = 20) {
        return {57 + x1 * 16 - e, 83 + y1 * 16 - e, 57 + x2 * 16 + e, 83 + y2 * 16 + e};
    }

    TM_Console console;
    Output out;
};

TEST_F(Screen, TheSameTextAgainChangesNothing) {
    // Every cell is cleared and written again here, so changes must be found by comparing
    // contents, not by noting which cells were written.
    draw();
    EXPECT_TRUE(console.getUpdateRect().empty());
}

TEST_F(Screen, BlinkingCellsChangeExactlyWhenThePhaseFlips) {
    console.advanceBlink(0.2); // 0.3 s: visible until 0.5 s
    draw();
    EXPECT_TRUE(console.getUpdateRect().empty());
    // Settles the picture at 0.3 s, so that the next rectangle holds nothing but the flip at 0.6
    // s.
    console.render();
    console.advanceBlink(0.3);
    draw();
    EXPECT_EQ(console.getUpdateRect(), cellsAt(1, 3, 9, 4));
}

TEST_F(Screen, APaletteChangeRedrawsTheCellsThatUseItOnly) {
    std::array<std::uint32_t, 16> colors = PALETTE_DATA[0];
    // Colour 12 is the ink of the word in row 1, columns 1 to 6. The blinking word uses colour 10
    // and must stay out of the rectangle.
    colors[12] = 0x123456FF;
    console.setPalette(colors);
    draw();
    EXPECT_EQ(console.getUpdateRect(), cellsAt(1, 1, 7, 2));
    console.render(); // the rectangle came from getUpdateRect: this render must still use it
    const rgba_t ink = {0x12, 0x34, 0x56, 0xFF};
    // Counted over the word's 96 x 16 pixels, with a loose lower bound, since the exact number of
    // ink pixels depends on the shapes of the glyphs.
    int inked = 0;
    for (int y = 83 + 16; y < 83 + 32; ++y)
        for (int x = 57 + 16; x < 57 + 112; ++x)
            inked += out.at(x, y) == ink ? 1 : 0;
    EXPECT_GT(inked, 100);
}

TEST_F(Screen, ABorderColourReachesTheOutputAtTheNextRender) {
    std::array<std::uint32_t, 16> colors = PALETTE_DATA[0];
    // Colour 0 is both paper and border here, so the change covers the whole output. The two
    // pixels checked below lie in the margins, which no cell reaches.
    colors[0] = 0x203040FF;
    console.setPalette(colors);
    EXPECT_EQ(console.getUpdateRect(), (rect_t{0, 0, 626, 487}));
    console.render();
    EXPECT_EQ(out.at(3, 3), (rgba_t{0x20, 0x30, 0x40, 0xFF}));
    EXPECT_EQ(out.at(620, 480), (rgba_t{0x20, 0x30, 0x40, 0xFF}));
}

TEST_F(Screen, ASecondDetectionBeforeTheRenderKeepsTheBlinkPhase) {
    console.advanceBlink(0.5); // 0.6 s: hidden
    draw();
    EXPECT_FALSE(console.getUpdateRect().empty());
    draw(); // the console's owner redraws its grid between the two calls
    // Nothing has been rendered in between, so the old picture still shows the word and this
    // rectangle must still cover it. If the first detection had recorded the hidden phase as
    // shown, this one would come out empty and the word would stay visible.
    EXPECT_EQ(console.getUpdateRect(), cellsAt(1, 3, 9, 4));
    console.render();
    // Every pixel of the blinking word is paper now.
    for (int y = 83 + 48; y < 83 + 64; ++y)
        for (int x = 57 + 16; x < 57 + 144; ++x)
            ASSERT_EQ(out.at(x, y), (rgba_t{})) << x << ", " << y;
}

/// One frame of an animated scene: text, markup, a shiny title, a blinking line and boxes that
/// move, under a palette that changes now and then.
void drawScene(TM_Console& console, int frame) {
    // The picture depends only on the frame number and the console's blink phase. That is what
    // lets a fresh console draw any frame without drawing the ones before it, so nothing here may
    // remember an earlier call.
    console.clearScreen();
    console.setPalette(PALETTE_DATA[frame % 5 == 4 ? 7 : 10]);
    // In a run of twelve frames this happens at 2, 5, 8 and 11. It changes only the alpha of
    // colour 0, so the new paper must reach cells whose contents are the same as before.
    if (frame % 3 == 2) {
        std::array<std::uint32_t, 16> colors = PALETTE_DATA[frame % 5 == 4 ? 7 : 10];
        colors[0] |= 0xFF; // the opaque background the console's owner sets after a preset
        console.setPalette(colors);
    }
    console.setCursor(2, 1);
    CCLInterpreter(console).interpret("<shiny><white>VELMORA</white></shiny> <grey>v1.0</grey>");
    // The line moves through rows 3 to 6, so each frame must also wipe the row it left, with the
    // glow around it.
    console.setCursor(2, 3 + frame % 4);
    console.setBackground(frame % 2 ? 9 : 1);
    console.print(frame % 2 ? "> Preset one    " : "  Preset one    ");
    console.setBackground(0);
    console.box(1 + frame % 3, 9, 12, 5, {U'┌', U'─', U'┐', U'│', U'│', U'└', U'─', U'┘'});
    console.setCursor(4, 11);
    console.setStyle(frame % 2 ? styleShiny : 0);
    console.print("░▒▓█ glow");
    console.setStyle(styleBlink | styleUnderline);
    console.setCursor(2, 18);
    console.print("press a key");
    console.setStyle(0);
}

TEST(ConsoleIncremental, EqualsAFullRenderPixelForPixel) {
    const TM_Options effects = allEffects();
    TM_Options plain = effects;
    plain.crtEmulation = false;
    plain.vignetting = false;
    plain.borderShiny = false;
    const struct {
        const char* name;
        TM_Options options;
        int width, height;
    } setups[] = {
        {"all effects", effects, 626, 487},
        {"glow only", plain, 626, 487},
        {"odd size", effects, 531, 333},
    };
    constexpr double dt = 0.15;
    for (const auto& setup : setups) {
        TM_Console live;
        live.size(32, 20);
        live.options(setup.options);
        Output liveOut(setup.width, setup.height);
        liveOut.attach(live);
        for (int frame = 0; frame < 12; ++frame) {
            live.advanceBlink(dt);
            drawScene(live, frame);
            // Odd frames ask for the rectangle before rendering, and even ones leave the detection
            // to render(). Both ways must lead to the same pixels.
            if (frame % 2)
                live.getUpdateRect();
            if (frame == 7) {
                // A second detection with more changes before the render.
                live.advanceBlink(0.5);
                drawScene(live, frame);
                live.getUpdateRect();
            }
            live.render();

            TM_Console fresh;
            fresh.size(32, 20);
            fresh.options(setup.options);
            // Replays only the blink clock. At frame 7 the live console took 0.15 s and 0.5 s
            // apart, and one step of 0.65 s amounts to the same, since no period ends in between:
            // the clock goes from 0.05 s to 0.7 s.
            for (int f = 0; f <= frame; ++f)
                fresh.advanceBlink(f == 7 ? dt + 0.5 : dt);
            drawScene(fresh, frame);
            Output freshOut(setup.width, setup.height);
            freshOut.attach(fresh);
            fresh.render();
            // Checked before the pixels: with different phases the pictures would differ even if
            // the incremental render were right.
            ASSERT_EQ(live.blinkOn(), fresh.blinkOn());
            const std::vector<rgba_t> a = liveOut.rows();
            const std::vector<rgba_t> b = freshOut.rows();
            // A count keeps a failure message to one number, where comparing the vectors could
            // print some 300,000 pixels.
            int differing = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                differing += a[i] == b[i] ? 0 : 1;
            ASSERT_EQ(differing, 0) << setup.name << ", frame " << frame;
        }
        liveOut.save(setup.name == std::string_view("all effects") ? "console_scene_effects"
                                                                   : "console_scene");
    }
}

TEST(ConsoleIncremental, OptionChangesRebuildWhatTheyTouch) {
    // The changes add up, as they are applied in turn to the same options. The order matters: the
    // shiny border comes last, after the changes whose stale pixels it could hide.
    const auto tweaks = std::to_array<std::function<void(TM_Options&)>>({
        [](TM_Options& o) { o.halign = 0; },
        [](TM_Options& o) { o.blurScale = 0.5f; },
        [](TM_Options& o) { o.vignetting = false; },
        [](TM_Options& o) { o.crtEmulation = false; },
        [](TM_Options& o) { o.borderColor = 3; },
        [](TM_Options& o) { o.blurBackground = false; },
        [](TM_Options& o) { o.tonemappingRatio = 0.8f; },
        [](TM_Options& o) { o.borderShiny = true; },
    });
    TM_Options options = allEffects();
    options.borderShiny = false; // a shiny border would blur the whole picture at every change
    TM_Console live;
    live.size(32, 20);
    live.options(options);
    Output liveOut(640, 400);
    liveOut.attach(live);
    // Neither console advances its blink clock in this test, so the blinking line is in the same
    // phase in both.
    drawScene(live, 1);
    live.render();
    for (std::size_t i = 0; i < tweaks.size(); ++i) {
        tweaks[i](options);
        live.options(options);
        drawScene(live, 1);
        live.getUpdateRect();
        drawScene(live, 1); // a second detection must keep what the first one found
        live.getUpdateRect();
        live.render();

        // This console has known only the current options, so anything the live one kept from
        // earlier options shows up as a difference.
        TM_Console fresh;
        fresh.size(32, 20);
        fresh.options(options);
        Output freshOut(640, 400);
        freshOut.attach(fresh);
        drawScene(fresh, 1);
        fresh.render();
        ASSERT_EQ(liveOut.rows(), freshOut.rows()) << "change " << i;
    }
}

TEST(ConsoleEffects, CRTShowsStripesOnFlatGrey) {
    TM_Console console;
    console.size(32, 20);
    TM_Options o = plainOptions();
    o.crtEmulation = true;
    console.options(o);
    std::array<std::uint32_t, 16> colors = PALETTE_DATA[0];
    colors[0] = 0x808080FF;
    console.setPalette(colors);
    // Exactly the grid's size at scale 1, so there are no margins and output coordinates are grid
    // pixels.
    Output out(256, 160);
    out.attach(console);
    console.render();
    // Rows 0 and 4 carry no chroma noise (y mod 4 = 0 at scale 1); row 4 has stripes.
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(out.at(x, 0), (rgba_t{128, 128, 128, 255})) << x;
        // Each column adds 8 to one channel, red, green and blue in turn. At x = 4 the remainder
        // is 1, so the pixel is (128, 136, 128).
        rgba_t striped = {128, 128, 128, 255};
        (x % 3 == 0 ? striped.r : x % 3 == 1 ? striped.g : striped.b) += 8;
        EXPECT_EQ(out.at(x, 4), striped) << x;
    }
}

TEST(ConsoleEffects, AShinyCellThatBecomesPlainLosesItsGlow) {
    TM_Console console;
    console.size(8, 4);
    TM_Options o = plainOptions();
    o.partialUpdates = true;
    console.options(o);
    Output out(64, 32);
    out.attach(console);
    console.setCursor(3, 1);
    console.setForeground(15);
    console.setStyle(styleShiny);
    console.printChar(0x2588);
    console.render();
    // The cell covers x 24 to 31 and y 8 to 15, so this pixel, two to the left of it, can get its
    // light only from the glow.
    const rgba_t glowing = out.at(3 * 8 - 2, 12);
    EXPECT_GT(glowing.r, 0);

    // Glyph and colours stay as they were and only the style differs, which must be enough to mark
    // the cell as changed.
    console.setCursor(3, 1);
    console.setStyle(0);
    console.printChar(0x2588);
    const rect_t r = console.getUpdateRect();
    // The rectangle must reach 10 pixels past the cell, half of the 21 taps at scale 1, although
    // the new cell does not glow: the old glow out there has to be painted over.
    EXPECT_LE(r.x1, 3 * 8 - 10);
    console.render();
    EXPECT_EQ(out.at(3 * 8 - 2, 12), (rgba_t{}));
}

TEST(ConsolePictures, AGridWithMarkupGlowAndCRT) {
    for (const bool effects : {false, true}) {
        TM_Console console;
        console.size(32, 20);
        TM_Options o = effects ? allEffects() : plainOptions();
        o.borderShiny = false;
        o.borderColor = 0;
        console.options(o);
        std::array<std::uint32_t, 16> colors = PALETTE_DATA[10];
        // Sets the alpha byte, which makes paper and margins opaque in the saved picture.
        colors[0] |= 0xFF;
        console.setPalette(colors);
        console.box(0, 0, 32, 20, {U'╔', U'═', U'╗', U'║', U'║', U'╚', U'═', U'╝'});
        const char* lines[] = {
            "<shiny><white>VELMORA</white></shiny> <grey>text mode</grey>",
            "<lred>red</lred> <lgreen>green</lgreen> <yellow>yellow</yellow> <lblue>blue</lblue>",
            "<b>bold</b> <u>under</u> <blink>blink</blink> <shiny>shiny</shiny>",
            "&lt;tags&gt; &amp; entities",
            "<on_red><white> selected </white></on_red>",
            "ÀÉÎÕÜ àéîõü ßçñ ¿¡ «» ½¼ ©®",
            "ΑΒΓΔΘΛΞΠΣΦΨΩ αβγδεζηθλμπσφω",
            "∀∃∈∉∑∏√∞≈≠≤≥ ⌂⌐⌠⌡ ←↑→↓↔↕ ⏎",
            "┌─┬─┐┏━┳━┓╔═╦═╗ ░▒▓█▀▄▌▐",
            "├─┼─┤┣━╋━┫╠═╬═╣ ■□▲△►◄●○◆◇",
            "└─┴─┘┗━┻━┛╚═╩═╝ ♠♣♥♦♪♫☺☻☼ ☰☷",
            "ＦＵＬＬ ｗｉｄｔｈ †‡•…™",
        };
        // The twelve lines take rows 2 to 13, inside the frame drawn above. Each starts from
        // colour 7 again, whatever the markup before it left behind.
        for (int i = 0; i < int(std::size(lines)); ++i) {
            console.setCursor(2, 2 + i);
            console.setForeground(7);
            CCLInterpreter(console).interpret(lines[i]);
        }
        // Both sets of options overwrite the output, so a pixel that the render missed would stand
        // out in this grey.
        Output out(626, 487, {30, 30, 30, 255});
        out.attach(console);
        console.render();
        out.save(effects ? "console_glyphs_effects" : "console_glyphs");
    }
}

} // namespace
} // namespace halvex

namespace halvex {
namespace {

TEST(ConsolePictures, TheWholeFont) {
    TM_Console console;
    // Room for 960 glyphs; printing more would scroll the first rows out of the picture.
    console.size(48, 20);
    console.options(plainOptions());
    std::array<std::uint32_t, 16> colors = PALETTE_DATA[4];
    colors[0] |= 0xFF;
    console.setPalette(colors);
    console.setForeground(15);
    for (const TM_UniRange& r : glyphRanges()) {
        if (r.single)
            continue;
        // The end of a range is one past its last character.
        for (char32_t c = r.first; c < r.end; ++c)
            console.printChar(c);
    }
    // Sixteen pixels a cell give scale 2 without margins.
    Output out(48 * 16, 20 * 16);
    out.attach(console);
    console.render();
    out.save("console_font");
}

} // namespace
} // namespace halvex

namespace halvex {
namespace {

// Returns an empty vector when the file cannot be opened, with no other sign of failure.
std::vector<std::uint8_t> readScreen(const std::string& name) {
    std::ifstream file(std::string(VELMORA_ASSET_DIR) + "/console/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ConsoleScreens, TheProductsScreensDecodeWhole) {
    for (int i = 1; i <= 7; ++i) {
        for (const bool boot : {true, false}) {
            const std::string name = (boot ? "boot" : "menu") + std::to_string(i) + ".xp";
            const std::vector<std::uint8_t> file = readScreen(name);
            ASSERT_FALSE(file.empty()) << name;
            TM_Console console;
            console.size(32, 20);
            // Set before the file is printed and left alone until the lookup, because the key
            // depends on the palette as well as on the file.
            console.setPalette(PALETTE_DATA[10]);
            TM_Image* image = nullptr;
            // With no layer bit set there is nothing to draw; the call is here to have the file
            // decoded, so that the lookup below finds its image.
            console.printXP(file, 0);
            // The pointer starts as null, so the test must stop here if the lookup fails, before
            // the checks that follow it.
            ASSERT_TRUE(console.getOrCreateImage(console.hashPalettePlusXP(file), image));
            EXPECT_EQ(image->layers(), boot ? 6 : 1) << name;
            EXPECT_EQ(image->width(), 32) << name;
            EXPECT_EQ(image->height(), 20) << name;
        }
    }
}

TEST(ConsolePictures, BootAndMenuScreensAsTheEditorShowsThem) {
    TM_Options o = allEffects();
    o.borderShiny = false;
    o.borderColor = 0;
    o.blurBackground = false;
    const struct {
        const char* file;
        // One bit per layer, counted from bit 0: 1 << 2 picks the third layer and 1 << 5 the last
        // of a boot screen's six, while -1 has every bit set.
        int layers;
        const char* picture;
    } shots[] = {
        {"boot3.xp", 1 << 2, "console_boot3_frame3"},
        {"boot3.xp", 1 << 5, "console_boot3_frame6"},
        {"menu3.xp", -1, "console_menu3"},
    };
    for (const auto& shot : shots) {
        TM_Console console;
        console.size(32, 20);
        console.options(o);
        std::array<std::uint32_t, 16> colors = PALETTE_DATA[10];
        colors[0] |= 0xFF;
        console.setPalette(colors);
        console.setCursor(0, 0);
        console.printXP(readScreen(shot.file), shot.layers);
        Output out(626, 487);
        out.attach(console);
        console.render();
        out.save(shot.picture);
    }
}

} // namespace
} // namespace halvex
