/*
 * Runs an ordered list of passes over a batch of tiles, one pool job per tile. A job takes its
 * tile through the enabled passes in the order they were added, so a later pass can build on what
 * an earlier one left for that tile. Passes are added and sized first, as the jobs walk the list
 * without a lock.
 */
#include "core/fatal.h"
#include "gui/compositor/compositor.h"

#include <algorithm>
#include <utility>

namespace varno {

void CompositorPass::resizeBuffers(int, int, int, int) {}

MultipassCompositor::MultipassCompositor(const CompositorCreationContext& context) noexcept
    : pool(*context.threadPool) {}

void MultipassCompositor::addPass(Owned<CompositorPass> pass) {
    require(pass != nullptr);
    passes.pushBack(std::move(pass));
}

void MultipassCompositor::resizeBuffers(int width, int height, int areaMaxWidth,
                                        int areaMaxHeight) {
    for (const Owned<CompositorPass>& pass : passes)
        pass->resizeBuffers(width, height, areaMaxWidth, areaMaxHeight);
}

void MultipassCompositor::compositeTile(ImageRef<RGBA> output, std::span<const box2i> tiles,
                                        const Mipmap<RGBA>& diffuseMap,
                                        const Mipmap<RGBA>& materialMap,
                                        const Mipmap<L16>& depthMap, IProfiler*) {
    const CompositorPassBuffers buffers{&output, &diffuseMap, &materialMap, &depthMap};
    runTiles(tiles, buffers, [](int, box2i) {});
}

void MultipassCompositor::runTiles(std::span<const box2i> tiles,
                                   const CompositorPassBuffers& buffers,
                                   FunctionRef<void(int threadIndex, box2i tile)> beforePasses) {
    const auto job = [&](int index, int threadIndex) {
        const box2i tile = tiles[static_cast<std::size_t>(index)];
        // Called on the thread that renders the tile, so it can set up what belongs to that thread
        // index before the first pass reads it.
        beforePasses(threadIndex, tile);
        for (const Owned<CompositorPass>& pass : passes) {
            if (pass->enabled)
                pass->render(threadIndex, tile, buffers);
        }
    };
    // The job refers to this call's arguments, which must outlive the last tile.
    pool.parallelFor(static_cast<int>(tiles.size()), job);
}

int MultipassCompositor::workerCount() const noexcept {
    // A batch of one job runs on the calling thread as worker 0, even without workers.
    return std::max(pool.numThreads(), 1);
}

} // namespace varno
