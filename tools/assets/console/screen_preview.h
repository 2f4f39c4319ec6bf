#pragma once

#include "assets/console/cell_art.h"
#include "assets/console/screens.h"

#include <span>
#include <string>

// Pictures of the screens for a person to look at, drawn with the displays' 8 x 8 font. They can
// carry what the console's apps print over each screen, so that the art is judged as it is seen.

namespace consoleart {

enum class AppTexts {
    none,
    bootTitle,       // the boot app's title
    bootTitleFramed, // the title and the frame drawn in the animation's last part
    mainMenu,        // the main menu's frame, name, version, items, rule and hint
};

/// `layer` with the texts the apps print over it, in the design's colours.
Layer withAppTexts(Layer layer, AppTexts texts, const Theme& theme);

/// Writes the layers as a PNG at `scale` pixels per font pixel, `across` layers to a row.
bool savePreview(std::span<const Layer> layers, int across, int scale, const std::string& path);

} // namespace consoleart
