// velmora_artwork: draws the editor's background maps, skybox and logo, writes them into the
// asset folder and checks them by decoding. The editor itself shows them (editor_preview).
//
// usage: velmora_artwork FONT.ttf ASSET_DIR

#include "canvas_masks.h"
#include "encode_assets.h"
#include "graphics/font.h"
#include "logo.h"
#include "panel.h"
#include "skybox.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace artwork;

// A file that cannot be opened and one with nothing in it both give an empty vector, which `main`
// reports as unreadable.
std::vector<std::uint8_t> readFile(const char* path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return bytes;
    std::uint8_t buffer[65536];
    // Only the `n` bytes just read are appended, since the last block is usually shorter than the
    // buffer.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

} // namespace

// Exits with 2 for wrong usage and 1 for a failed step. The layout checks run before anything is
// written, so a fault there leaves the asset folder as it was.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.ttf ASSET_DIR\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> fontBytes = readFile(argv[1]);
    if (fontBytes.empty()) {
        std::fprintf(stderr, "cannot read the font %s\n", argv[1]);
        return 1;
    }
    varno::Font font(fontBytes);

    PanelMaps maps(626 * mapScale, 487 * mapScale);
    MaskPainter painter(maps.width(), maps.height(), font);
    drawRelief(maps, painter);
    std::vector<Inked> print;
    drawPrint(maps, painter, print);
    if (const int collisions = reportCollisions(print); collisions > 0) {
        std::fprintf(stderr, "%d pieces of print collide with the widgets\n", collisions);
        return 1;
    }
    if (const int faults = reportDepthFaults(maps); faults > 0) {
        std::fprintf(stderr, "%d places are not as high as the widgets need\n", faults);
        return 1;
    }

    const AssetFiles files = encodeAssets(maps, drawSkybox(), drawLogo());
    const std::string dir = argv[2];
    // `bytes` are references into `files`, which therefore has to outlive this table; nothing is
    // copied.
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
    } outputs[] = {{"diffuse.sqz", files.diffuse},    {"emissive.qoix", files.emissive},
                   {"material.qoix", files.material}, {"depth.qoix", files.depth},
                   {"skybox.jpg", files.skybox},      {"logo.png", files.logo}};
    // Stops at the first failure, with the files before it already written.
    for (const auto& out : outputs)
        if (!writeFile(dir + "/" + out.name, out.bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), out.name);
            return 1;
        }
    // Checks the encoded bytes in memory, not the files on disk. It runs after the writing, so a
    // failure here leaves the new files in place.
    if (!verifyAssets(files, maps)) {
        std::fprintf(stderr, "the assets do not decode to what was drawn\n");
        return 1;
    }
    return 0;
}
