#pragma once

#include "core/allocation.h"
#include "core/function_ref.h"
#include "core/profiler.h"
#include "core/thread_pool.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "graphics/mipmap.h"

#include <span>
#include <string_view>

// Lighting the editor's background from its PBR maps, as a list of passes run tile by tile on the
// GUI's thread pool.

namespace varno {

/// What the GUI gives the compositor it builds.
struct CompositorCreationContext {
    ThreadPool* threadPool = nullptr; // the GUI's; it outlives the compositor
};

/// The GUI's view of its compositor. Both calls come from the GUI's drawing thread.
class ICompositor {
public:
    virtual ~ICompositor() = default;

    /// The picture is now width x height, and no tile will exceed areaMaxWidth x areaMaxHeight.
    /// The only call that allocates.
    virtual void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) = 0;

    /// Recomputes `tiles` of `output` (picture coordinates, disjoint, inside the picture) from
    /// level 0 and the coarser levels of the maps, and returns when all are done. The maps are
    /// only read, and must not change meanwhile.
    virtual void compositeTile(ImageRef<RGBA> output, std::span<const box2i> tiles,
                               const Mipmap<RGBA>& diffuseMap, const Mipmap<RGBA>& materialMap,
                               const Mipmap<L16>& depthMap, IProfiler* profiler) = 0;
};

/// What every pass of one `compositeTile` call reads. Valid only during that call.
struct CompositorPassBuffers {
    const ImageRef<RGBA>* outputBuf = nullptr;
    const Mipmap<RGBA>* diffuseMap = nullptr;
    const Mipmap<RGBA>* materialMap = nullptr;
    const Mipmap<L16>* depthMap = nullptr;
};

/// One stage of a compositor. `render` runs on the pool's workers, several tiles at once, so
/// whatever a pass keeps between tiles lives in per-thread entries picked by `threadIndex`.
class CompositorPass {
public:
    explicit CompositorPass(int workers) noexcept : threadCount(workers) {}
    virtual ~CompositorPass() = default;

    /// The pass's class, with its namespace.
    virtual std::string_view name() const noexcept = 0;

    /// See `ICompositor::resizeBuffers`. Called whether or not the pass is enabled.
    virtual void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight);

    /// Processes the pixels of `tile` (picture coordinates, max corner excluded).
    virtual void render(int threadIndex, box2i tile, const CompositorPassBuffers& buffers) = 0;

    int threadCount; // of the compositor's pool
    bool enabled = true;
};

/// Runs its passes in order over each tile, all passes of one tile on one worker.
class MultipassCompositor : public ICompositor {
public:
    explicit MultipassCompositor(const CompositorCreationContext& context) noexcept;

    /// The compositor owns the pass from now on; it runs after those added before it.
    void addPass(Owned<CompositorPass> pass);

    void resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) override;
    void compositeTile(ImageRef<RGBA> output, std::span<const box2i> tiles,
                       const Mipmap<RGBA>& diffuseMap, const Mipmap<RGBA>& materialMap,
                       const Mipmap<L16>& depthMap, IProfiler* profiler) override;

    ThreadPool& threadPool() const noexcept { return pool; }
    std::span<const Owned<CompositorPass>> passList() const noexcept { return passes; }

protected:
    /// Spreads the tiles over the pool; on the worker that takes a tile, `beforePasses` runs
    /// first, then every enabled pass with `buffers`.
    void runTiles(std::span<const box2i> tiles, const CompositorPassBuffers& buffers,
                  FunctionRef<void(int threadIndex, box2i tile)> beforePasses);

    /// The pool's worker count: the number of per-thread entries a pass needs.
    int workerCount() const noexcept;

private:
    ThreadPool& pool;
    Vec<Owned<CompositorPass>> passes; // in the order they run
};

} // namespace varno
