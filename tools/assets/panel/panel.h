#pragma once

#include "canvas_masks.h"
#include "panel_maps.h"

#include <span>
#include <string>
#include <vector>

// Drawing the background maps: first the relief and the finishes, then the print on top.

namespace artwork {

enum class Profile {
    linear,  // a chamfer
    rounded, // steep at the foot, flat at the top: a rounded edge
    soft,    // eased at both ends
};

/// Raises (or, with a negative `height`, sinks) the union of rounded rectangles by `height`,
/// reaching it `bevel` design pixels inside the outline.
void sculpt(PanelMaps& maps, MaskPainter& painter, std::span<const Rect> parts, float radius,
            float height, float bevel, Profile profile);

/// The union of rounded rectangles, each inset by `inset`.
Mask outlineMask(MaskPainter& painter, std::span<const Rect> parts, float radius, float inset = 0);

/// Plates, inlays, windows, button caps and the surface grain.
void drawRelief(PanelMaps& maps, MaskPainter& painter);

/// Something printed on the unit, for checking that it keeps clear of the widgets.
struct Inked {
    std::string name;
    Mask mask;
};

/// Checks the heights that the widgets rely on: every pixel of a push button stays above the
/// depth its selection takes away (depth wraps at 16 bits), and every control stands on the plate
/// its hint rises from. Prints each fault and returns how many.
int reportDepthFaults(const PanelMaps& maps);

/// Captions, legends, scales and icons; `log` receives each of them.
void drawPrint(PanelMaps& maps, MaskPainter& painter, std::vector<Inked>& log);

/// Lists print that lies under a knob's trail, the console toggle, the resize grip at the smallest
/// scale, a display, another group's button or a fader's handle. Returns how many it found;
/// print under a parameter hint, which covers it only while it shows, is listed as a note.
int reportCollisions(const std::vector<Inked>& log);

} // namespace artwork
