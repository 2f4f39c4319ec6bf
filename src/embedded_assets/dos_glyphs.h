#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// The 8 x 8 text-mode font in the order of code page 437: symbols at the control codes, ASCII,
/// accented letters, line drawing, shades and blocks, Greek letters and mathematical signs. The
/// editor's displays draw with it and the console borrows its glyphs, so it is a constant of the
/// build that either may read, at compile time too.
///
/// Glyph c is at bytes 8c to 8c + 7, top row first. In a row's byte the most significant bit is
/// the leftmost pixel, and a set bit is ink. Capitals and digits fill rows 0 to 6 and leave column
/// 7 empty, so that cells put side by side are already spaced; descenders reach row 7.
namespace velmora::assets {

namespace glyph_art {

constexpr int glyphSize = 8;
using DOSGlyphs = std::array<std::uint8_t, 256 * glyphSize>;

// The glyphs drawn by hand stand in bands of 8, side by side and a space apart, one string per
// pixel row; 'X' is ink. The box drawing, the shades and the blocks between them follow rules.

constexpr int glyphsPerBand = 8;
constexpr int cellStride = glyphSize + 1; // a glyph's columns and the space after it
constexpr int bandLineLength = glyphsPerBand * cellStride - 1;
constexpr int bandLength = bandLineLength * glyphSize;

// 0x00 to 0xAF: the symbols of the control codes, ASCII, and the accented letters and signs.
constexpr std::string_view textGlyphs =
    // 0x00: blank ☺ ☻ ♥ ♦ ♣ ♠ •
    "........ .XXXXXX. .XXXXXX. .XX.XX.. ...X.... ..XXX... ...X.... ........"
    "........ X......X XXXXXXXX XXXXXXX. ..XXX... ..XXX... ..XXX... ........"
    "........ X.X..X.X XX.XX.XX XXXXXXX. .XXXXX.. XXXXXXX. .XXXXX.. ...XX..."
    "........ X......X XXXXXXXX XXXXXXX. XXXXXXX. XXXXXXX. XXXXXXX. ..XXXX.."
    "........ X.X..X.X XX.XX.XX .XXXXX.. .XXXXX.. XX.X.XX. XXXXXXX. ..XXXX.."
    "........ X..XX..X XXX..XXX ..XXX... ..XXX... ...X.... ...X.... ...XX..."
    "........ X......X XXXXXXXX ...X.... ...X.... ..XXX... ..XXX... ........"
    "........ .XXXXXX. .XXXXXX. ........ ........ ........ ........ ........"
    // 0x08: ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "XXXXXXXX ........ XXXXXXXX ....XXXX .XXXX... ...XX... ..XXXXXX ...X...."
    "XXXXXXXX ..XXXX.. XX....XX .....XXX XX..XX.. ...XXX.. ..XXXXXX .X...X.."
    "XXX..XXX .XX..XX. X..XX..X ....XX.X XX..XX.. ...X.XX. ..X....X ..XXX..."
    "XX....XX .X....X. X.XXXX.X .XXXX... .XXXX... ...X..X. ..X....X X.X.X.X."
    "XX....XX .X....X. X.XXXX.X XX..XX.. ..XX.... ...X.... ..X....X ..XXX..."
    "XXX..XXX .XX..XX. X..XX..X XX..XX.. XXXXXX.. .XXX.... XXX..XXX .X...X.."
    "XXXXXXXX ..XXXX.. XX....XX .XXXX... ..XX.... XXXX.... XXX..XXX ...X...."
    "XXXXXXXX ........ XXXXXXXX ........ ........ .XX..... ........ ........"
    // 0x10: ► ◄ ↕ ‼ ¶ § ▬ ↨
    "X....... ......X. ..XX.... XX..XX.. .XXXXXX. .XXXXX.. ........ ..XX...."
    "XXX..... ....XXX. .XXXX... XX..XX.. XXXX.XX. XX...... ........ .XXXX..."
    "XXXXX... ..XXXXX. XXXXXX.. XX..XX.. XXXX.XX. .XXXX... ........ XXXXXX.."
    "XXXXXXX. XXXXXXX. ..XX.... XX..XX.. .XXX.XX. XX..XX.. ........ ..XX...."
    "XXXXX... ..XXXXX. ..XX.... XX..XX.. ...X.XX. .XXXX... XXXXXXX. XXXXXX.."
    "XXX..... ....XXX. XXXXXX.. ........ ...X.XX. ....XX.. XXXXXXX. .XXXX..."
    "X....... ......X. .XXXX... XX..XX.. ...X.XX. XXXXX... XXXXXXX. ..XX...."
    "........ ........ ..XX.... ........ ........ ........ ........ XXXXXX.."
    // 0x18: ↑ ↓ → ← ∟ ↔ ▲ ▼
    "..XX.... ..XX.... ........ ........ ........ ........ ........ ........"
    ".XXXX... ..XX.... ....X... ..X..... ........ ..X..X.. ........ ........"
    "XXXXXX.. ..XX.... ....XX.. .XX..... XX...... .XX..XX. ...X.... XXXXXXX."
    "..XX.... ..XX.... XXXXXXX. XXXXXXX. XX...... XXXXXXXX ..XXX... .XXXXX.."
    "..XX.... XXXXXX.. ....XX.. .XX..... XX...... .XX..XX. .XXXXX.. ..XXX..."
    "..XX.... .XXXX... ....X... ..X..... XXXXXXX. ..X..X.. XXXXXXX. ...X...."
    "..XX.... ..XX.... ........ ........ ........ ........ ........ ........"
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x20: space ! " # $ % & '
    "........ ..XX.... .XX.XX.. .XX.XX.. ..XX.... ........ .XXX.... ..XX...."
    "........ ..XX.... .XX.XX.. .XX.XX.. .XXXXX.. XX...XX. XX.XX... ..XX...."
    "........ ..XX.... .X..X... XXXXXXX. XX...... XX..XX.. XX.XX... .XX....."
    "........ ..XX.... ........ .XX.XX.. .XXXX... ...XX... .XXX.... ........"
    "........ ..XX.... ........ XXXXXXX. ....XX.. ..XX.... XX.XX.X. ........"
    "........ ........ ........ .XX.XX.. XXXXX... .XX..XX. XX..XX.. ........"
    "........ ..XX.... ........ .XX.XX.. ..XX.... XX...XX. .XXX.XX. ........"
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x28: ( ) * + , - . /
    "...XX... .XX..... ........ ........ ........ ........ ........ ........"
    "..XX.... ..XX.... .X..X... ..XX.... ........ ........ ........ .....XX."
    ".XX..... ...XX... ..XX.... ..XX.... ........ ........ ........ ....XX.."
    ".XX..... ...XX... XXXXXX.. XXXXXX.. ........ XXXXXX.. ........ ...XX..."
    ".XX..... ...XX... ..XX.... ..XX.... ........ ........ ........ ..XX...."
    "..XX.... ..XX.... .X..X... ..XX.... ..XX.... ........ ..XX.... .XX....."
    "...XX... .XX..... ........ ........ ..XX.... ........ ..XX.... XX......"
    "........ ........ ........ ........ .XX..... ........ ........ ........"
    // 0x30: 0 1 2 3 4 5 6 7
    ".XXXX... ..XX.... .XXXX... .XXXX... ...XX... XXXXXX.. ..XXX... XXXXXX.."
    "XX..XX.. .XXX.... XX..XX.. XX..XX.. ..XXX... XX...... .XX..... ....XX.."
    "XX.XXX.. ..XX.... ....XX.. ....XX.. .XXXX... XXXXX... XX...... ...XX..."
    "XXXXXX.. ..XX.... ..XXX... ..XXX... XX.XX... ....XX.. XXXXX... ..XX...."
    "XXX.XX.. ..XX.... .XX..... ....XX.. XXXXXX.. ....XX.. XX..XX.. ..XX...."
    "XX..XX.. ..XX.... XX...... XX..XX.. ...XX... XX..XX.. XX..XX.. ..XX...."
    ".XXXX... XXXXXX.. XXXXXX.. .XXXX... ...XX... .XXXX... .XXXX... ..XX...."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x38: 8 9 : ; < = > ?
    ".XXXX... .XXXX... ........ ........ ....XX.. ........ .XX..... .XXXX..."
    "XX..XX.. XX..XX.. ..XX.... ..XX.... ...XX... ........ ..XX.... XX..XX.."
    "XX..XX.. XX..XX.. ..XX.... ..XX.... ..XX.... XXXXXX.. ...XX... ....XX.."
    ".XXXX... .XXXXX.. ........ ........ .XX..... ........ ....XX.. ...XX..."
    "XX..XX.. ....XX.. ........ ........ ..XX.... XXXXXX.. ...XX... ..XX...."
    "XX..XX.. ...XX... ..XX.... ..XX.... ...XX... ........ ..XX.... ........"
    ".XXXX... .XXX.... ..XX.... ..XX.... ....XX.. ........ .XX..... ..XX...."
    "........ ........ ........ .XX..... ........ ........ ........ ........"
    // 0x40: @ A B C D E F G
    ".XXXXX.. ..XX.... XXXXX... .XXXX... XXXX.... XXXXXX.. XXXXXX.. .XXXX..."
    "XX...XX. .XXXX... XX..XX.. XX..XX.. XX.XX... XX...... XX...... XX..XX.."
    "XX.XXXX. XX..XX.. XX..XX.. XX...... XX..XX.. XX...... XX...... XX......"
    "XX.XXXX. XX..XX.. XXXXX... XX...... XX..XX.. XXXXX... XXXXX... XX.XXX.."
    "XX.XXX.. XXXXXX.. XX..XX.. XX...... XX..XX.. XX...... XX...... XX..XX.."
    "XX...... XX..XX.. XX..XX.. XX..XX.. XX.XX... XX...... XX...... XX..XX.."
    ".XXXXX.. XX..XX.. XXXXX... .XXXX... XXXX.... XXXXXX.. XX...... .XXXXX.."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x48: H I J K L M N O
    "XX..XX.. .XXXX... ..XXXX.. XX..XX.. XX...... XX...XX. XX...XX. .XXXX..."
    "XX..XX.. ..XX.... ....XX.. XX.XX... XX...... XXX.XXX. XXX..XX. XX..XX.."
    "XX..XX.. ..XX.... ....XX.. XXXX.... XX...... XXXXXXX. XXXX.XX. XX..XX.."
    "XXXXXX.. ..XX.... ....XX.. XXX..... XX...... XX.X.XX. XX.XXXX. XX..XX.."
    "XX..XX.. ..XX.... XX..XX.. XXXX.... XX...... XX...XX. XX..XXX. XX..XX.."
    "XX..XX.. ..XX.... XX..XX.. XX.XX... XX...... XX...XX. XX...XX. XX..XX.."
    "XX..XX.. .XXXX... .XXXX... XX..XX.. XXXXXX.. XX...XX. XX...XX. .XXXX..."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x50: P Q R S T U V W
    "XXXXX... .XXXX... XXXXX... .XXXX... XXXXXX.. XX..XX.. XX..XX.. XX...XX."
    "XX..XX.. XX..XX.. XX..XX.. XX..XX.. ..XX.... XX..XX.. XX..XX.. XX...XX."
    "XX..XX.. XX..XX.. XX..XX.. XX...... ..XX.... XX..XX.. XX..XX.. XX...XX."
    "XXXXX... XX..XX.. XXXXX... .XXXX... ..XX.... XX..XX.. XX..XX.. XX.X.XX."
    "XX...... XX.XXX.. XX.XX... ....XX.. ..XX.... XX..XX.. XX..XX.. XXXXXXX."
    "XX...... .XXXX... XX..XX.. XX..XX.. ..XX.... XX..XX.. .XXXX... XXX.XXX."
    "XX...... ....XXX. XX..XX.. .XXXX... ..XX.... .XXXX... ..XX.... XX...XX."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x58: X Y Z [ backslash ] ^ _
    "XX..XX.. XX..XX.. XXXXXX.. .XXXX... ........ .XXXX... ..XX.... ........"
    "XX..XX.. XX..XX.. ....XX.. .XX..... XX...... ...XX... .XXXX... ........"
    ".XXXX... XX..XX.. ...XX... .XX..... .XX..... ...XX... XX..XX.. ........"
    "..XX.... .XXXX... ..XX.... .XX..... ..XX.... ...XX... ........ ........"
    ".XXXX... ..XX.... .XX..... .XX..... ...XX... ...XX... ........ ........"
    "XX..XX.. ..XX.... XX...... .XX..... ....XX.. ...XX... ........ ........"
    "XX..XX.. ..XX.... XXXXXX.. .XXXX... .....XX. .XXXX... ........ ........"
    "........ ........ ........ ........ ........ ........ ........ XXXXXXXX"
    // 0x60: ` a b c d e f g
    ".XX..... ........ XX...... ........ ....XX.. ........ ..XXX... ........"
    "..XX.... ........ XX...... ........ ....XX.. ........ .XX..... ........"
    "........ .XXXX... XXXXX... .XXXX... .XXXXX.. .XXXX... XXXXX... .XXXXX.."
    "........ ....XX.. XX..XX.. XX...... XX..XX.. XX..XX.. .XX..... XX..XX.."
    "........ .XXXXX.. XX..XX.. XX...... XX..XX.. XXXXXX.. .XX..... XX..XX.."
    "........ XX..XX.. XX..XX.. XX...... XX..XX.. XX...... .XX..... .XXXXX.."
    "........ .XXXXX.. XXXXX... .XXXX... .XXXXX.. .XXXX... .XX..... ....XX.."
    "........ ........ ........ ........ ........ ........ ........ XXXXX..."
    // 0x68: h i j k l m n o
    "XX...... ..XX.... ....XX.. XX...... .XXX.... ........ ........ ........"
    "XX...... ........ ........ XX...... ..XX.... ........ ........ ........"
    "XXXXX... .XXX.... ...XXX.. XX..XX.. ..XX.... XXX.XX.. XXXXX... .XXXX..."
    "XX..XX.. ..XX.... ....XX.. XX.XX... ..XX.... XXXXXXX. XX..XX.. XX..XX.."
    "XX..XX.. ..XX.... ....XX.. XXXX.... ..XX.... XX.X.XX. XX..XX.. XX..XX.."
    "XX..XX.. ..XX.... ....XX.. XX.XX... ..XX.... XX.X.XX. XX..XX.. XX..XX.."
    "XX..XX.. .XXXX... XX..XX.. XX..XX.. .XXXX... XX.X.XX. XX..XX.. .XXXX..."
    "........ ........ .XXXX... ........ ........ ........ ........ ........"
    // 0x70: p q r s t u v w
    "........ ........ ........ ........ .XX..... ........ ........ ........"
    "........ ........ ........ ........ .XX..... ........ ........ ........"
    "XXXXX... .XXXXX.. XX.XXX.. .XXXXX.. XXXXX... XX..XX.. XX..XX.. XX...XX."
    "XX..XX.. XX..XX.. XXX..... XX...... .XX..... XX..XX.. XX..XX.. XX.X.XX."
    "XX..XX.. XX..XX.. XX...... .XXXX... .XX..... XX..XX.. XX..XX.. XX.X.XX."
    "XXXXX... .XXXXX.. XX...... ....XX.. .XX..... XX..XX.. .XXXX... XXXXXXX."
    "XX...... ....XX.. XX...... XXXXX... ..XXX... .XXXXX.. ..XX.... .XX.XX.."
    "XX...... ....XX.. ........ ........ ........ ........ ........ ........"
    // 0x78: x y z { | } ~ ⌂
    "........ ........ ........ ...XX... ..XX.... XX...... .XXX.XX. ........"
    "........ ........ ........ ..XX.... ..XX.... .XX..... XX.XXX.. ...X...."
    "XX..XX.. XX..XX.. XXXXXX.. ..XX.... ..XX.... .XX..... ........ ..XXX..."
    ".XXXX... XX..XX.. ...XX... XXX..... ..XX.... ..XXX... ........ .XX.XX.."
    "..XX.... XX..XX.. ..XX.... ..XX.... ..XX.... .XX..... ........ XX...XX."
    ".XXXX... .XXXXX.. .XX..... ..XX.... ..XX.... .XX..... ........ XX...XX."
    "XX..XX.. ....XX.. XXXXXX.. ...XX... ..XX.... XX...... ........ XXXXXXX."
    "........ XXXXX... ........ ........ ........ ........ ........ ........"
    // 0x80: Ç ü é â ä à å ç
    ".XXXX... XX..XX.. ...XX... ..XX.... XX..XX.. .XX..... ..XX.... ........"
    "XX..XX.. ........ ..XX.... .X..X... ........ ..XX.... .X..X... ........"
    "XX...... XX..XX.. .XXXX... .XXXX... .XXXX... .XXXX... ..XX.... .XXXX..."
    "XX...... XX..XX.. XX..XX.. ....XX.. ....XX.. ....XX.. ....XX.. XX......"
    "XX..XX.. XX..XX.. XXXXXX.. .XXXXX.. .XXXXX.. .XXXXX.. .XXXXX.. XX......"
    ".XXXX... XX..XX.. XX...... XX..XX.. XX..XX.. XX..XX.. XX..XX.. .XXXX..."
    "...XX... .XXXXX.. .XXXX... .XXXXX.. .XXXXX.. .XXXXX.. .XXXXX.. ...XX..."
    "..XX.... ........ ........ ........ ........ ........ ........ ..XX...."
    // 0x88: ê ë è ï î ì Ä Å
    "..XX.... XX..XX.. .XX..... XX..XX.. ..XX.... .XX..... XX...XX. ..XX...."
    ".X..X... ........ ..XX.... ........ .X..X... ..XX.... ........ .X..X..."
    ".XXXX... .XXXX... .XXXX... .XXX.... .XXX.... .XXX.... ..XXX... ..XX...."
    "XX..XX.. XX..XX.. XX..XX.. ..XX.... ..XX.... ..XX.... .XX.XX.. .XXXX..."
    "XXXXXX.. XXXXXX.. XXXXXX.. ..XX.... ..XX.... ..XX.... XX...XX. XX..XX.."
    "XX...... XX...... XX...... ..XX.... ..XX.... ..XX.... XXXXXXX. XXXXXX.."
    ".XXXX... .XXXX... .XXXX... .XXXX... .XXXX... .XXXX... XX...XX. XX..XX.."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x90: É æ Æ ô ö ò û ù
    "...XX... ........ .XXXXXX. ..XX.... XX..XX.. .XX..... ..XX.... .XX....."
    "..XX.... ........ XX.XX... .X..X... ........ ..XX.... .X..X... ..XX...."
    "XXXXXX.. .XXXXX.. XX.XX... .XXXX... .XXXX... .XXXX... XX..XX.. XX..XX.."
    "XX...... ...XX.X. XXXXXX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.."
    "XXXXX... .XXXXXX. XX.XX... XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.."
    "XX...... XX.XX... XX.XX... XX..XX.. XX..XX.. XX..XX.. XX..XX.. XX..XX.."
    "XXXXXX.. .XX.XXX. XX.XXXX. .XXXX... .XXXX... .XXXX... .XXXXX.. .XXXXX.."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0x98: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "XX..XX.. XX...XX. XX...XX. ...X.... ..XXX... XX..XX.. XXXX.... ...XXX.."
    "........ ........ ........ .XXXXX.. .XX.XX.. XX..XX.. XX.XX.X. ..XX...."
    "XX..XX.. .XXXXX.. XX...XX. XX.X.... .XX..... .XXXX... XX.XX.X. ..XX...."
    "XX..XX.. XX...XX. XX...XX. XX.X.... XXXX.... XXXXXX.. XXXX.XXX XXXXX..."
    "XX..XX.. XX...XX. XX...XX. XX.X.... .XX..... ..XX.... XX....X. ..XX...."
    ".XXXXX.. XX...XX. XX...XX. .XXXXX.. .XX...X. XXXXXX.. XX....X. ..XX...."
    "....XX.. .XXXXX.. .XXXXX.. ...X.... XXXXXXX. ..XX.... XX....XX ..XX...."
    "XXXXX... ........ ........ ........ ........ ........ ........ XXX....."
    // 0xA0: á í ó ú ñ Ñ ª º
    "...XX... ...XX... ...XX... ...XX... .XX..X.. .XX..X.. .XXXX... .XXXX..."
    "..XX.... ..XX.... ..XX.... ..XX.... X..XX... X..XX... ....XX.. XX..XX.."
    ".XXXX... .XXX.... .XXXX... XX..XX.. XXXXX... XX..XX.. .XXXXX.. XX..XX.."
    "....XX.. ..XX.... XX..XX.. XX..XX.. XX..XX.. XXX.XX.. XX..XX.. XX..XX.."
    ".XXXXX.. ..XX.... XX..XX.. XX..XX.. XX..XX.. XX.XXX.. .XXXXX.. .XXXX..."
    "XX..XX.. ..XX.... XX..XX.. XX..XX.. XX..XX.. XX..XX.. ........ ........"
    ".XXXXX.. .XXXX... .XXXX... .XXXXX.. XX..XX.. XX..XX.. XXXXXX.. XXXXXX.."
    "........ ........ ........ ........ ........ ........ ........ ........"
    // 0xA8: ¿ ⌐ ¬ ½ ¼ ¡ « »
    "..XX.... ........ ........ X.....X. X.....X. ..XX.... ........ ........"
    "........ ........ ........ X....X.. X....X.. ........ ..XX.XX. XX.XX..."
    "..XX.... XXXXXX.. XXXXXX.. X...X... X...X... ..XX.... .XX.XX.. .XX.XX.."
    ".XX..... XX...... ....XX.. ...X.XX. ...X.X.. ..XX.... XX.XX... ..XX.XX."
    "XX...... XX...... ....XX.. ..X....X ..X.XX.. ..XX.... .XX.XX.. .XX.XX.."
    "XX..XX.. ........ ........ .X....X. .X.X.X.. ..XX.... ..XX.XX. XX.XX..."
    ".XXXX... ........ ........ X....X.. X..XXXX. ..XX.... ........ ........"
    "........ ........ ........ ....XXXX .....X.. ........ ........ ........";

// 0xE0 to 0xFF: Greek letters and mathematical signs.
constexpr std::string_view mathGlyphs =
    // 0xE0: α ß Γ π Σ σ µ τ
    "........ .XXXX... XXXXXX.. ........ XXXXXX.. ........ ........ ........"
    "........ XX..XX.. XX..XX.. ........ XX..XX.. ........ ........ ........"
    ".XXX.XX. XX..XX.. XX...... XXXXXXX. .XX..... .XXXXXX. XX..XX.. .XXXXXX."
    "XX.XXX.. XX.XX... XX...... .XX.XX.. ..XX.... XX.XX... XX..XX.. XX.XX..."
    "XX..X... XX..XX.. XX...... .XX.XX.. .XX..... XX..XX.. XX..XX.. ...XX..."
    "XX.XXX.. XX..XX.. XX...... .XX.XX.. XX..XX.. XX..XX.. XXXXXX.. ...XX..."
    ".XXX.XX. XX.XX... XX...... .XX.XX.. XXXXXX.. .XXXX... XX...... ....XX.."
    "........ XX...... ........ ........ ........ ........ XX...... ........"
    // 0xE8: Φ Θ Ω δ ∞ φ ε ∩
    ".XXXXX.. .XXXX... .XXXXX.. ..XXXX.. ........ ...X.... ........ ........"
    "...X.... XX..XX.. XX...XX. .XX..... ........ ...X.... ........ .XXXX..."
    ".XXXXX.. XX..XX.. XX...XX. ..XX.... .XX..XX. .XXXXX.. .XXXX... XX..XX.."
    "XX.X.XX. XXXXXX.. XX...XX. .XXXXX.. XX.XX.XX XX.X.XX. XX...... XX..XX.."
    "XX.X.XX. XX..XX.. .XX.XX.. XX..XX.. XX.XX.XX XX.X.XX. XXXX.... XX..XX.."
    ".XXXXX.. XX..XX.. .XX.XX.. XX..XX.. .XX..XX. .XXXXX.. XX...... XX..XX.."
    "...X.... .XXXX... XXX.XXX. .XXXX... ........ ...X.... .XXXX... XX..XX.."
    ".XXXXX.. ........ ........ ........ ........ ...X.... ........ ........"
    // 0xF0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    "........ ..XX.... .XX..... ...XX... ....XX.. ...XX... ........ ........"
    "XXXXXX.. ..XX.... ..XX.... ..XX.... ...XX.XX ...XX... ..XX.... .XXX.XX."
    "........ XXXXXX.. ...XX... .XX..... ...XX... ...XX... ........ XX.XXX.."
    "XXXXXX.. ..XX.... ..XX.... ..XX.... ...XX... ...XX... XXXXXX.. ........"
    "........ ..XX.... .XX..... ...XX... ...XX... ...XX... ........ .XXX.XX."
    "XXXXXX.. ........ ........ ........ ...XX... ...XX... ..XX.... XX.XXX.."
    "........ XXXXXX.. .XXXXX.. .XXXXX.. ...XX... XX.XX... ........ ........"
    "........ ........ ........ ........ ...XX... .XXX.... ........ ........"
    // 0xF8: ° ∙ · √ ⁿ ² ■ no-break space
    ".XXX.... ........ ........ ....XXXX XXXX.... .XXX.... ........ ........"
    "XX.XX... ........ ........ ....XX.. XX.XX... ...XX... ........ ........"
    ".XXX.... ........ ........ ....XX.. XX.XX... ..XX.... ..XXXX.. ........"
    "........ ...XX... ...X.... ....XX.. XX.XX... .XX..... ..XXXX.. ........"
    "........ ...XX... ........ XX..XX.. ........ XXXXX... ..XXXX.. ........"
    "........ ........ ........ .XX.XX.. ........ ........ ..XXXX.. ........"
    "........ ........ ........ ..XXXX.. ........ ........ ........ ........"
    "........ ........ ........ ...XX... ........ ........ ........ ........";

constexpr int firstBoxCode = 0xB3;
constexpr int firstMathCode = 0xE0;

// Each line drawing glyph joins up to four arms at the cell's centre: 0 none, 1 a single line,
// 2 a double line.
struct Arms {
    int up, down, left, right;
};

constexpr Arms boxArms[] = {
    {1, 1, 0, 0}, // 0xB3 │
    {1, 1, 1, 0}, // 0xB4 ┤
    {1, 1, 2, 0}, // 0xB5 ╡
    {2, 2, 1, 0}, // 0xB6 ╢
    {0, 2, 1, 0}, // 0xB7 ╖
    {0, 1, 2, 0}, // 0xB8 ╕
    {2, 2, 2, 0}, // 0xB9 ╣
    {2, 2, 0, 0}, // 0xBA ║
    {0, 2, 2, 0}, // 0xBB ╗
    {2, 0, 2, 0}, // 0xBC ╝
    {2, 0, 1, 0}, // 0xBD ╜
    {1, 0, 2, 0}, // 0xBE ╛
    {0, 1, 1, 0}, // 0xBF ┐
    {1, 0, 0, 1}, // 0xC0 └
    {1, 0, 1, 1}, // 0xC1 ┴
    {0, 1, 1, 1}, // 0xC2 ┬
    {1, 1, 0, 1}, // 0xC3 ├
    {0, 0, 1, 1}, // 0xC4 ─
    {1, 1, 1, 1}, // 0xC5 ┼
    {1, 1, 0, 2}, // 0xC6 ╞
    {2, 2, 0, 1}, // 0xC7 ╟
    {2, 0, 0, 2}, // 0xC8 ╚
    {0, 2, 0, 2}, // 0xC9 ╔
    {2, 0, 2, 2}, // 0xCA ╩
    {0, 2, 2, 2}, // 0xCB ╦
    {2, 2, 0, 2}, // 0xCC ╠
    {0, 0, 2, 2}, // 0xCD ═
    {2, 2, 2, 2}, // 0xCE ╬
    {1, 0, 2, 2}, // 0xCF ╧
    {2, 0, 1, 1}, // 0xD0 ╨
    {0, 1, 2, 2}, // 0xD1 ╤
    {0, 2, 1, 1}, // 0xD2 ╥
    {2, 0, 0, 1}, // 0xD3 ╙
    {1, 0, 0, 2}, // 0xD4 ╘
    {0, 1, 0, 2}, // 0xD5 ╒
    {0, 2, 0, 1}, // 0xD6 ╓
    {2, 2, 1, 1}, // 0xD7 ╫
    {1, 1, 2, 2}, // 0xD8 ╪
    {1, 0, 1, 0}, // 0xD9 ┘
    {0, 1, 0, 1}, // 0xDA ┌
};

static_assert(textGlyphs.size() == 0xB0 / glyphsPerBand * bandLength);
static_assert(mathGlyphs.size() == 0x20 / glyphsPerBand * bandLength);
static_assert(firstBoxCode + std::size(boxArms) == 0xDB);

using Pixels = bool[glyphSize][glyphSize]; // [row][column]

// Not a constant expression: reaching it while the table is built stops the build.
inline void malformedGlyphArt() {}

constexpr void storeGlyph(DOSGlyphs& table, int code, const Pixels& pixels) {
    for (int row = 0; row < glyphSize; ++row) {
        std::uint8_t bits = 0;
        for (int column = 0; column < glyphSize; ++column)
            bits = static_cast<std::uint8_t>(bits << 1 | (pixels[row][column] ? 1 : 0));
        table[code * glyphSize + row] = bits;
    }
}

constexpr void drawArt(DOSGlyphs& table, int firstCode, std::string_view art) {
    const int count = static_cast<int>(art.size()) / bandLength * glyphsPerBand;
    for (int glyph = 0; glyph < count; ++glyph) {
        const int place = glyph % glyphsPerBand;
        const int start = glyph / glyphsPerBand * bandLength + place * cellStride;
        Pixels pixels = {};
        for (int row = 0; row < glyphSize; ++row) {
            const std::string_view line = art.substr(start + row * bandLineLength, cellStride);
            for (int column = 0; column < glyphSize; ++column) {
                if (line[column] != 'X' && line[column] != '.')
                    malformedGlyphArt();
                pixels[row][column] = line[column] == 'X';
            }
            if (place + 1 < glyphsPerBand && line[glyphSize] != ' ')
                malformedGlyphArt();
        }
        storeGlyph(table, firstCode + glyph, pixels);
    }
}

// A single line is one pixel wide on the centre row or column. A double line is two, one pixel
// to either side of it.
constexpr int centre = 3;

// The pixel on the centre line where an arm ends. Meeting a double line, an arm stops at its near
// stroke where that line goes on to both sides, and reaches across to its far stroke where it
// turns a corner.
constexpr int armReach(const int (&weights)[4], bool vertical, bool fromZero) {
    const int crossing1 = weights[vertical ? 2 : 0];
    const int crossing2 = weights[vertical ? 3 : 1];
    if (crossing1 != 2 && crossing2 != 2)
        return centre;
    return (crossing1 != 0 && crossing2 != 0) == fromZero ? centre - 1 : centre + 1;
}

// Sets the pixels from `first` to `last` along an arm's direction, and `halfWidth` to either side
// of the centre line across it.
constexpr void markAlong(Pixels& pixels, bool vertical, int first, int last, int halfWidth) {
    for (int along = first; along <= last; ++along) {
        for (int offset = -halfWidth; offset <= halfWidth; ++offset) {
            if (vertical)
                pixels[along][centre + offset] = true;
            else
                pixels[centre + offset][along] = true;
        }
    }
}

constexpr void drawBox(DOSGlyphs& table, int code, Arms arms) {
    Pixels singles = {};
    Pixels doubles = {};
    Pixels between = {};
    const int weights[4] = {arms.up, arms.down, arms.left, arms.right};
    for (int arm = 0; arm < 4; ++arm) {
        const int weight = weights[arm];
        if (weight == 0)
            continue;
        const bool vertical = arm < 2;
        const bool fromZero = arm == 0 || arm == 2; // up or left: from the cell's first pixel
        const int reach = armReach(weights, vertical, fromZero);
        const int first = fromZero ? 0 : reach;
        const int last = fromZero ? reach : glyphSize - 1;
        if (weight != 2) {
            markAlong(singles, vertical, first, last, 0);
            continue;
        }
        markAlong(doubles, vertical, first, last, 1);
        // The gap between the two strokes runs from the edge to the centre, which keeps corners
        // and crossings of double lines open.
        markAlong(between, vertical, fromZero ? 0 : centre, fromZero ? centre : glyphSize - 1, 0);
    }
    Pixels pixels = {};
    for (int row = 0; row < glyphSize; ++row)
        for (int column = 0; column < glyphSize; ++column)
            pixels[row][column] =
                singles[row][column] || (doubles[row][column] && !between[row][column]);
    storeGlyph(table, code, pixels);
}

// 0xB0 to 0xB2 hold a quarter, a half and three quarters of the pixels; 0xDB to 0xDF are the
// full block and its lower, left, right and upper halves.
constexpr void drawShadesAndBlocks(DOSGlyphs& table) {
    constexpr int half = glyphSize / 2;
    Pixels light = {};
    Pixels medium = {};
    Pixels dark = {};
    Pixels full = {};
    Pixels lower = {};
    Pixels left = {};
    Pixels right = {};
    Pixels upper = {};
    for (int row = 0; row < glyphSize; ++row) {
        for (int column = 0; column < glyphSize; ++column) {
            const bool quarter = column % 4 == 2 * (row % 2);
            light[row][column] = quarter;
            medium[row][column] = (row + column) % 2 == 0;
            dark[row][column] = !quarter;
            full[row][column] = true;
            lower[row][column] = row >= half;
            left[row][column] = column < half;
            right[row][column] = column >= half;
            upper[row][column] = row < half;
        }
    }
    storeGlyph(table, 0xB0, light);
    storeGlyph(table, 0xB1, medium);
    storeGlyph(table, 0xB2, dark);
    storeGlyph(table, 0xDB, full);
    storeGlyph(table, 0xDC, lower);
    storeGlyph(table, 0xDD, left);
    storeGlyph(table, 0xDE, right);
    storeGlyph(table, 0xDF, upper);
}

constexpr DOSGlyphs buildSmallFont() {
    DOSGlyphs table = {};
    drawArt(table, 0x00, textGlyphs);
    drawShadesAndBlocks(table);
    for (int i = 0; i < static_cast<int>(std::size(boxArms)); ++i)
        drawBox(table, firstBoxCode + i, boxArms[i]);
    drawArt(table, firstMathCode, mathGlyphs);
    return table;
}

} // namespace glyph_art

inline constexpr glyph_art::DOSGlyphs dosGlyphs = glyph_art::buildSmallFont();

} // namespace velmora::assets
