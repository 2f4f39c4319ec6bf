#pragma once

#include "image/core/io_stream.h"

#include <cstdint>

// Tests for the formats that the library recognises but does not decode. Each leaves the stream's
// position as it found it.

namespace ocrin {

inline constexpr std::uint8_t ddsSignature[] = {'D', 'D', 'S', ' '};
inline constexpr std::uint8_t gif87Signature[] = {'G', 'I', 'F', '8', '7', 'a'};
inline constexpr std::uint8_t gif89Signature[] = {'G', 'I', 'F', '8', '9', 'a'};
inline constexpr std::uint8_t jxlSignature[] = {0xFF, 0x0A};

bool detectDDS(const IOStream& stream, void* handle);
/// Always no: the format has no signature to test.
bool detectTGA(const IOStream& stream, void* handle);
/// GIF87a or GIF89a.
bool detectGIF(const IOStream& stream, void* handle);
/// "BM" followed, at offset 14, by the size of a known bitmap information header.
bool detectBMP(const IOStream& stream, void* handle);
bool detectJXL(const IOStream& stream, void* handle);

} // namespace ocrin
