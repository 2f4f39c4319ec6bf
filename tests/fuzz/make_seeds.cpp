/*
 * Generates one synthetic picture at the needed channel count and stores it in several formats.
 * main writes the two Netpbm files first, then the QOIX variants by channel count, compression and
 * sample depth, then four SQZ streams. Failures collect in a single flag: once it is false no
 * further file is written, though the loops still encode, and the exit code tells the caller. The
 * output folder must already exist, since opening a file does not create it.
 */
#include "assets/qoix/qoix_encoder.h"
#include "assets/sqz/sqz_encoder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// Writes small files of the library's own formats into a folder, as a first corpus for the
// fuzzer, and a PPM and a PGM picture from which other tools make the rest.

namespace {

constexpr int width = 24;
constexpr int height = 16;

/// Gradients with a little texture, so that every kind of code shows up.
std::vector<std::uint8_t> picture(int channels) {
    // Samples are interleaved, row by row from the top, which is the order that the Netpbm body
    // needs.
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const double wave = 40 * std::sin(0.7 * x + 1.3 * c) * std::cos(0.5 * y);
                // At x = 0, y = 0, c = 1 the wave is 38.5, cut to 38, and the sample is 60 + 38 =
                // 98. Larger sums wrap into a byte: the last pixel's third channel starts from 207
                // + 75 + 120 = 402 before its wave.
                const int value = (x * 9 + y * 5 + c * 60 + static_cast<int>(wave)) & 0xFF;
                // The fourth channel ignores the wave and steps from 255 down to 248 every eight
                // columns, so alpha is nearly opaque but not constant.
                samples.push_back(static_cast<std::uint8_t>(c == 3 ? 255 - (x & 7) : value));
            }
    return samples;
}

bool write(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may only fail to reach the disk here.
    return std::fclose(file) == 0 && written;
}

bool writeNetpbm(const std::string& path, int channels) {
    // For one channel the header is 13 bytes, "P5", "24 16" and "255" with a line break after
    // each, and 384 samples follow.
    const std::string header = (channels == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " +
                               std::to_string(height) + "\n255\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    const std::vector<std::uint8_t> samples = picture(channels);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return write(path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = writeNetpbm(folder + "/picture.ppm", 3) && writeNetpbm(folder + "/picture.pgm", 1);

    using assets::QoixCompression;
    for (int channels = 1; channels <= 4; ++channels) {
        const assets::QoixPicture shape = {.width = width, .height = height, .channels = channels};
        const std::vector<std::uint8_t> samples = picture(channels);
        // Widens the 8-bit samples to 10 bits, with the low two bits repeated at the bottom: 98
        // becomes 394, and 255 becomes 1023, the full 10-bit maximum.
        std::vector<std::uint16_t> deep(samples.begin(), samples.end());
        for (std::uint16_t& sample : deep)
            sample = static_cast<std::uint16_t>(sample * 4 + (sample & 3));
        for (const QoixCompression compression : {QoixCompression::none, QoixCompression::lz4}) {
            const std::string name = folder + "/c" + std::to_string(channels) +
                                     (compression == QoixCompression::lz4 ? "-lz4" : "");
            const auto eight = assets::encodeQoix(std::span(samples), shape, compression);
            const auto ten = assets::encodeQoix(std::span(deep), shape, compression);
            // The order matters: both results are tested before they are dereferenced. Three
            // channels with LZ4 give c3-lz4.qoix and c3-lz4-10bit.qoix; the loops make 16 files in
            // all.
            ok = ok && eight && ten && write(name + ".qoix", *eight) &&
                 write(name + "-10bit.qoix", *ten);
        }
    }

    const struct {
        const char* name;
        ocrin::SQZ_color_mode_t mode;
        ocrin::SQZ_scan_order_t order;
    } sqzStreams[] = {
        {"grey-raster", ocrin::SQZ_grayscale, ocrin::SQZ_raster},
        {"ycocg-snake", ocrin::SQZ_ycocg_r, ocrin::SQZ_snake},
        {"oklab-morton", ocrin::SQZ_oklab, ocrin::SQZ_morton},
        {"logl1-hilbert", ocrin::SQZ_logl1, ocrin::SQZ_hilbert},
    };
    for (const auto& stream : sqzStreams) {
        // Only the grey mode takes a one-channel picture; the colour modes get three, and with
        // them subsampling.
        const int channels = stream.mode == ocrin::SQZ_grayscale ? 1 : 3;
        const ocrin::SqzEncodeOptions options = {.colorMode = stream.mode,
                                                 .levels = 2,
                                                 .scanOrder = stream.order,
                                                 .subsampling = channels == 3};
        const varno::Vec<std::uint8_t> bytes =
            ocrin::encodeSqz(picture(channels), width, height, channels, options);
        // An empty result counts as a failed encode, so no empty seed is written.
        ok = ok && bytes.size() > 0 && write(folder + "/" + stream.name + ".sqz", bytes);
    }

    if (!ok)
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
