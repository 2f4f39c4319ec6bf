#pragma once

#include "assets/console/cell_art.h"

#include <span>
#include <string_view>

// Where the console's apps print over the screens. The boot app writes its title under the logo
// and, late in the animation, the frame around the grid; the main menu writes the frame, the
// product's name and version, its three items and, below a rule, the hint line. Those cells, and
// a cell of air around the texts, are left as bare paper so that every text reads cleanly.

namespace consoleart {

std::span<const CellBox> bootKeepOut();
std::span<const CellBox> menuKeepOut();

/// Prints every kept-out cell of `layer` that is not a space on `paper`, with `name`, and
/// answers how many there were.
int reportKeepOutFaults(const Layer& layer, std::span<const CellBox> keepOut, Rgb paper,
                        std::string_view name);

} // namespace consoleart
