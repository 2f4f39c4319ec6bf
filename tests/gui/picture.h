#pragma once

#include "graphics/image_ref.h"

#include <string>
#include <string_view>

namespace test {

/// Saves a picture whose bytes are in memory order R, G, B, A as "<name>.png" in the test's
/// temporary folder, for a person to look at. Returns the path, empty when it failed.
std::string savePicture(varno::ImageRef<varno::RGBA> image, std::string_view name);

/// The same for a window's picture in B, G, R, A order.
std::string saveWindowPicture(varno::ImageRef<varno::RGBA> bgra, std::string_view name);

} // namespace test
