#include "assets/sqz/sqz_encoder.h"

#include "image/sqz/sqz_color.h"
#include "image/sqz/sqz_context.h"
#include "image/sqz/sqz_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace ocrin {
namespace {

constexpr int maxMagnitude = 16383; // a word's bit 15 would turn the decoded sign around
constexpr int topBitplaneBits = 4;
constexpr int byteOffset = 128;

class BitWriter {
public:
    void bit(unsigned value) {
        if (used % 8 == 0)
            bytes.pushBack(0);
        if (value != 0)
            bytes.back() = static_cast<std::uint8_t>(bytes.back() | (0x80u >> (used % 8)));
        ++used;
    }

    void field(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i)
            bit((value >> i) & 1u);
    }

    /// n >= 1: each binary digit after the leading 1 behind a 0 flag, then a 1 flag.
    void run(std::uint64_t n) {
        for (int i = static_cast<int>(std::bit_width(n)) - 2; i >= 0; --i) {
            bit(0);
            bit(static_cast<unsigned>((n >> i) & 1u));
        }
        bit(1);
    }

    varno::Vec<std::uint8_t> bytes;

private:
    std::uint64_t used = 0;
};

// Colour.

std::int16_t wrap(int v) {
    return static_cast<std::int16_t>(v);
}

/// 3 x 3 matrices, row-major.
using Matrix = std::array<double, 9>;

Matrix inverse(const Matrix& m) {
    const double a = m[0];
    const double b = m[1];
    const double c = m[2];
    const double d = m[3];
    const double e = m[4];
    const double f = m[5];
    const double g = m[6];
    const double h = m[7];
    const double i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

std::array<double, 3> apply(const Matrix& m, double x, double y, double z) {
    return {m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z,
            m[6] * x + m[7] * y + m[8] * z};
}

/// For each byte, the middle of the linear values that the decoder's curve turns into it.
std::array<double, 256> linearTargets() {
    std::array<double, 256> low{};
    std::array<double, 256> high{};
    low.fill(-1);
    for (std::int32_t v = 0; v <= 65535; ++v) {
        const std::uint8_t byte = SQZ_linear_to_srgb_byte(v);
        if (low[byte] < 0)
            low[byte] = v;
        high[byte] = v;
    }
    std::array<double, 256> targets{};
    for (int byte = 0; byte < 256; ++byte)
        targets[byte] = (low[byte] + high[byte]) / 2;
    targets[255] = 65535 + 256.0; // everything from 65535 on is white
    return targets;
}

/// The decoder's planes to linear light, as real matrices: Oklab to l', m', s' (before cubing),
/// and l, m, s to R, G, B.
constexpr Matrix oklabToRoots = {1, 25974 / 65536.0, 14143 / 65536.0,
                                 1, -6918 / 65536.0, -4185 / 65536.0,
                                 1, -5864 / 65536.0, -84638 / 65536.0};
constexpr Matrix lmsToLinear = {267169 / 65536.0, -216771 / 65536.0, 15137 / 65536.0,
                                -83127 / 65536.0, 171030 / 65536.0,  -22368 / 65536.0,
                                -275 / 65536.0,   -46099 / 65536.0,  111909 / 65536.0};
constexpr Matrix logl1ToRgb = {33779 / 65536.0, -52830 / 65536.0, 19051 / 65536.0,
                               41184 / 65536.0, 8188 / 65536.0,   -50317 / 65536.0,
                               38182 / 65536.0, 37906 / 65536.0,  37420 / 65536.0};

std::int16_t quantise(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

struct Planes {
    varno::Vec<std::int16_t> values; // plane after plane, rows of `width`
    std::uint64_t size;              // of one plane

    std::int16_t* plane(int p) { return values.data() + static_cast<std::uint64_t>(p) * size; }
};

void convertExactly(std::span<const std::uint8_t> pixels, SQZ_color_mode_t mode, Planes& planes) {
    for (std::uint64_t i = 0; i < planes.size; ++i) {
        if (mode == SQZ_grayscale) {
            planes.plane(0)[i] = wrap(pixels[i] - byteOffset);
            continue;
        }
        const int r = pixels[3 * i] - byteOffset;
        const int g = pixels[3 * i + 1] - byteOffset;
        const int b = pixels[3 * i + 2] - byteOffset;
        const int co = r - b;
        const int t = b + (co >> 1);
        const int cg = g - t;
        planes.plane(0)[i] = wrap(t + (cg >> 1));
        planes.plane(1)[i] = wrap(co);
        planes.plane(2)[i] = wrap(cg);
    }
}

void convertApproximately(std::span<const std::uint8_t> pixels, SQZ_color_mode_t mode,
                          Planes& planes) {
    const std::array<double, 256> linear = linearTargets();
    const Matrix toLms = inverse(lmsToLinear);
    const Matrix toOklab = inverse(oklabToRoots);
    const Matrix toLogl1 = inverse(logl1ToRgb);
    for (std::uint64_t i = 0; i < planes.size; ++i) {
        const std::uint8_t* rgb = &pixels[3 * i];
        std::array<double, 3> v{};
        if (mode == SQZ_oklab) {
            const auto lms = apply(toLms, linear[rgb[0]] / 65536, linear[rgb[1]] / 65536,
                                   linear[rgb[2]] / 65536);
            const auto lab =
                apply(toOklab, std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2]));
            v = {lab[0] * 4096 - 2048, lab[1] * 4096, lab[2] * 4096};
        } else {
            // Aim at the middle of each output byte's interval.
            v = apply(toLogl1, rgb[0] + 0.5, rgb[1] + 0.5, rgb[2] + 0.5);
            v[0] -= 221;
        }
        for (int p = 0; p < 3; ++p)
            planes.plane(p)[i] = quantise(v[static_cast<std::size_t>(p)]);
    }
}

/// Finds, row by row, the planes that decode closest to the picture: every neighbour of each
/// pixel's planes, one unit away in any of them, goes through the decoder's own colour process.
class RowRefiner {
public:
    explicit RowRefiner(const SQZ_image_descriptor_t& d)
        : width(d.width), context(std::make_unique<SQZ_context_t>()) {
        // The candidates, presented to the decoder as a picture one row high.
        context->descriptor = d;
        context->descriptor.height = 1;
        candidate.resize(3 * width);
        for (int p = 0; p < 3; ++p)
            context->planes[p].plane_coefficients = candidate.data() + p * width;
        decoded.resize(3 * width);
        bestError.resize(width);
        best.resize(3 * width);
    }

    /// `target` is the row's RGB.
    void refine(const std::uint8_t* target, Planes& planes, std::uint64_t y) {
        std::fill(bestError.begin(), bestError.end(), std::uint8_t{255});
        for (int offset = 0; offset < 27; ++offset) {
            offsetRow(planes, y, offset);
            SQZ_color_process(*context, decoded.data(), 0);
            keepCloser(target);
        }
        for (int p = 0; p < 3; ++p)
            std::copy_n(&best[p * width], width, &planes.plane(p)[y * width]);
    }

private:
    /// The row's planes, each moved by -1, 0 or +1: `offset` counts through all 27 combinations,
    /// plane 0 fastest.
    void offsetRow(Planes& planes, std::uint64_t y, int offset) {
        const int delta[3] = {offset % 3 - 1, offset / 3 % 3 - 1, offset / 9 - 1};
        for (int p = 0; p < 3; ++p)
            for (std::uint64_t x = 0; x < width; ++x)
                candidate[p * width + x] = wrap(planes.plane(p)[y * width + x] + delta[p]);
    }

    /// Keeps the candidate of each pixel whose worst channel decodes closer than the best so far.
    void keepCloser(const std::uint8_t* target) {
        for (std::uint64_t x = 0; x < width; ++x) {
            int error = 0;
            for (int c = 0; c < 3; ++c)
                error = std::max(error, std::abs(decoded[3 * x + c] - target[3 * x + c]));
            if (error < bestError[x]) {
                bestError[x] = static_cast<std::uint8_t>(error);
                for (int p = 0; p < 3; ++p)
                    best[p * width + x] = candidate[p * width + x];
            }
        }
    }

    std::uint64_t width;
    std::unique_ptr<SQZ_context_t> context;
    varno::Vec<std::int16_t> candidate; // plane after plane
    varno::Vec<std::uint8_t> decoded;   // RGB
    varno::Vec<std::uint8_t> bestError; // per pixel, of its worst channel
    varno::Vec<std::int16_t> best;      // plane after plane
};

void refineColours(std::span<const std::uint8_t> pixels, const SQZ_image_descriptor_t& d,
                   Planes& planes) {
    RowRefiner refiner(d);
    for (std::uint64_t y = 0; y < d.height; ++y)
        refiner.refine(&pixels[3 * y * d.width], planes, y);
}

// The forward wavelet transform: the exact inverse of the decoder's lifting steps, in the reverse
// order, with the same rounding and wrap-around.

/// floor((a + b + 2) / 4)
int updateTerm(int a, int b) {
    return (a + b + 2) >> 2;
}

void forwardRow(std::int16_t* row, std::uint64_t width, std::int16_t* scratch) {
    const std::uint64_t half = (width + 1) / 2;
    const std::uint64_t highs = width / 2;
    std::int16_t* e = scratch;
    std::int16_t* o = scratch + half;
    for (std::uint64_t n = 0; n < half; ++n)
        e[n] = row[2 * n];
    for (std::uint64_t n = 0; n < highs; ++n)
        o[n] = row[2 * n + 1];
    std::int16_t* s = row;
    std::int16_t* d = row + half;
    for (std::uint64_t n = 0; n < highs; ++n) {
        const int next = n + 1 < half ? e[n + 1] : e[n];
        d[n] = wrap(o[n] - ((e[n] + next + 1) >> 1));
    }
    for (std::uint64_t n = 0; n < half; ++n) {
        const int before = d[n == 0 ? 0 : n - 1];
        const int after = n < highs ? d[n] : d[highs - 1];
        s[n] = wrap(e[n] + updateTerm(before, after));
    }
}

void forwardLevel(std::int16_t* image, std::uint64_t width, std::uint64_t height,
                  std::uint64_t pitch, std::int16_t* scratch) {
    for (std::uint64_t k = 0; k < height; ++k)
        forwardRow(image + k * pitch, width, scratch);
    const auto at = [&](std::uint64_t k, std::uint64_t x) -> std::int16_t& {
        return image[k * pitch + x];
    };
    const auto below = [&](std::uint64_t k) { return k + 1 < height ? k + 1 : k - 1; };
    for (std::uint64_t k = 1; k < height; k += 2)
        for (std::uint64_t x = 0; x < width; ++x)
            at(k, x) = wrap(at(k, x) - ((at(k - 1, x) + at(below(k), x)) >> 1));
    for (std::uint64_t k = 0; k < height; k += 2)
        for (std::uint64_t x = 0; x < width; ++x)
            at(k, x) = wrap(at(k, x) + updateTerm(at(k == 0 ? 1 : k - 1, x), at(below(k), x)));
}

// The bit-plane code.

/// The bit plane in which a coefficient becomes significant: one above its magnitude's top bit.
int bitWidth(int coefficient) {
    return static_cast<int>(std::bit_width(static_cast<unsigned>(std::abs(coefficient))));
}

class BandCoder {
public:
    /// False when a coefficient is too large for the code.
    bool start(const SQZ_dwt_subband_t& band, std::int32_t scanOrder) {
        SQZ_scan_context_t scan{};
        scan.scan_order = scanOrder;
        SQZ_scan_init(scan, band);
        int top = 0;
        do {
            const int c = band.band_coefficients[static_cast<std::uint64_t>(scan.y) * band.stride +
                                                 static_cast<std::uint64_t>(scan.x)];
            if (std::abs(c) > maxMagnitude)
                return false;
            insignificant.pushBack(static_cast<std::uint32_t>(magnitude.size()));
            magnitude.pushBack(static_cast<std::uint16_t>(std::abs(c)));
            negative.pushBack(c < 0);
            top = std::max(top, bitWidth(c));
        } while (scan.next_position(scan) != 0);
        bitplane = top;
        return true;
    }

    /// One bit plane, as the decoder reads it.
    void encodePlane(BitWriter& out) {
        const int p = bitplane;
        if (p <= 0)
            return;
        if (!insignificant.empty()) {
            std::uint64_t cursor = 0; // of the first position after the last one named
            survivors.clear();
            for (std::uint64_t i = 0; i < insignificant.size(); ++i) {
                const std::uint32_t node = insignificant[i];
                if (bitWidth(magnitude[node]) != p) {
                    survivors.pushBack(node);
                    continue;
                }
                out.bit(negative[node] ? 1 : 0);
                out.run(i - cursor + 1);
                cursor = i + 1;
                fresh.pushBack(node);
            }
            // A run past the end of the list ends the pass.
            out.bit(0);
            out.run(insignificant.size() - cursor + 1);
            insignificant.swap(survivors);
        }
        for (const std::uint32_t node : significant)
            out.bit((magnitude[node] >> (p - 1)) & 1u);
        significant.append(fresh);
        fresh.clear();
        --bitplane;
    }

    int bitplane = 0;

private:
    varno::Vec<std::uint16_t> magnitude; // by position in scan order
    varno::Vec<bool> negative;
    varno::Vec<std::uint32_t> insignificant, significant, fresh, survivors;
};

bool fitsFormat(int width, int height, int channels, const SqzEncodeOptions& options) {
    const auto side = [](int v) { return v >= 8 && v <= 65535; };
    if (!side(width) || !side(height) || options.colorMode < 0 || options.colorMode > 3 ||
        options.scanOrder < 0 || options.scanOrder > 3)
        return false;
    if (channels != (options.colorMode == SQZ_grayscale ? 1 : 3))
        return false;
    const int log2Floor =
        static_cast<int>(std::bit_width(static_cast<unsigned>(std::min(width, height)))) - 1;
    return options.levels >= 1 && options.levels <= 8 && options.levels + 2 <= log2Floor;
}

SQZ_image_descriptor_t describe(int width, int height, const SqzEncodeOptions& options) {
    return {options.colorMode,
            options.scanOrder,
            static_cast<std::uint64_t>(width),
            static_cast<std::uint64_t>(height),
            static_cast<std::uint64_t>(options.levels),
            SQZ_number_of_planes[static_cast<std::size_t>(options.colorMode)],
            options.subsampling ? 1 : 0};
}

/// The pixels as the context's planes of coefficients, before the transform.
void convertColours(std::span<const std::uint8_t> pixels, SQZ_color_mode_t mode,
                    SQZ_context_t& context) {
    const SQZ_image_descriptor_t& d = context.descriptor;
    Planes planes{{}, d.width * d.height};
    planes.values.resize(planes.size * d.num_planes);
    if (mode == SQZ_grayscale || mode == SQZ_ycocg_r) {
        convertExactly(pixels, mode, planes);
    } else {
        convertApproximately(pixels, mode, planes);
        refineColours(pixels, d, planes);
    }
    std::copy(planes.values.begin(), planes.values.end(), context.coefficient_buffer);
}

/// The forward transform of every plane, finest level first.
void transformPlanes(SQZ_context_t& context) {
    const SQZ_image_descriptor_t& d = context.descriptor;
    varno::Vec<std::int16_t> scratch;
    scratch.resize(d.width);
    for (std::uint64_t p = 0; p < d.num_planes; ++p)
        for (std::uint64_t level = d.dwt_levels; level-- > 0;)
            forwardLevel(context.planes[p].plane_coefficients,
                         SQZ_level_size(d.width, d.dwt_levels, level),
                         SQZ_level_size(d.height, d.dwt_levels, level),
                         d.width << (d.dwt_levels - 1 - level), scratch.data());
}

void writeHeader(BitWriter& out, int width, int height, const SqzEncodeOptions& options) {
    out.field(SQZ_magic, 8);
    out.field(static_cast<std::uint32_t>(width - 1), 16);
    out.field(static_cast<std::uint32_t>(height - 1), 16);
    out.field(static_cast<std::uint32_t>(options.colorMode), 2);
    out.field(static_cast<std::uint32_t>(options.levels - 1), 3);
    out.field(static_cast<std::uint32_t>(options.scanOrder), 2);
    out.field(options.subsampling ? 1 : 0, 1);
}

using BandCoders = BandCoder[SQZ_max_planes][SQZ_max_levels][SQZ_bands_per_level];

enum class RoundOutcome { unfinished, complete, tooLarge };

/// One round of the decoder's schedule: a band that starts in it gives the number of its top bit
/// plane, then every band that has started and is not complete gives one bit plane.
RoundOutcome encodeRound(const SQZ_context_t& context, BandCoders& coders, std::int32_t round,
                         BitWriter& out) {
    const SQZ_image_descriptor_t& d = context.descriptor;
    bool unfinished = false;
    bool tooLarge = false;
    SQZ_for_each_band_in_schedule_order(
        d.num_planes, d.dwt_levels, [&](std::uint64_t p, std::uint64_t level, int b) {
            const SQZ_dwt_subband_t& band = context.planes[p].bands[level][b];
            BandCoder& coder = coders[p][level][b];
            if (round < band.start_round) {
                unfinished = true;
                return;
            }
            if (round > band.start_round && coder.bitplane == 0)
                return;
            if (round == band.start_round) {
                tooLarge = tooLarge || !coder.start(band, d.scan_order);
                out.field(static_cast<std::uint32_t>(coder.bitplane), topBitplaneBits);
            }
            coder.encodePlane(out);
            if (coder.bitplane != 0)
                unfinished = true;
        });
    if (tooLarge)
        return RoundOutcome::tooLarge;
    return unfinished ? RoundOutcome::unfinished : RoundOutcome::complete;
}

/// Round by round, until every band is complete. False when a coefficient is too large for the
/// code.
bool encodeBands(const SQZ_context_t& context, BitWriter& out) {
    BandCoders coders;
    RoundOutcome outcome = RoundOutcome::unfinished;
    for (std::int32_t round = 0; outcome == RoundOutcome::unfinished; ++round)
        outcome = encodeRound(context, coders, round, out);
    return outcome == RoundOutcome::complete;
}

} // namespace

varno::Vec<std::uint8_t> encodeSqz(std::span<const std::uint8_t> pixels, int width, int height,
                                   int channels, const SqzEncodeOptions& options) {
    if (!fitsFormat(width, height, channels, options) ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                            static_cast<std::size_t>(channels))
        return {};

    auto context = std::make_unique<SQZ_context_t>();
    context->descriptor = describe(width, height, options);
    if (SQZ_common_init_context(*context) != 0)
        return {};
    struct Release {
        void operator()(SQZ_context_t* c) const { SQZ_common_free_context(*c); }
    };
    const std::unique_ptr<SQZ_context_t, Release> release(context.get());

    convertColours(pixels, options.colorMode, *context);
    transformPlanes(*context);
    BitWriter out;
    writeHeader(out, width, height, options);
    if (!encodeBands(*context, out))
        return {};
    return std::move(out.bytes);
}

std::span<const std::uint8_t> cutSqz(std::span<const std::uint8_t> stream, std::size_t budget) {
    return stream.first(std::min(budget, stream.size()));
}

} // namespace ocrin
