#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// Hand-made QOIX files for the tests: a header written field by field, then the codes as given.

namespace ocrin::qoix::test {

struct Header {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t channels = 3;
    std::uint8_t bitdepth = 8;
    std::uint8_t colorspace = 0;
    std::uint8_t compression = 0;
    std::uint8_t version = 1;
    float aspectRatio = -1;
    float verticalDpi = -1;
    const char* magic = "qoix";
};

inline void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::vector<std::uint8_t> qoixFile(const Header& header,
                                          std::span<const std::uint8_t> codes) {
    std::vector<std::uint8_t> file(header.magic, header.magic + std::strlen(header.magic));
    appendBigEndian(file, header.width);
    appendBigEndian(file, header.height);
    file.insert(file.end(), {header.version, header.channels, header.bitdepth, header.colorspace,
                             header.compression});
    appendBigEndian(file, std::bit_cast<std::uint32_t>(header.aspectRatio));
    appendBigEndian(file, std::bit_cast<std::uint32_t>(header.verticalDpi));
    file.insert(file.end(), codes.begin(), codes.end());
    file.shrink_to_fit(); // so that the sanitizer catches a read past the end
    return file;
}

inline std::vector<std::uint8_t> qoixFile(const Header& header,
                                          std::initializer_list<std::uint8_t> codes) {
    return qoixFile(header, std::span(codes.begin(), codes.size()));
}

/// Packs a text of '0' and '1' (other characters only separate fields) into bytes, most
/// significant bit first, filling the last byte with ones.
inline std::vector<std::uint8_t> packBits(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int used = 8;
    for (const char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (c == '1') << (7 - used));
        ++used;
    }
    for (; used < 8; ++used)
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | 1 << (7 - used));
    return bytes;
}

} // namespace ocrin::qoix::test
