#pragma once

#include "image/core/loader.h"

#include <array>

// The formats the library knows, in the order of their `ImageFormat` numbers. Some can only be
// recognised: their rows have no loader.

namespace ocrin {

struct ImageFormatPlugin {
    const char* name;
    const char* extensions; // comma-separated, without dots
    const char* mimeTypes;
    ImageLoader load;     // null when this build cannot decode the format
    ImageSaver save;      // null when it cannot encode it
    ImageDetector detect; // leaves the stream's position as it was when it answers yes
};

inline constexpr int imageFormatCount = 10;

extern const std::array<ImageFormatPlugin, imageFormatCount> g_plugins;

} // namespace ocrin
