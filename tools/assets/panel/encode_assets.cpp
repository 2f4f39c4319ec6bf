/*
 * Packs the panel's maps, the skybox and the logo into six files in memory, checks such files by
 * decoding them again, and writes bytes to disk. The diffuse map is split: its colour goes into a
 * lossy stream cut to a budget, its alpha into a lossless file of its own. encodeAssets() passes
 * encoder results through varno::require, whereas verifyAssets() prints what it measures and
 * returns false on a mismatch. It needs the same maps that were encoded, since it compares the
 * decoded pixels with them.
 */
#include "encode_assets.h"

#include "assets/qoix/qoix_encoder.h"
#include "assets/sqz/sqz_encoder.h"
#include "core/fatal.h"
#include "image/core/image.h"
#include "image/png_writer.h"
#include "logo.h"
#include "skybox.h"

#include "jpeg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

namespace artwork {
namespace {

// Gives decoded pictures the order of the maps' own bytes, four to a pixel with rows downwards, so
// the checks can compare sample by sample.
constexpr int asRgba8 = ocrin::loadAsRgb | ocrin::loadWithAlpha | ocrin::loadAs8Bit |
                        ocrin::loadStraightAlpha | ocrin::layout::downward |
                        ocrin::layout::contiguousRows; // 0x21A0C00
constexpr int asGrey8 = ocrin::loadAsGrey | ocrin::loadWithoutAlpha | ocrin::loadAs8Bit |
                        ocrin::layout::downward | ocrin::layout::contiguousRows;
constexpr int asGrey16 = ocrin::loadAsGrey | ocrin::loadWithoutAlpha | ocrin::loadAs16Bit |
                         ocrin::layout::downward | ocrin::layout::contiguousRows;

/// YCoCg-R is exact, so a long enough stream ends in the lossless picture; subsampling delays the
/// chroma planes, so the budget reaches the edges of the print first. At 400 KB this keeps more
/// of the picture than Oklab does.
constexpr ocrin::SqzEncodeOptions diffuseOptions{ocrin::SQZ_ycocg_r, 7, ocrin::SQZ_snake, true};
constexpr int skyboxQuality = 90; // the writer subsamples the chroma 2 x 2 at 90 and below
// Used by encodeDepth() and by the tolerance in verifyDepth(), so both follow a change here. The
// limit of 1023 in encodeDepth() belongs to a shift of 6 and has to be changed by hand.
constexpr int depthShift = 6;     // 16 bits stored as 10

// Gives the caller bytes of its own, as the encoders' buffers end with the functions that hold
// them.
std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Leaves out every fourth byte, the alpha, which encodeEmissive() stores.
std::vector<std::uint8_t> encodeDiffuse(const PanelMaps& maps) {
    const std::vector<std::uint8_t> rgba = maps.diffuseBytes();
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    const varno::Vec<std::uint8_t> stream =
        ocrin::encodeSqz(rgb, maps.width(), maps.height(), 3, diffuseOptions);
    // An empty stream means there is nothing to cut, so this is tested first.
    varno::require(!stream.empty());
    return copyOf(ocrin::cutSqz(std::span(stream.data(), stream.size()), diffuseBudget));
}

std::vector<std::uint8_t> encodeEmissive(const PanelMaps& maps) {
    const std::vector<std::uint8_t> rgba = maps.diffuseBytes();
    std::vector<std::uint8_t> grey;
    grey.reserve(rgba.size() / 4);
    // Starts at the first alpha byte and steps by whole pixels: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        grey.push_back(rgba[i]);
    auto file =
        assets::encodeQoix(std::span<const std::uint8_t>(grey), {maps.width(), maps.height(), 1, 0},
                           assets::QoixCompression::lz4);
    varno::require(file.has_value());
    return std::move(*file);
}

std::vector<std::uint8_t> encodeMaterial(const PanelMaps& maps) {
    const std::vector<std::uint8_t> rgba = maps.materialBytes();
    auto file =
        assets::encodeQoix(std::span<const std::uint8_t>(rgba), {maps.width(), maps.height(), 4, 0},
                           assets::QoixCompression::lz4);
    varno::require(file.has_value());
    return std::move(*file);
}

std::vector<std::uint8_t> encodeDepth(const PanelMaps& maps) {
    std::vector<std::uint16_t> samples = maps.depthSamples();
    for (std::uint16_t& s : samples)
        s = static_cast<std::uint16_t>(std::min(1023, (s + (1 << (depthShift - 1))) >> depthShift));
    auto file =
        assets::encodeQoix(std::span<const std::uint16_t>(samples),
                           {maps.width(), maps.height(), 1, 0}, assets::QoixCompression::lz4);
    varno::require(file.has_value());
    return std::move(*file);
}

// Receives the output of writeBaselineJpeg(). `context` is the vector passed along with it, and
// each call adds to the end, so the file may arrive in pieces.
void appendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

std::vector<std::uint8_t> encodeSkybox(const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> file;
    // The writer gets a bare pointer, so `rgb` must hold the full skyboxWidth x skyboxHeight
    // picture.
    varno::require(writeBaselineJpeg(appendBytes, &file, skyboxWidth, skyboxHeight, rgb.data(),
                                     skyboxQuality) != 0);
    return file;
}

std::vector<std::uint8_t> encodeLogo(const std::vector<std::uint8_t>& rgba) {
    // The second value is the distance between rows in bytes, four per pixel without padding.
    const ocrin::EncodedPng png = ocrin::encodePng8(
        {rgba.data(), logoWidth * 4, logoWidth, logoHeight, 4}, {.level = 10, .unfiltered = false});
    varno::require(static_cast<bool>(png));
    return copyOf({png.bytes(), png.size()});
}

// Names the file on stderr when it cannot be decoded, so the callers only have to return false.
bool decode(ocrin::Image& image, const std::vector<std::uint8_t>& bytes, int flags,
            const char* name) {
    if (image.loadFromMemory(bytes, flags))
        return true;
    std::fprintf(stderr, "%s does not decode\n", name);
    return false;
}

const std::uint8_t* row(const ocrin::Image& image, int y) {
    // Steps by the image's pitch rather than its width, and multiplies in 64 bits so that a tall
    // picture cannot overflow an int.
    return image.data + std::int64_t(y) * image.pitch;
}

// Each check decodes its file, prints how far it is from what was drawn and says whether that is
// within what the format loses. `diffuse` is the drawn RGBA.

/// Lossy: judged by the colour's PSNR, in dB.
bool verifyDiffuse(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& diffuse,
                   const PanelMaps& maps) {
    const int w = maps.width();
    const int h = maps.height();
    ocrin::Image colour;
    if (!decode(colour, file, asRgba8, "diffuse.sqz"))
        return false;
    double squared = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Both sides have four bytes per pixel, but only the first three are compared; the
                // alpha is left to verifyEmissive().
                const double d = double(row(colour, y)[4 * x + c]) -
                                 double(diffuse[std::size_t(y * w + x) * 4 + std::size_t(c)]);
                squared += d * d;
            }
    // The sum is divided by the number of colour samples to get the mean square error. An error of
    // 16, about 4 levels per sample, gives 10 * log10(65025 / 16), or 36.1 dB, just above the
    // limit. A perfect match divides by zero, which gives infinity and passes.
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (3.0 * w * h)));
    std::printf("diffuse.sqz   %7zu bytes, %.2f dB PSNR\n", file.size(), psnr);
    return colour.width == w && colour.height == h && psnr > 36;
}

/// Lossless: the diffuse map's alpha.
bool verifyEmissive(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& diffuse,
                    const PanelMaps& maps) {
    const int w = maps.width();
    const int h = maps.height();
    ocrin::Image glow;
    if (!decode(glow, file, asGrey8, "emissive.qoix"))
        return false;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += row(glow, y)[x] != diffuse[std::size_t(y * w + x) * 4 + 3];
    std::printf("emissive.qoix %7zu bytes, %d pixels differ\n", file.size(), wrong);
    return wrong == 0;
}

/// Lossless.
bool verifyMaterial(const std::vector<std::uint8_t>& file, const PanelMaps& maps) {
    const int w = maps.width();
    const int h = maps.height();
    const std::vector<std::uint8_t> material = maps.materialBytes();
    ocrin::Image surface;
    if (!decode(surface, file, asRgba8, "material.qoix"))
        return false;
    // Counts samples, not pixels, so one wrong pixel can add up to four.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                wrong += row(surface, y)[4 * x + c] !=
                         material[std::size_t(y * w + x) * 4 + std::size_t(c)];
    std::printf("material.qoix %7zu bytes, %d samples differ\n", file.size(), wrong);
    return wrong == 0;
}

/// Stored `depthShift` bits shorter: off by at most one and a half of its steps.
bool verifyDepth(const std::vector<std::uint8_t>& file, const PanelMaps& maps) {
    const int w = maps.width();
    const int h = maps.height();
    const std::vector<std::uint16_t> depth = maps.depthSamples();
    ocrin::Image height;
    if (!decode(height, file, asGrey16, "depth.qoix"))
        return false;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint16_t v;
            // Copied bytewise because the image data is a byte array, which should not be read
            // through a 16-bit pointer.
            std::memcpy(&v, row(height, y) + 2 * x, 2);
            worst = std::max(worst, std::abs(int(v) - int(depth[std::size_t(y * w + x)])));
        }
    std::printf("depth.qoix    %7zu bytes, at most %d units off\n", file.size(), worst);
    // With a shift of 6 the limit is 64 + 32 = 96 units of the 16-bit range. Rounding to the
    // nearest step accounts for up to 32 of them.
    return worst <= (1 << depthShift) + (1 << depthShift) / 2;
}

/// The pictures that are not drawn into the maps: only their size is checked.
bool verifyDimensions(const std::vector<std::uint8_t>& file, const char* name, int width,
                      int height) {
    ocrin::Image picture;
    if (!decode(picture, file, asRgba8, name))
        return false;
    std::printf("%-13s %7zu bytes, %d x %d\n", name, file.size(), picture.width, picture.height);
    return picture.width == width && picture.height == height;
}

} // namespace

AssetFiles encodeAssets(const PanelMaps& maps, const std::vector<std::uint8_t>& skyboxRgb,
                        const std::vector<std::uint8_t>& logoRgba) {
    // The order has to match the members of AssetFiles. All six are byte vectors, so the compiler
    // would not notice two that were swapped.
    return {encodeDiffuse(maps), encodeEmissive(maps),    encodeMaterial(maps),
            encodeDepth(maps),   encodeSkybox(skyboxRgb), encodeLogo(logoRgba)};
}

bool verifyAssets(const AssetFiles& files, const PanelMaps& maps) {
    // Fetched once for the two checks that need it, one for the colour and one for the alpha.
    const std::vector<std::uint8_t> diffuse = maps.diffuseBytes();
    // Every file is checked and reported, also after one has failed.
    const bool colourGood = verifyDiffuse(files.diffuse, diffuse, maps);
    const bool glowGood = verifyEmissive(files.emissive, diffuse, maps);
    const bool surfaceGood = verifyMaterial(files.material, maps);
    const bool heightGood = verifyDepth(files.depth, maps);
    const bool skyGood = verifyDimensions(files.skybox, "skybox.jpg", skyboxWidth, skyboxHeight);
    const bool logoGood = verifyDimensions(files.logo, "logo.png", logoWidth, logoHeight);
    // Joins stored results, because && between the calls themselves would skip the checks after
    // the first failure.
    return colourGood && glowGood && surfaceGood && heightGood && skyGood && logoGood;
}

// Replaces an existing file. On failure a partly written one may be left behind; an empty `bytes`
// makes an empty file and counts as success.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() comes first so that the file is closed even after a short write. Its result matters
    // too, since buffered bytes may only reach the disk here.
    return std::fclose(file) == 0 && written;
}

} // namespace artwork
