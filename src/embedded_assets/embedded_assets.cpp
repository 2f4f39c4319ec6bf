#include "embedded_assets/embedded_assets.h"

#include <cstddef>

// For every file, `velmora_asset_NAME` is its first byte, 64-byte aligned, and
// `velmora_asset_NAME_size` its length in bytes.
#include "embedded_asset_blobs.inc"

#define VELMORA_DECLARE_ASSET(name)                                                                \
    extern const std::uint8_t velmora_asset_##name[];                                              \
    extern const std::uint64_t velmora_asset_##name##_size;

extern "C" {
VELMORA_DECLARE_ASSET(diffuse)
VELMORA_DECLARE_ASSET(emissive)
VELMORA_DECLARE_ASSET(material)
VELMORA_DECLARE_ASSET(depth)
VELMORA_DECLARE_ASSET(skybox)
VELMORA_DECLARE_ASSET(logo)
VELMORA_DECLARE_ASSET(font)
VELMORA_DECLARE_ASSET(font_licence)
}

namespace velmora::assets {

namespace {
std::span<const std::uint8_t> bytes(const std::uint8_t* begin, std::uint64_t size) noexcept {
    return {begin, static_cast<std::size_t>(size)};
}
} // namespace

std::span<const std::uint8_t> diffuseMap() noexcept {
    return bytes(velmora_asset_diffuse, velmora_asset_diffuse_size);
}

std::span<const std::uint8_t> emissiveMap() noexcept {
    return bytes(velmora_asset_emissive, velmora_asset_emissive_size);
}

std::span<const std::uint8_t> materialMap() noexcept {
    return bytes(velmora_asset_material, velmora_asset_material_size);
}

std::span<const std::uint8_t> depthMap() noexcept {
    return bytes(velmora_asset_depth, velmora_asset_depth_size);
}

std::span<const std::uint8_t> skybox() noexcept {
    return bytes(velmora_asset_skybox, velmora_asset_skybox_size);
}

std::span<const std::uint8_t> logo() noexcept {
    return bytes(velmora_asset_logo, velmora_asset_logo_size);
}

std::span<const std::uint8_t> font() noexcept {
    return bytes(velmora_asset_font, velmora_asset_font_size);
}

std::span<const std::uint8_t> fontLicence() noexcept {
    return bytes(velmora_asset_font_licence, velmora_asset_font_licence_size);
}

} // namespace velmora::assets
