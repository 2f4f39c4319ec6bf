#pragma once

#include "canvas_masks.h"
#include "panel_maps.h"

// The look of the unit: its colours, materials, heights and type, in one place so that the
// plates, the buttons and the captions agree.

namespace artwork::style {

// Heights, in depth units (larger is nearer). The warm face carries the dark-trailed controls and
// the hints that rise from 35500 to 45500 over it; the dark inlays carry the white-glowing ones and
// the hints that rise from 6500 to 16500.
inline constexpr float unitEdge = 30000;
inline constexpr float face = 39000;
inline constexpr float inlayFloor = 9500;
inline constexpr float stripGlass = 21000;
inline constexpr float displayGlass = 24000;
inline constexpr float curveGlass = 4000;

/// Buttons sink by their widget's offset when selected, and depth wraps at 16 bits, so every
/// pixel of a button's box stands higher than that offset is deep.
struct ButtonHeights {
    float foot; // at the edge of the box
    float top;  // of the cap
};
inline constexpr ButtonHeights faceButton{face, 49000};   // offsets -10000 and -8000
inline constexpr ButtonHeights curveButton{17500, 27500}; // offset -10000
inline constexpr ButtonHeights latchButton{45500, 54500}; // offset -40000

// clang-format off
inline constexpr Material satin{125, 110, 90};   // champagne anodised aluminium of the face
inline constexpr Material anodised{205, 0, 45};  // the inlays
inline constexpr Material capPlastic{120, 0, 95};
inline constexpr Material glass{45, 0, 150};
inline constexpr Material frame{170, 40, 60};

inline constexpr Finish faceFinish{{238, 224, 198}, 0, satin};
inline constexpr Finish faceEdge{{150, 144, 134}, 0, satin};
inline constexpr Finish inlayFinish{{40, 41, 44}, 0, anodised};
inline constexpr Finish bezelFinish{{30, 31, 33}, 0, frame};
inline constexpr Finish stripGlassFinish{{78, 82, 88}, 18, glass};
inline constexpr Finish displayGlassFinish{{238, 234, 220}, 70, glass};
inline constexpr Finish curveGlassFinish{{17, 18, 20}, 0, glass};
inline constexpr Finish creamCap{{222, 216, 203}, 0, capPlastic};
inline constexpr Finish darkCap{{80, 83, 89}, 0, capPlastic};
inline constexpr Finish smokeCap{{92, 88, 82}, 0, capPlastic}; // on the face: lit legends
inline constexpr Finish togglePocket{{39, 42, 46}, 0, anodised};
inline constexpr Finish ventShadow{{46, 45, 43}, 0, anodised};
inline constexpr Finish badgeFinish{{44, 42, 40}, 0, {60, 0, 150}}; // enamel

inline constexpr Rgb faceInk{44, 42, 40};
inline constexpr Rgb faceInkSoft{96, 92, 86};
inline constexpr Rgb inlayInk{226, 222, 212};
inline constexpr Rgb inlayInkSoft{150, 148, 143};
inline constexpr Rgb accent{214, 64, 64}; // the gain display's red curve
// clang-format on

inline constexpr TextStyle productName{17, 0.6f};
inline constexpr TextStyle tagline{4.6f, 1.3f};
inline constexpr TextStyle sectionTitle{5.9f, 1.1f};
inline constexpr TextStyle caption{5.5f, 0.6f};
inline constexpr TextStyle buttonLegend{5.0f, 0.3f};
inline constexpr TextStyle choiceLabel{6.2f, 0.25f};
inline constexpr TextStyle scaleLabel{4.4f, 0.3f};

} // namespace artwork::style
