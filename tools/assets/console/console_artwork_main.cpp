// console_artwork: draws the console's boot and menu screens, checks that they leave the apps'
// texts clear, writes them into the asset folder as .xp files, reads them back, and optionally
// renders previews with the apps' texts printed over them.
//
// usage: console_artwork ASSET_DIR [PREVIEW_DIR]

#include "assets/console/keep_out.h"
#include "assets/console/screen_preview.h"
#include "assets/console/screens.h"
#include "assets/console/xp_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace consoleart;

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text files.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes what is still buffered and can fail on a full disk, so its result counts
    // too. It stands first in the condition so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

// Screen 3 is shown in the editor's palette, which maps every colour to its nearest entry; drawn
// in those entries exactly, it shows as drawn.
int reportOffPaletteCells(std::span<const Layer> layers, const std::string& name) {
    const Theme& t = editorTheme;
    // Both colours of a cell are compared, even the ink of a space, which does not show. Blank
    // cells pass because a new Layer uses its paper for ink as well.
    const Rgb allowed[] = {t.paper, t.dim, t.mid, t.bright, t.accent, t.accentDim};
    int faults = 0;
    for (const Layer& layer : layers)
        for (int y = 0; y < screenRows; ++y)
            for (int x = 0; x < screenColumns; ++x)
                for (const Rgb c : {layer.at(x, y).fg, layer.at(x, y).bg})
                    if (std::find(std::begin(allowed), std::end(allowed), c) == std::end(allowed)) {
                        std::fprintf(stderr, "%s: cell (%d, %d) is not in the editor's palette\n",
                                     name.c_str(), x, y);
                        // Counted per colour, so a cell with ink and paper both off the palette
                        // adds two.
                        ++faults;
                    }
    return faults;
}

// Encodes, writes and reads back one screen; false after printing why when any step fails.
bool writeScreen(const std::string& dir, const std::string& name, std::span<const Layer> layers) {
    const std::vector<std::uint8_t> file = encodeXP(layers);
    std::vector<Layer> back;
    // An empty result from encodeXP counts as a failure, and nothing is opened for writing then.
    if (file.empty() || !writeFile(dir + "/" + name, file)) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
        return false;
    }
    // The comparison takes both ends of both ranges, so a missing or extra layer fails it just as
    // a changed cell does.
    if (!decodeXP(file, back) || !std::equal(back.begin(), back.end(), layers.begin(), layers.end(),
                                             [](const Layer& a, const Layer& b) {
                                                 // Layer has no equality operator and keeps its cells
                                                 // private, so they are compared one by one through
                                                 // at.
                                                 for (int y = 0; y < screenRows; ++y)
                                                     for (int x = 0; x < screenColumns; ++x)
                                                         if (!(a.at(x, y) == b.at(x, y)))
                                                             return false;
                                                 return true;
                                             })) {
        std::fprintf(stderr, "%s does not read back as drawn\n", name.c_str());
        return false;
    }
    std::printf("%-9s %zu layers, %5zu bytes\n", name.c_str(), layers.size(), file.size());
    return true;
}

bool savePreviews(const std::string& dir, int design, std::span<const Layer> boot,
                  const Layer& menu) {
    const Theme& t = themeOf(design);
    std::vector<Layer> frames;
    // The last boot frame is the one that stays on screen, so it alone gets the framed variant of
    // the title.
    for (std::size_t f = 0; f < boot.size(); ++f)
        frames.push_back(withAppTexts(
            boot[f], f + 1 == boot.size() ? AppTexts::bootTitleFramed : AppTexts::bootTitle, t));
    // The menu appears twice, with the apps' texts and bare, so that the art can be judged under
    // them.
    const Layer menus[] = {withAppTexts(menu, AppTexts::mainMenu, t), menu};
    const std::string n = std::to_string(design);
    // If the boot preview fails, the menu preview is not attempted.
    return savePreview(frames, 3, 2, dir + "/boot" + n + ".png") &&
           savePreview(menus, 2, 2, dir + "/menu" + n + ".png");
}

} // namespace

// Works in two passes: every design is drawn and checked before the first file is written, so a
// fault in any of them leaves the asset folder untouched. Returns 2 for missing arguments, 1 for a
// fault or a failed write, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIR [PREVIEW_DIR]\n", argv[0]);
        return 2;
    }
    const std::string assetDir = argv[1];
    struct Design {
        std::array<Layer, bootFrames> boot;
        Layer menu;
    };
    std::vector<Design> designs;
    int faults = 0;
    for (int design = 1; design <= screenDesigns; ++design) {
        // This reference holds only for the current round, since the next emplace_back may move
        // the vector's elements.
        const Design& d =
            designs.emplace_back(Design{drawBootScreen(design), drawMenuScreen(design)});
        const std::string n = std::to_string(design);
        const Rgb paper = themeOf(design).paper;
        for (int f = 0; f < bootFrames; ++f)
            faults += reportKeepOutFaults(d.boot[std::size_t(f)], bootKeepOut(), paper,
                                          "boot" + n + " frame " + std::to_string(f));
        faults += reportKeepOutFaults(d.menu, menuKeepOut(), paper, "menu" + n);
        if (design == editorScreen)
            faults += reportOffPaletteCells(d.boot, "boot" + n) +
                      reportOffPaletteCells(std::span(&d.menu, 1), "menu" + n);
    }
    // Faults are summed over all designs before stopping, so a single run lists them all.
    if (faults > 0) {
        std::fprintf(stderr, "%d cells would spoil what the console's apps print\n", faults);
        return 1;
    }

    for (int design = 1; design <= screenDesigns; ++design) {
        // Designs count from 1, the vector from 0.
        const Design& d = designs[std::size_t(design - 1)];
        const std::string n = std::to_string(design);
        // The first failure ends the run; files written before it stay in place.
        if (!writeScreen(assetDir, "boot" + n + ".xp", d.boot) ||
            !writeScreen(assetDir, "menu" + n + ".xp", std::span(&d.menu, 1)))
            return 1;
        // Previews follow their design's assets, so a failure here leaves those already written
        // but skips the designs after it.
        if (argc > 2 && !savePreviews(argv[2], design, d.boot, d.menu)) {
            std::fprintf(stderr, "cannot write the previews of design %d\n", design);
            return 1;
        }
    }
    return 0;
}
