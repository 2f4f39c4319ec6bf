#include "assets/console/keep_out.h"

#include <cstdio>

namespace consoleart {

namespace {

constexpr CellBox frameTop{0, 0, screenColumns, 1, "frame"};
constexpr CellBox frameBottom{0, screenRows - 1, screenColumns, 1, "frame"};
constexpr CellBox frameLeft{0, 1, 1, screenRows - 2, "frame"};
constexpr CellBox frameRight{screenColumns - 1, 1, 1, screenRows - 2, "frame"};

// The title "HALVEX OS v0.2" starts at (9, 14).
constexpr CellBox bootBoxes[] = {
    frameTop, frameBottom, frameLeft, frameRight, {8, 13, 16, 3, "title"},
};

// The name (at most 15 characters) at (2, 2) and the version at (2, 3); the items at (7, 8),
// two rows each, answering the pointer up to column 29; the rule on row 17, the hint on row 18.
constexpr CellBox menuBoxes[] = {
    frameTop,
    frameBottom,
    frameLeft,
    frameRight,
    {1, 1, 17, 4, "name and version"},
    {6, 8, 24, 6, "menu"},
    {1, 17, 30, 2, "rule and hint"},
};

} // namespace

std::span<const CellBox> bootKeepOut() {
    return bootBoxes;
}
std::span<const CellBox> menuKeepOut() {
    return menuBoxes;
}

int reportKeepOutFaults(const Layer& layer, std::span<const CellBox> keepOut, Rgb paper,
                        std::string_view name) {
    int faults = 0;
    for (const CellBox& box : keepOut)
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                const Cell& c = layer.at(x, y);
                if (c.code == cp437::space && c.bg == paper)
                    continue;
                std::fprintf(stderr, "%.*s: cell (%d, %d) is drawn on, under the %s\n",
                             int(name.size()), name.data(), x, y, box.what);
                ++faults;
            }
    return faults;
}

} // namespace consoleart
