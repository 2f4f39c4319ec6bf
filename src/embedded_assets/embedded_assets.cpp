/*
 * Hands out read-only views of binary blobs linked into the program, without copying them. Each
 * blob is a pair of external symbols, its bytes and its length, and every accessor ends in one
 * helper that joins the two into a span. Single assets name their symbols directly, while the
 * numbered console pictures go through constant tables and a range check. Nothing here changes
 * after linking, so calls need no set-up and no order.
 */
#include "embedded_assets/embedded_assets.h"

#include <cstddef>

// For every file, `velmora_asset_NAME` is its first byte, 64-byte aligned, and
// `velmora_asset_NAME_size` its length in bytes.
#include "embedded_asset_blobs.inc"

// The array has no bound, so sizeof cannot give its length, which must come from the second
// symbol. For diffuse the pair is velmora_asset_diffuse and velmora_asset_diffuse_size.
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
#define VELMORA_DECLARE_CONSOLE_SCREENS(n)                                                         \
    VELMORA_DECLARE_ASSET(console_boot##n)                                                         \
    VELMORA_DECLARE_ASSET(console_menu##n)
VELMORA_DECLARE_CONSOLE_SCREENS(1)
VELMORA_DECLARE_CONSOLE_SCREENS(2)
VELMORA_DECLARE_CONSOLE_SCREENS(3)
VELMORA_DECLARE_CONSOLE_SCREENS(4)
VELMORA_DECLARE_CONSOLE_SCREENS(5)
VELMORA_DECLARE_CONSOLE_SCREENS(6)
VELMORA_DECLARE_CONSOLE_SCREENS(7)
}

namespace velmora::assets {

namespace {

std::span<const std::uint8_t> bytes(const std::uint8_t* begin, std::uint64_t size) noexcept {
    return {begin, static_cast<std::size_t>(size)};
}

// Holds the address of the length, not its value: the value is unknown to the compiler here, but
// an address is a constant expression, which the constexpr tables need.
struct Screen {
    const std::uint8_t* begin;
    const std::uint64_t* size;
};

#define VELMORA_SCREEN(name)                                                                       \
    Screen {                                                                                       \
        velmora_asset_##name, &velmora_asset_##name##_size                                         \
    }
// Position sets the number callers use: index 0 answers to 1, so reordering entries changes which
// picture a number returns.
constexpr Screen bootScreens[] = {
    VELMORA_SCREEN(console_boot1), VELMORA_SCREEN(console_boot2), VELMORA_SCREEN(console_boot3),
    VELMORA_SCREEN(console_boot4), VELMORA_SCREEN(console_boot5), VELMORA_SCREEN(console_boot6),
    VELMORA_SCREEN(console_boot7),
};
constexpr Screen menuScreens[] = {
    VELMORA_SCREEN(console_menu1), VELMORA_SCREEN(console_menu2), VELMORA_SCREEN(console_menu3),
    VELMORA_SCREEN(console_menu4), VELMORA_SCREEN(console_menu5), VELMORA_SCREEN(console_menu6),
    VELMORA_SCREEN(console_menu7),
};

std::span<const std::uint8_t> pick(std::span<const Screen> screens, int number) noexcept {
    // Tested while still signed, before the cast below could turn a negative index into a huge
    // one. With seven entries, 1 gives index 0, 7 gives index 6, and 0 or 8 gives an empty span.
    if (number < 1 || number > static_cast<int>(screens.size()))
        return {};
    const Screen& s = screens[static_cast<std::size_t>(number - 1)];
    return bytes(s.begin, *s.size);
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

std::span<const std::uint8_t> consoleBootScreen(int number) noexcept {
    return pick(bootScreens, number);
}

std::span<const std::uint8_t> consoleMenuScreen(int number) noexcept {
    return pick(menuScreens, number);
}

} // namespace velmora::assets
