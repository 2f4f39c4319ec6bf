#pragma once

#include "graphics/image_ref.h"

#include <string>

namespace test {

/// Saves `image` as PICTURE_DIR/<name>.png for a person to look at; returns the path.
std::string savePng(const std::string& name, varno::ImageRef<varno::RGBA> image);

} // namespace test
