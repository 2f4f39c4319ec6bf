#pragma once

#include "graphics/image_ref.h"

#include <string>
#include <string_view>

namespace test {

/// Saves a picture as "pictures/<name>.png" under the working folder, for a person to look at.
/// Returns the path, or an empty string when the picture could not be written.
std::string savePicture(varno::ImageRef<varno::RGBA> image, std::string_view name);
std::string savePicture(varno::ImageRef<varno::L16> image, std::string_view name);

/// Writes `image` in ImageMagick's hands as `path`, in the format its extension names.
bool encodePicture(varno::ImageRef<varno::RGBA> image, const std::string& path);

} // namespace test
