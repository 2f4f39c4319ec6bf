#include "gui/dirty_rect_list.h"

#include <algorithm>
#include <cstdint>

namespace varno {
namespace {

/// Drops element `index` by moving the last one into its place: order does not matter here.
void removeUnordered(Vec<box2i>& boxes, std::size_t index) noexcept {
    boxes[index] = boxes.back();
    boxes.popBack();
}

void appendIfNotEmpty(Vec<box2i>& boxes, box2i box) {
    if (!box.empty())
        boxes.pushBack(box);
}

std::int64_t area(box2i box) noexcept {
    return std::int64_t{box.width()} * box.height();
}

} // namespace

void DirtyRectList::addRect(box2i r) noexcept {
    if (r.empty())
        return;
    const ScopedLock held(lock);
    std::size_t i = 0;
    while (i < rects.size()) {
        const box2i s = rects[i];
        if (s.contains(r))
            return;
        if (r.contains(s)) {
            removeUnordered(rects, i);
        } else if (!s.overlaps(r)) {
            ++i;
        } else {
            // The parts of s around r. They touch r without overlapping it, so the walk keeps
            // them when it reaches them.
            const box2i in = s.intersection(r);
            removeUnordered(rects, i);
            appendIfNotEmpty(rects, {s.x1, s.y1, s.x2, in.y1});
            appendIfNotEmpty(rects, {s.x1, in.y1, in.x1, in.y2});
            appendIfNotEmpty(rects, {in.x2, in.y1, s.x2, in.y2});
            appendIfNotEmpty(rects, {s.x1, in.y2, s.x2, s.y2});
        }
    }
    rects.pushBack(r);
}

void DirtyRectList::pullAllRectangles(Vec<box2i>& destination) noexcept {
    const ScopedLock held(lock);
    destination.append(rects);
    rects.clear();
}

void removeOverlappingAreas(Vec<box2i>& boxes, Vec<box2i>& filtered) noexcept {
    std::size_t i = 0;
    // Every box before i is either in `filtered` or covered by what the list holds after it.
    while (i < boxes.size()) {
        const box2i a = boxes[i++];
        if (area(a) <= 0)
            continue;

        // Boxes inside `a` go; the first that overlaps it otherwise stops the search.
        const box2i* blocker = nullptr;
        std::size_t j = i;
        while (j < boxes.size()) {
            const box2i& b = boxes[j];
            if (!a.overlaps(b)) {
                ++j;
            } else if (a.contains(b)) {
                removeUnordered(boxes, j);
            } else {
                blocker = &b;
                break;
            }
        }
        if (!blocker) {
            filtered.pushBack(a);
            continue;
        }

        // `a` is replaced by its parts outside the blocker, which are processed later in this
        // same walk. Copy first: appending may move the list.
        const box2i b = *blocker;
        if (b.contains(a))
            continue;
        const box2i in = a.intersection(b);
        if (a.y1 != in.y1)
            boxes.pushBack({a.x1, a.y1, a.x2, in.y1});
        if (in.height() != 0 && a.x1 != in.x1)
            boxes.pushBack({a.x1, in.y1, in.x1, in.y2});
        if (a.x2 != in.x2 && in.height() != 0)
            boxes.pushBack({in.x2, in.y1, a.x2, in.y2});
        if (in.y2 != a.y2)
            boxes.pushBack({a.x1, in.y2, a.x2, a.y2});
    }
}

void tileAreas(std::span<const box2i> areas, int tileWidth, int tileHeight,
               Vec<box2i>& tiles) noexcept {
    for (const box2i& area : areas) {
        const int width = area.width();
        const int height = area.height();
        const int rows = (tileHeight + height - 1) / tileHeight;
        const int columns = (tileWidth + width - 1) / tileWidth;
        if (columns <= 0)
            continue;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                tiles.pushBack({area.x1 + c * tileWidth, area.y1 + r * tileHeight,
                                area.x1 + std::min((c + 1) * tileWidth, width),
                                area.y1 + std::min((r + 1) * tileHeight, height)});
    }
}

} // namespace varno
