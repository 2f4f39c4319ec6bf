#pragma once

#include "core/vec.h"

#include <cstddef>

namespace varno {

/// Work memory for resampling pictures, which the widgets share through their context so that it
/// is reused from one resampling to the next. Used on the window's threads only.
struct ImageResizer {
    Vec<std::byte> scratch;
};

} // namespace varno
