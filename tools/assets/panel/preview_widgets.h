#pragma once

#include "graphics/image_ref.h"

#include <cstdint>
#include <span>

// Stand-ins for the editor's widgets, drawn the way the widgets draw themselves, so that the
// artwork can be judged with knobs, faders and displays on it. They show one fixed state.

namespace artwork::preview {

struct PBRViews {
    varno::ImageRef<varno::RGBA> diffuse;
    varno::ImageRef<varno::L16> depth;
    varno::ImageRef<varno::RGBA> material;
};

/// Into the PBR maps at editor scale `scale`, before lighting.
void drawPBRWidgets(const PBRViews& maps, float scale, varno::ImageRef<varno::RGBA> logo);

/// Onto the lit picture: the displays, the console toggle and the grip, then the colour grade.
void drawRawWidgets(varno::ImageRef<varno::RGBA> lit, float scale);

} // namespace artwork::preview
