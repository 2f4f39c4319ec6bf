#include <miniz.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

// The PNG decoder's inflate, supplied by the project's deflate library instead of the decoder's
// own. The decoder passes the size it expects; the output stops at a few times that, since a PNG
// never needs more and a hostile stream could otherwise ask for any amount of memory.

namespace {

/// Interlaced rows need up to four filter and padding bytes more per image row, and the image
/// has no more rows than the expected size has bytes.
constexpr std::int64_t slackFactor = 5;
constexpr std::int64_t slackBytes = 64;

struct Inflation {
    char* out = nullptr;
    std::size_t length = 0;
    bool ok = false;
};

Inflation inflate(tinfl_decompressor& decompressor, const std::uint8_t* in, std::size_t inBytes,
                  std::size_t capacity, std::size_t limit, int flags) {
    Inflation result;
    result.out = static_cast<char*>(std::malloc(capacity));
    if (!result.out)
        return result;
    std::size_t consumed = 0;
    for (;;) {
        std::size_t inAvailable = inBytes - consumed;
        std::size_t outAvailable = capacity - result.length;
        auto* start = reinterpret_cast<mz_uint8*>(result.out);
        const tinfl_status status =
            tinfl_decompress(&decompressor, in + consumed, &inAvailable, start,
                             start + result.length, &outAvailable, flags);
        consumed += inAvailable;
        result.length += outAvailable;
        if (status == TINFL_STATUS_DONE ||
            (status == TINFL_STATUS_HAS_MORE_OUTPUT && capacity >= limit)) {
            result.ok = true;
            return result;
        }
        if (status != TINFL_STATUS_HAS_MORE_OUTPUT)
            return result;
        capacity = std::min(capacity * 2, limit);
        auto* grown = static_cast<char*>(std::realloc(result.out, capacity));
        if (!grown)
            return result;
        result.out = grown;
    }
}

} // namespace

extern "C" char* stbi_zlib_decode_malloc_guesssize_headerflag(const char* buffer, int len,
                                                              int initial_size, int* outlen,
                                                              int parse_header) {
    if (!buffer || len < 0 || initial_size < 0)
        return nullptr;
    const std::int64_t limit =
        std::min<std::int64_t>(std::int64_t{initial_size} * slackFactor + slackBytes, INT_MAX);
    auto* decompressor = static_cast<tinfl_decompressor*>(std::malloc(sizeof(tinfl_decompressor)));
    if (!decompressor)
        return nullptr;
    tinfl_init(decompressor);
    const int flags = TINFL_FLAG_USING_NON_WRAPPING_OUTPUT_BUF |
                      (parse_header ? TINFL_FLAG_PARSE_ZLIB_HEADER : 0);
    Inflation inflation =
        inflate(*decompressor, reinterpret_cast<const std::uint8_t*>(buffer), std::size_t(len),
                std::max<std::size_t>(std::size_t(initial_size), 1), std::size_t(limit), flags);
    std::free(decompressor);
    if (!inflation.ok) {
        std::free(inflation.out);
        return nullptr;
    }
    if (outlen)
        *outlen = static_cast<int>(inflation.length);
    return inflation.out;
}
