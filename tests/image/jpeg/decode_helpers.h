#pragma once

#include "image/jpeg/decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// Runs the JPEG decoder itself over bytes in memory, so that tests can see its status codes.

namespace test {

/// Hands out `bytes` in pieces of at most `piece` bytes.
struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t piece = SIZE_MAX;
    std::size_t position = 0;

    int read(std::uint8_t* buffer, int maxBytes, bool& endOfStream) {
        const std::size_t count =
            std::min({static_cast<std::size_t>(maxBytes), piece, bytes.size() - position});
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        endOfStream = position == bytes.size();
        return static_cast<int>(count);
    }
};

struct DecodeOutcome {
    ocrin::jpeg::Status status = ocrin::jpeg::Status::ok;
    bool succeeded = false;
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<std::uint8_t> lines; // the decoder's lines one after another
    float verticalDpi = -1;
    float aspectRatio = -1;
};

/// Header, set-up and every line, through `read`.
inline DecodeOutcome decodeWith(ocrin::jpeg::ReadFunction read) {
    DecodeOutcome outcome;
    ocrin::jpeg::Decoder decoder;
    bool ok = decoder.readHeader(read);
    outcome.width = decoder.width();
    outcome.height = decoder.height();
    outcome.components = decoder.componentCount();
    ok = ok && decoder.prepare();
    while (ok) {
        const std::uint8_t* line = nullptr;
        int length = 0;
        const int result = decoder.decode(line, length);
        if (result != 0) {
            ok = result == 1;
            break;
        }
        outcome.lines.insert(outcome.lines.end(), line, line + length);
    }
    outcome.status = decoder.status();
    outcome.succeeded = ok;
    outcome.verticalDpi = decoder.verticalDpi();
    outcome.aspectRatio = decoder.aspectRatio();
    return outcome;
}

inline DecodeOutcome decodeBytes(std::span<const std::uint8_t> bytes,
                                 std::size_t piece = SIZE_MAX) {
    MemoryInput input{bytes, piece};
    const auto read = [&input](std::uint8_t* buffer, int maxBytes, bool& end) {
        return input.read(buffer, maxBytes, end);
    };
    return decodeWith(read);
}

} // namespace test
