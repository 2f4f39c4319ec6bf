/*
 * Reads and writes 32-bit float WAV files and synthesises a test recording. readWav loads the
 * whole file and walks its chunks: readFormat takes the sample type, channels and rate, then
 * readSamples copies the first data chunk and ends the walk, so the format chunk has to come
 * before it. Mono or stereo, the samples leave as interleaved stereo, the form that writeWav
 * expects.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string_view>

namespace flhost {
namespace {

constexpr std::uint16_t floatFormat = 3;
constexpr std::uint16_t extensibleFormat = 0xFFFE;

std::uint32_t u32(const unsigned char* p) {
    // The top byte is widened first, because shifting it as an int could reach the sign bit. Bytes
    // 44 AC 00 00 give 0xAC44, or 44100.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::vector<unsigned char> readAll(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    unsigned char page[65536];
    while (const std::size_t n = std::fread(page, 1, sizeof page, file))
        bytes.insert(bytes.end(), page, page + n);
    std::fclose(file);
    return bytes;
}

/// What a "fmt " chunk of `size` bytes says: whether the samples are 32-bit floats, and how many
/// channels they have.
struct Format {
    bool isFloat = false;
    int channels = 0;
};

Format readFormat(const unsigned char* chunk, std::uint32_t size, StereoAudio& audio) {
    // Offsets include the chunk's 8-byte header, so the body starts at 8. The extensible kind
    // keeps its real format at body offset 24, hence the need for 26 bytes.
    const std::uint16_t format = u16(chunk + 8);
    audio.sampleRate = u32(chunk + 12);
    const bool extensibleFloat =
        format == extensibleFormat && size >= 26 && u16(chunk + 32) == floatFormat;
    return {.isFloat = (format == floatFormat || extensibleFloat) && u16(chunk + 22) == 32,
            .channels = u16(chunk + 10)};
}

/// The samples of a "data" chunk of `size` bytes, as stereo: a mono file plays on both sides.
void readSamples(const unsigned char* chunk, std::uint32_t size, int channels, StereoAudio& audio) {
    // The division drops an incomplete last frame: 20 bytes of stereo make 2 frames. The channel
    // count must be 1 or 2, which readWav checks.
    const std::size_t frames = size / 4 / channels;
    audio.samples.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        for (int side = 0; side < 2; ++side) {
            float x;
            // For frame 3 on the right, stereo reads at 8 + 4 * 7 = 36; mono reads at 8 + 4 * 3 =
            // 20 for both sides.
            std::memcpy(&x, chunk + 8 + 4 * (i * channels + (channels == 2 ? side : 0)), 4);
            audio.samples[2 * i + side] = x;
        }
}

} // namespace

bool readWav(const std::string& path, StereoAudio& audio) {
    const std::vector<unsigned char> bytes = readAll(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;

    Format format;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = u32(chunk + 4);
        // The loop condition keeps this subtraction from wrapping.
        if (size > bytes.size() - at - 8)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = readFormat(chunk, size, audio);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format.isFloat || (format.channels != 1 && format.channels != 2))
                return false;
            readSamples(chunk, size, format.channels, audio);
            return true;
        }
        // Chunks are padded to an even length: 5 bytes take 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool writeWav(const std::string& path, const StereoAudio& audio) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(audio.samples.size() * 4);
    const auto rate = static_cast<std::uint32_t>(audio.sampleRate);
    unsigned char header[44];
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    const auto put16 = [&](int at, std::uint16_t v) {
        header[at] = static_cast<unsigned char>(v);
        header[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    const auto putTag = [&](int at, std::string_view tag) {
        std::copy(tag.begin(), tag.end(), header + at);
    };
    putTag(0, "RIFF");
    // The file's size without its first 8 bytes: a single frame gives 36 + 8 = 44.
    put32(4, 36 + dataBytes);
    putTag(8, "WAVEfmt ");
    put32(16, 16);
    put16(20, floatFormat);
    put16(22, 2);
    put32(24, rate);
    put32(28, rate * 8);
    put16(32, 8);
    put16(34, 32);
    putTag(36, "data");
    put32(40, dataBytes);
    const bool written =
        std::fwrite(header, 1, sizeof header, file) == sizeof header &&
        std::fwrite(audio.samples.data(), 4, audio.samples.size(), file) == audio.samples.size();
    // fclose comes first, so that the file is closed even after a failed write. Its result counts
    // too, since buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

StereoAudio testSignal() {
    StereoAudio audio;
    const int frames = 4 * 48000;
    audio.samples.resize(2 * std::size_t(frames));
    std::uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = i / audio.sampleRate;
        const double beat = std::fmod(t, 0.5);
        const double kick =
            std::sin(2 * std::numbers::pi * (50 + 120 * std::exp(-beat * 30)) * beat) *
            std::exp(-beat * 9);
        const double hatTime = std::fmod(t + 0.25, 0.5);
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits, scaled to run from -1 to just below 1.
        const double white = (noise >> 8) / double(1 << 24) * 2 - 1;
        const double hat = white * std::exp(-hatTime * 60) * 0.4;
        const double tone =
            0.1 * std::sin(2 * std::numbers::pi * 220 * t) * (t > 2 && t < 3 ? 1 : 0.05);
        // The hat has opposite signs on the two sides, so it cancels in a mono sum while kick and
        // tone stay.
        audio.samples[2 * i] = static_cast<float>(0.7 * kick + hat + tone);
        audio.samples[2 * i + 1] = static_cast<float>(0.6 * kick - hat + 0.8 * tone);
    }
    return audio;
}

} // namespace flhost
