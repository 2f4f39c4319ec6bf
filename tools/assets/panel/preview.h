#pragma once

#include "encode_assets.h"

#include <string>

// Lights the encoded maps as the editor does, at one of its sizes, with stand-ins for the widgets,
// and saves the picture as a PNG for looking at.

namespace artwork {

/// False when the picture could not be written.
bool renderPreview(const AssetFiles& files, int width, int height, bool withWidgets,
                   const std::string& path);

} // namespace artwork
