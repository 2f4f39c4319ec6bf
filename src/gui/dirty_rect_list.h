#pragma once

#include "core/mutex.h"
#include "core/vec.h"
#include "graphics/box.h"

#include <span>

// The rectangle lists of incremental drawing: elements report what changed into a
// `DirtyRectList` from any thread, and each frame turns those reports into disjoint areas and
// into tiles for the compositor's workers.

namespace varno {

/// Areas reported dirty since the last drain, kept pairwise disjoint. Any thread may add; the
/// GUI drains once a frame. The lock is taken only inside these calls, with no other lock held.
class DirtyRectList {
public:
    DirtyRectList() {
        lock.lazyThreadSafeInitialization();
        // Parameter listeners report from the audio thread too; with room for every area that a
        // frame usually gathers, their reports do not allocate.
        rects.reserve(reservedRects);
    }

    /// Adds `r` whole, cutting the stored rectangles it overlaps down to what lies outside it. An
    /// empty `r` takes no lock.
    void addRect(box2i r) noexcept;

    /// Appends every stored rectangle to `destination` (which is not cleared) and empties the list.
    void pullAllRectangles(Vec<box2i>& destination) noexcept;

private:
    static constexpr std::size_t reservedRects = 256;

    Vec<box2i> rects; // disjoint at all times
    UncheckedMutex lock;
};

/// Appends to `filtered` (not cleared first) a disjoint set of boxes that covers exactly the boxes
/// of positive area in `boxes`. `boxes` is the work list: it ends up with other boxes that cover
/// the same union.
void removeOverlappingAreas(Vec<box2i>& boxes, Vec<box2i>& filtered) noexcept;

/// Cuts every area into tiles of at most `tileWidth` x `tileHeight`, anchored at the area's own
/// top-left corner, and appends them row by row to `tiles` (not cleared first).
void tileAreas(std::span<const box2i> areas, int tileWidth, int tileHeight,
               Vec<box2i>& tiles) noexcept;

} // namespace varno
