#pragma once

#include "panel_maps.h"

#include <cstdint>
#include <string>
#include <vector>

// Turning the drawn pictures into the files that the plug-in compiles in, and reading them back
// with the image library to check that they hold what was drawn.

namespace artwork {

struct AssetFiles {
    std::vector<std::uint8_t> diffuse;  // SQZ, colour only
    std::vector<std::uint8_t> emissive; // QOIX, grey
    std::vector<std::uint8_t> material; // QOIX, RGBA with alpha 255
    std::vector<std::uint8_t> depth;    // QOIX, 10-bit grey
    std::vector<std::uint8_t> skybox;   // baseline JPEG
    std::vector<std::uint8_t> logo;     // PNG, RGBA
};

/// Byte budget of the diffuse stream: the embedded code is cut here.
inline constexpr std::size_t diffuseBudget = 400'000;

/// Stops the program when an encoder refuses a picture: ours are always valid.
AssetFiles encodeAssets(const PanelMaps& maps, const std::vector<std::uint8_t>& skyboxRgb,
                        const std::vector<std::uint8_t>& logoRgba);

/// Decodes every file and prints how far it is from what was drawn. False when one does not
/// decode or differs beyond what its format loses.
bool verifyAssets(const AssetFiles& files, const PanelMaps& maps);

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace artwork
