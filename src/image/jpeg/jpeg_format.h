#pragma once

#include "image/core/loader.h"

// Baseline and progressive JPEG, decoded with our own decoder.

namespace ocrin {

/// The format table's entries.
void loadJPEG(Image& image, const IOStream& stream, void* handle, int page, int flags, void* user);
bool detectJPEG(const IOStream& stream, void* handle);

} // namespace ocrin
