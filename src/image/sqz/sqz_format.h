#pragma once

#include "image/core/loader.h"

// The library's own progressive wavelet format.

namespace ocrin {

/// The format table's entries.
void loadSQZ(Image& image, const IOStream& stream, void* handle, int page, int flags, void* user);
bool detectSQZ(const IOStream& stream, void* handle);

} // namespace ocrin
