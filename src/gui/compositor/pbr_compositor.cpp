/*
 * Ties the eight lighting passes into one compositor: it owns the tile buffers of each worker,
 * fixes the order of the passes and gives them the maps. `resizeBuffers` has to come before
 * `compositeTile`, as it sizes those buffers and records the largest tile that `compositeTile`
 * accepts. The accumulator is cleared for each tile, because the lights add to it. The setters
 * find their pass by its position in the list and store the value there, where rendering reads it.
 */
#include "gui/compositor/pbr_compositor.h"

#include "core/fatal.h"
#include "gui/compositor/map_sampling.h"

#include <cstring>

namespace varno {

namespace {

// Positions in the pass list, which is the order the passes run in.
enum PassPosition : int {
    computeNormal,
    ambientOcclusion,
    obliqueShadowLight,
    directionalLight,
    specularLight,
    skyboxReflections,
    emissiveContribution,
    clampAndConvertTo8bit,
};

// In bytes. Aligned SSE loads and stores fault on an address that is not a multiple of 16, so rows
// must start on one before a pass may use them.
constexpr int accumRowAlignment = 16;

// Appends images that have no size yet; `resizeBuffers` gives them one.
template <class Color>
void makeEntries(Vec<Owned<OwnedImage<Color>>>& list, int count) {
    for (int i = 0; i < count; ++i)
        list.pushBack(mallocNew<OwnedImage<Color>>());
}

} // namespace

PBRPassBuffers PBRPassBuffers::of(const ImageRef<RGBA>& output, const Mipmap<RGBA>& diffuseMap,
                                  const Mipmap<RGBA>& materialMap, const Mipmap<L16>& depthMap,
                                  std::span<const PBRTileBuffers> perThread) noexcept {
    // Level 0 of the material map is taken below, and `compositeTile` takes level 0 of the other
    // two.
    require(diffuseMap.numLevels() > 0 && materialMap.numLevels() > 0 && depthMap.numLevels() > 0);
    PBRPassBuffers buffers;
    // The record points at the caller's output and maps and copies no pixels, so it is good only
    // for as long as they live.
    buffers.outputBuf = &output;
    buffers.diffuseMap = &diffuseMap;
    buffers.materialMap = &materialMap;
    buffers.depthMap = &depthMap;
    buffers.diffuse = compositor::viewsOf(diffuseMap);
    buffers.depth = compositor::viewsOf(depthMap);
    buffers.material = materialMap.level(0).imageRef();
    buffers.perThread = perThread;
    return buffers;
}

PBRCompositor::PBRCompositor(const CompositorCreationContext& context)
    : MultipassCompositor(context) {
    // Each list gets one entry per worker, so a thread index selects the matching normal,
    // accumulator and curvature buffers, and no two workers share one.
    const int workers = workerCount();
    makeEntries(normalBuffers, workers);
    makeEntries(accumBuffers, workers);
    makeEntries(curvatureBuffers, workers);
    tileBuffers.resize(static_cast<std::size_t>(workers));

    // The order must match `PassPosition`, by which the setters find their pass. It also follows
    // the data: normals and curvature come first because later passes read them, and the
    // conversion to 8 bits comes last because it needs the complete sum.
    addPass(mallocNew<PassComputeNormal>(workers));
    addPass(mallocNew<PassAmbientOcclusion>(workers));
    addPass(mallocNew<PassObliqueShadowLight>(workers));
    addPass(mallocNew<PassDirectionalLight>(workers));
    addPass(mallocNew<PassSpecularLight>(workers));
    addPass(mallocNew<PassSkyboxReflections>(workers));
    addPass(mallocNew<PassEmissiveContribution>(workers));
    addPass(mallocNew<PassClampAndConvertTo8bit>(workers));
}

PBRCompositor::~PBRCompositor() = default;

void PBRCompositor::resizeBuffers(int width, int height, int areaMaxWidth, int areaMaxHeight) {
    MultipassCompositor::resizeBuffers(width, height, areaMaxWidth, areaMaxHeight);
    for (std::size_t i = 0; i < tileBuffers.size(); ++i) {
        normalBuffers[i]->setSize(areaMaxWidth, areaMaxHeight, 0, 0, 1);
        accumBuffers[i]->setSize(areaMaxWidth, areaMaxHeight, 0, 0, accumRowAlignment);
        curvatureBuffers[i]->setSize(areaMaxWidth, areaMaxHeight, 0, 0, 1);
        // Taken anew after `setSize`, which may move the pixels; views from an earlier size must
        // not be used again.
        tileBuffers[i] = {normalBuffers[i]->imageRef(), accumBuffers[i]->imageRef(),
                          curvatureBuffers[i]->imageRef()};
    }
    // Kept for the check in `compositeTile`. Both are 0 until the first call here, so until then a
    // tile with any area is refused.
    tileWidth = areaMaxWidth;
    tileHeight = areaMaxHeight;
}

void PBRCompositor::compositeTile(ImageRef<RGBA> output, std::span<const box2i> tiles,
                                  const Mipmap<RGBA>& diffuseMap, const Mipmap<RGBA>& materialMap,
                                  const Mipmap<L16>& depthMap, IProfiler*) {
    // With no tiles the maps are not looked at, so even maps without levels are accepted here.
    if (tiles.empty())
        return;
    const PBRPassBuffers buffers =
        PBRPassBuffers::of(output, diffuseMap, materialMap, depthMap, tileBuffers);

    const box2i picture = buffers.diffuse.levels[0].bounds();
    // The output may be larger than the picture, but depth and material must match the diffuse map
    // exactly, since the passes use the same x and y in all of them.
    require(output.bounds().contains(picture) && buffers.depth.levels[0].bounds() == picture &&
            buffers.material.bounds() == picture);
    // All tiles are checked before the first is started, so a bad one stops the call before any
    // pixel is written. A tile of zero width or height passes.
    for (const box2i& tile : tiles) {
        // A tile elsewhere would be read from outside the maps or written outside the buffers.
        require(tile.x1 <= tile.x2 && tile.y1 <= tile.y2 && picture.contains(tile) &&
                tile.width() <= tileWidth && tile.height() <= tileHeight);
    }

    // The accumulator still holds the light of the worker's previous tile. Only this tile's width
    // and height are cleared, which may be less than the buffer; zero bytes are 0.0f in IEEE
    // floats.
    runTiles(tiles, buffers, [&](int threadIndex, box2i tile) {
        const ImageRef<RGBAf>& accum = tileBuffers[static_cast<std::size_t>(threadIndex)].accum;
        for (int y = 0; y < tile.height(); ++y)
            std::memset(accum.scanline(y), 0,
                        static_cast<std::size_t>(tile.width()) * sizeof(RGBAf));
    });
}

template <class Pass>
Pass& PBRCompositor::passAt(int position) {
    CompositorPass& pass = *passList()[static_cast<std::size_t>(position)];
    // The cast below is unchecked, so this comparison is what catches a `PassPosition` that no
    // longer matches the order of the `addPass` calls.
    require(pass.name() == Pass::className);
    return static_cast<Pass&>(pass);
}

// The pass reads its colour at the start of each tile, so storing it is enough and nothing has to
// be recomputed.
void PBRCompositor::light1Color(RGBf colour) {
    passAt<PassObliqueShadowLight>(PassPosition::obliqueShadowLight).light1Color = colour;
}

void PBRCompositor::light2Dir(vec3f direction) {
    passAt<PassDirectionalLight>(PassPosition::directionalLight).light2Dir = direction;
}

void PBRCompositor::light2Color(RGBf colour) {
    passAt<PassDirectionalLight>(PassPosition::directionalLight).light2Color = colour;
}

// Stored without normalising. The pass adds it to the eye vector to get the half vector, so a
// longer one would pull the highlight towards the light.
void PBRCompositor::light3Dir(vec3f direction) {
    passAt<PassSpecularLight>(PassPosition::specularLight).light3Dir = direction;
}

void PBRCompositor::light3Color(RGBf colour) {
    passAt<PassSpecularLight>(PassPosition::specularLight).light3Color = colour;
}

// Scales the reflections linearly. At 0 the pass still samples the skybox for metal pixels, but
// what it adds is 0.
void PBRCompositor::skyboxAmount(float amount) {
    passAt<PassSkyboxReflections>(PassPosition::skyboxReflections).skyboxAmount = amount;
}

void PBRCompositor::ambientLight(float amount) {
    passAt<PassAmbientOcclusion>(PassPosition::ambientOcclusion).ambientLight = amount;
}

void PBRCompositor::tonemapThreshold(float threshold) {
    passAt<PassClampAndConvertTo8bit>(PassPosition::clampAndConvertTo8bit).tonemapThreshold =
        threshold;
}

void PBRCompositor::tonemapRatio(float ratio) {
    passAt<PassClampAndConvertTo8bit>(PassPosition::clampAndConvertTo8bit).tonemapRatio = ratio;
}

// The reference is to the pass in this compositor's list, so it must not be kept beyond the
// compositor.
PassSkyboxReflections& PBRCompositor::skyboxReflections() {
    return passAt<PassSkyboxReflections>(PassPosition::skyboxReflections);
}

// The result has its passes but no sized tile buffers: call `resizeBuffers` before the first
// `compositeTile`.
Owned<PBRCompositor> buildCompositor(const CompositorCreationContext& context) {
    return mallocNew<PBRCompositor>(context);
}

} // namespace varno
