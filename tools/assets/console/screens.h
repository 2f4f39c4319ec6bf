#pragma once

#include "assets/console/cell_art.h"

#include <array>

// The console's compiled-in screens: boot screens of six frames, shown one after another while
// the logo builds up, and one-layer menu screens behind the main menu. Both come in seven
// designs; the editor shows number 3 of each.

namespace consoleart {

inline constexpr int screenDesigns = 7;
inline constexpr int bootFrames = 6;
inline constexpr int editorScreen = 3;

/// The six colours a design is drawn in, from the background up.
struct Theme {
    Rgb paper;     // the background; the console makes it nearly opaque
    Rgb dim;       // faint details
    Rgb mid;       // secondary ink
    Rgb bright;    // the logo's face
    Rgb accent;    // the signature colour
    Rgb accentDim; // its shadow
};

/// The distinct colours of the palette the editor gives the console, so that screen 3 shows
/// exactly as drawn: the nearest palette colour of each is itself.
inline constexpr Theme editorTheme = {
    {0x1B, 0x1D, 0x28}, {0x3B, 0x3E, 0x47}, {0xB2, 0xB3, 0xBD},
    {0xE5, 0xE7, 0xE2}, {0xD4, 0x3E, 0x49}, {0x83, 0x25, 0x39},
};

const Theme& themeOf(int design); // design 1..7

std::array<Layer, bootFrames> drawBootScreen(int design);
Layer drawMenuScreen(int design);

} // namespace consoleart
