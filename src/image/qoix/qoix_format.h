#pragma once

#include "image/core/loader.h"

// The library's own lossless format: 1 to 4 channels of 8 or 10 bits, optionally LZ4-packed.

namespace ocrin {

/// The format table's entries.
void loadQOIX(Image& image, const IOStream& stream, void* handle, int page, int flags, void* user);
bool detectQOIX(const IOStream& stream, void* handle);

} // namespace ocrin
