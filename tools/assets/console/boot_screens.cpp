#include "assets/console/keep_out.h"
#include "assets/console/motifs.h"
#include "assets/console/screens.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Each boot screen builds the logo up over its six frames, about a tenth of a second apart; the
// last one stays while the frame is drawn round it, so it is the finished picture.

namespace consoleart {

namespace {

using Frames = std::array<Layer, bootFrames>;

constexpr int lastFrame = bootFrames - 1;
constexpr int logoX = (HalfBlockCanvas::width - wordWidth(logoWord)) / 2; // the odd column: right
constexpr int logoY = 4; // pixel row: the logo fills cell rows 2 to 6

// Where stars may not go: the apps' texts, and the logo's counters and the air around it.
std::vector<CellBox> starlessCells() {
    std::vector<CellBox> boxes(bootKeepOut().begin(), bootKeepOut().end());
    boxes.push_back({0, 1, screenColumns, 7, "logo"});
    return boxes;
}

// The face of the finished logo: a light top, a darker bottom half.
std::optional<Rgb> finishedFace(const Theme& t, int py) {
    return py < 5 ? t.bright : t.mid;
}

// The editor's boot first lights the tube: one line across the middle, hottest at its centre.
void paintWarmingTube(HalfBlockCanvas& canvas, const Theme& t) {
    for (int x = 3; x < 29; ++x) {
        const float d = std::abs(float(x) - 15.5f);
        canvas.set(x, 19, d < 5 ? t.bright : d < 9 ? t.mid : t.dim);
        if (d < 7)
            canvas.set(x, 20, t.dim);
    }
}

// Then the picture opens on a faint, interlaced ghost of the logo.
void paintLogoGhost(HalfBlockCanvas& canvas, const Theme& t) {
    paintWord(canvas, logoWord, logoX, logoY,
              [&](int, int, int py) { return py % 2 == 0 ? std::optional(t.dim) : std::nullopt; });
}

// A beam writes the logo line by line: finished above the beam, bright on it, dim below. Until it
// has passed the logo it also traces its line across the screen. Frames 2 and on.
void paintBeamOverLogo(HalfBlockCanvas& canvas, const Theme& t, int f) {
    constexpr int done = letterHeight;                              // the beam has passed the logo
    constexpr int beamRow[bootFrames] = {-1, -1, 3, 7, done, done}; // inside the logo
    const int beam = beamRow[f];
    paintWord(canvas, logoWord, logoX, logoY, [&](int, int, int py) {
        return py < beam ? finishedFace(t, py) : py == beam ? t.bright : t.dim;
    });
    if (beam < done)
        for (int x = 1; x < HalfBlockCanvas::width - 1; ++x)
            if (!canvas.isSet(x, logoY + beam))
                canvas.set(x, logoY + beam, t.dim);
}

// Under the logo the level of a bar of drums plays in, and a meter under the title fills up.
// Frames 2 and on.
void paintDrumLevels(HalfBlockCanvas& canvas, const Theme& t, int f) {
    constexpr int envelopeFloor = 25;
    constexpr int envelopeRoom = 6; // pixel rows 19 to 24
    constexpr int barRow = 33;
    constexpr int barX = 9;
    constexpr int barLength = 14;                                    // under the title
    constexpr int envelopeShown[bootFrames] = {0, 0, 0, 10, 20, 28}; // columns
    constexpr int barFill[bootFrames] = {0, 0, 3, 6, 10, 14};

    float levels[screenColumns - 4];
    drumBarLevels(levels);
    paintEnvelope(canvas, 2, envelopeFloor, envelopeRoom,
                  std::span(levels).first(std::size_t(envelopeShown[f])), t);
    for (int i = 0; i < barLength; ++i)
        canvas.set(barX + i, barRow,
                   i < barFill[f] ? (i + 1 == barFill[f] ? t.bright : t.accent) : t.dim);
}

// The editor's: a monitor warms up, a beam writes the logo line by line, and the level of a bar
// of drums plays in under it.
Frames editorBoot() {
    const Theme& t = editorTheme;
    const std::vector<CellBox> starless = starlessCells();
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        HalfBlockCanvas canvas;
        if (f == 0) {
            paintWarmingTube(canvas, t);
        } else if (f == 1) {
            paintLogoGhost(canvas, t);
        } else {
            paintBeamOverLogo(canvas, t, f);
            if (f >= 4)
                paintWordShadow(canvas, logoWord, logoX, logoY, 0, 1, t.accentDim);
            paintDrumLevels(canvas, t, f);
        }
        canvas.drawInto(layer);
        if (f >= 2)
            scatterStars(layer, starless, t.paper, 31, f == lastFrame ? 60 : 35, t.dim, t.mid, f);
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

// Deep blue: the letters arrive one by one, each glowing as it lands, over a double rule.
Frames letterByLetterBoot(const Theme& t) {
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        HalfBlockCanvas canvas;
        paintWord(canvas, logoWord, logoX, logoY, [&](int letter, int, int py) {
            return letter < f    ? finishedFace(t, py)
                   : letter == f ? std::optional(t.accent)
                                 : std::nullopt;
        });
        if (f == lastFrame)
            paintWordShadow(canvas, logoWord, logoX, logoY, 0, 1, t.accentDim);
        canvas.drawInto(layer);
        const int half = 2 + f * 12 / lastFrame; // the rule grows from the middle
        for (int x = 16 - half; x < 16 + half; ++x)
            layer.ink(x, 9, cp437::doubleHorizontal, x % 4 == 0 ? t.mid : t.dim);
        scatterStars(layer, bootKeepOut(), t.paper, 11, 70, t.dim, t.bright, f);
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

// Green phosphor: the logo is wiped in from the top over scan lines, with a trace below.
Frames wipeDownBoot(const Theme& t) {
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        HalfBlockCanvas canvas;
        const int revealed = 2 * (f + 1);
        paintWord(canvas, logoWord, logoX, logoY, [&](int, int, int py) {
            return py < revealed - 1    ? std::optional(py < 5 ? t.bright : t.accent)
                   : py == revealed - 1 ? std::optional(t.bright)
                                        : std::nullopt;
        });
        if (f == lastFrame)
            paintWordShadow(canvas, logoWord, logoX, logoY, 0, 1, t.accentDim);
        drawWaveform(canvas, drumBarX, 22, drumBar, 4, 2 + f * 6, themeWaveShade, &t);
        paintScanLines(canvas, bootKeepOut(), 1, screenRows - 1, mix(t.paper, t.dim, 0.45f));
        canvas.drawInto(layer);
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

// The logo in whole cells: every cell that either of its two pixels would ink gets `glyph`.
void inkLogoCells(Layer& layer, std::uint8_t glyph, Rgb ink) {
    for (int row = 0; row < letterHeight / 2; ++row)
        for (int x = logoX; x < logoX + wordWidth(logoWord); ++x)
            if (wordInk(logoWord, logoX, 0, x, 2 * row) ||
                wordInk(logoWord, logoX, 0, x, 2 * row + 1))
                layer.ink(x, logoY / 2 + row, glyph, ink);
}

// Amber: the letters condense out of shades over a glowing horizon.
Frames condenseBoot(const Theme& t) {
    constexpr std::uint8_t shades[] = {cp437::lightShade, cp437::mediumShade, cp437::darkShade,
                                       cp437::fullBlock};
    const Rgb shadeInk[] = {t.dim, t.accentDim, t.mid, t.accent};
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        if (f >= 1)
            paintHorizonBands(layer, 1, screenColumns - 1, 10, 10 + std::min(3, f), t.accentDim,
                              t.paper);
        if (f < 4) {
            inkLogoCells(layer, shades[f], shadeInk[f]);
        } else {
            HalfBlockCanvas canvas;
            paintWord(canvas, logoWord, logoX, logoY, [&](int, int, int py) {
                return f == 4 ? std::optional(t.mid) : py < 5 ? t.bright : t.accent;
            });
            if (f == lastFrame)
                paintWordShadow(canvas, logoWord, logoX, logoY, 0, 1, t.accentDim);
            canvas.drawInto(layer);
        }
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

// A ridge of hills standing on the horizon, lit along its crest.
void paintRidge(HalfBlockCanvas& canvas, const Theme& t, int horizon) {
    // Heights of the hills above the horizon, in pixels, one per column inside the frame.
    constexpr std::uint8_t ridge[] = {1, 2, 3, 4, 3, 2, 3, 5, 6, 5, 4, 3, 2, 2, 3,
                                      4, 5, 4, 3, 2, 1, 2, 3, 4, 5, 4, 3, 2, 1, 1};
    for (int i = 0; i < int(std::size(ridge)); ++i)
        for (int h = 0; h < ridge[std::size_t(i)]; ++h)
            canvas.set(1 + i, horizon - 1 - h, h + 1 == ridge[std::size_t(i)] ? t.mid : t.dim);
}

// Violet night: a horizon, a floor running to it and a ridge of hills, then the logo above.
Frames horizonBoot(const Theme& t) {
    constexpr int horizon = 19;
    constexpr int floorEnd = 26;
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        HalfBlockCanvas canvas;
        if (f >= 2)
            paintRidge(canvas, t, horizon);
        paintGridFloor(canvas, horizon, floorEnd, f >= 1 ? 3 : 1, t.accent, t.accentDim);
        if (f >= 3) {
            paintWord(canvas, logoWord, logoX, logoY - 1, [&](int, int, int py) {
                return f == 3 ? t.dim : f == 4 ? t.mid : py < 5 ? t.bright : t.accent;
            });
            if (f == lastFrame)
                paintWordShadow(canvas, logoWord, logoX, logoY - 1, 0, 1, t.accentDim);
        }
        canvas.drawInto(layer);
        scatterStars(layer, bootKeepOut(), t.paper, 53, 40, t.dim, t.bright, f);
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

// Warm earth: the letters drop into place one after another through falling streaks.
Frames dropInBoot(const Theme& t) {
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        HalfBlockCanvas canvas;
        for (int i = 0; i < int(logoWord.size()); ++i) {
            const float progress = float(f) - float(i) * 0.6f; // frames since it began to fall
            const int lift = std::max(0, int(12.0f - 8.0f * progress));
            if (progress < 0 || lift >= 12)
                continue;
            const std::string_view letter = logoWord.substr(std::size_t(i), 1);
            const int x = logoX + i * (letterWidth + 1);
            paintWord(canvas, letter, x, logoY - lift, [&](int, int, int py) {
                if (logoY - lift + py < 2)
                    return std::optional<Rgb>(); // above the grid's frame row
                return lift > 0 ? std::optional(t.accent) : finishedFace(t, py);
            });
            if (lift == 0 && f == lastFrame)
                paintWordShadow(canvas, letter, x, logoY, 0, 1, t.accentDim);
        }
        canvas.drawInto(layer);
        paintRain(layer, bootKeepOut(), t, 67, f, 2);
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

// Greys: two rules open from the middle, then the logo fades up between them.
Frames rulesBoot(const Theme& t) {
    Frames frames;
    for (int f = 0; f < bootFrames; ++f) {
        Layer layer(t.paper);
        HalfBlockCanvas canvas;
        if (f >= 3)
            paintWord(canvas, logoWord, logoX, logoY, [&](int, int, int py) {
                return f == 3 ? std::optional(t.dim) : f == 4 ? t.mid : finishedFace(t, py);
            });
        if (f == lastFrame)
            paintWordShadow(canvas, logoWord, logoX, logoY, 0, 1, t.accentDim);
        canvas.drawInto(layer);
        const int half = std::min(15, 5 + f * 5);
        for (int x = 16 - half; x < 16 + half; ++x) {
            layer.ink(x, 1, cp437::doubleHorizontal, t.mid);
            layer.ink(x, 8, cp437::horizontal, t.dim);
        }
        frames[std::size_t(f)] = layer;
    }
    return frames;
}

} // namespace

std::array<Layer, bootFrames> drawBootScreen(int design) {
    const Theme& t = themeOf(design);
    switch (design) {
    case 1:
        return letterByLetterBoot(t);
    case 2:
        return wipeDownBoot(t);
    case 3:
        return editorBoot();
    case 4:
        return condenseBoot(t);
    case 5:
        return horizonBoot(t);
    case 6:
        return dropInBoot(t);
    default:
        return rulesBoot(t);
    }
}

} // namespace consoleart
