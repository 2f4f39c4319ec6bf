#include "assets/console/keep_out.h"
#include "assets/console/motifs.h"
#include "assets/console/screens.h"

#include <vector>

// The menu screens sit behind the main menu: the product's name and version top left, the three
// items in the middle, the hint at the bottom. The pictures take the corners and the band above
// the hint.

namespace consoleart {

namespace {

constexpr int emblemX = 19, emblemY = 1, emblemW = 12, emblemH = 6; // top right
constexpr int ruleRow = 5;                                          // under the version

// Where stars and scan lines may not go: the apps' texts and the emblem.
std::vector<CellBox> starlessCells() {
    std::vector<CellBox> boxes(menuKeepOut().begin(), menuKeepOut().end());
    boxes.push_back({emblemX, emblemY, emblemW, emblemH, "emblem"});
    return boxes;
}

// A rule under the name and version that fades out to the right.
void paintHeaderRule(Layer& layer, const Theme& t) {
    HalfBlockCanvas canvas;
    for (int x = 2; x < 17; ++x)
        canvas.set(x, 2 * ruleRow, x < 8 ? t.accent : x < 12 ? t.accentDim : t.dim);
    canvas.drawInto(layer);
}

// The level of a bar of drums above the rule of the hint line: the signal the effect shapes.
void paintSignalBand(HalfBlockCanvas& canvas, const Theme& t) {
    float levels[screenColumns - 4];
    drumBarLevels(levels);
    paintEnvelope(canvas, 2, 34, 6, levels, t); // cell rows 14 to 16
}

void paintSignalBand(Layer& layer, const Theme& t) {
    HalfBlockCanvas canvas;
    paintSignalBand(canvas, t);
    canvas.drawInto(layer);
}

Layer editorMenu() {
    const Theme& t = editorTheme;
    Layer layer(t.paper);
    paintHeaderRule(layer, t);
    paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, singleFrame, t);
    paintSignalBand(layer, t);
    scatterStars(layer, starlessCells(), t.paper, 7, 30, t.dim, t.mid, 0);
    return layer;
}

Layer otherMenu(int design) {
    const Theme& t = themeOf(design);
    Layer layer(t.paper);
    switch (design) {
    case 1:
        paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, doubleFrame, t);
        for (int x = 2; x < 17; ++x)
            layer.ink(x, ruleRow, cp437::doubleHorizontal, x < 9 ? t.accent : t.dim);
        scatterStars(layer, starlessCells(), t.paper, 13, 70, t.dim, t.bright, 0);
        break;
    case 2: {
        paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, singleFrame, t);
        HalfBlockCanvas canvas;
        paintSignalBand(canvas, t);
        paintScanLines(canvas, starlessCells(), 1, 14, mix(t.paper, t.dim, 0.45f));
        canvas.drawInto(layer);
        break;
    }
    case 4:
        paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, singleFrame, t);
        paintHorizonBands(layer, 1, screenColumns - 1, 14, 17, t.accentDim, t.paper);
        paintHeaderRule(layer, t);
        break;
    case 5:
        paintSignalBand(layer, t);
        paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, doubleFrame, t);
        scatterStars(layer, starlessCells(), t.paper, 59, 50, t.dim, t.bright, 0);
        break;
    case 6:
        paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, singleFrame, t);
        paintHeaderRule(layer, t);
        paintRain(layer, menuKeepOut(), t, 71, 0, 0);
        break;
    default:
        paintEmblem(layer, emblemX, emblemY, emblemW, emblemH, singleFrame, t);
        for (int x = 2; x < 30; ++x)
            layer.ink(x, 15, cp437::horizontal, t.dim);
        paintHeaderRule(layer, t);
        break;
    }
    return layer;
}

} // namespace

Layer drawMenuScreen(int design) {
    return design == editorScreen ? editorMenu() : otherMenu(design);
}

} // namespace consoleart
