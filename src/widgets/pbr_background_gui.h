#pragma once

#include "core/thread_pool.h"
#include "graphics/image_ref.h"
#include "gui/gui_graphics.h"
#include "gui/size_constraints.h"
#include "widgets/resampled_picture.h"

#include <cstdint>
#include <span>

namespace varno {

/// The encoded pictures of a lit background, each a whole file in memory that the caller keeps
/// alive while the GUI is being constructed. The three maps share one size, usually twice the
/// editor's default size.
struct BackgroundAssets {
    std::span<const std::uint8_t> diffuse;  // colour
    std::span<const std::uint8_t> emissive; // grey glow amount; empty: nothing of it glows
    std::span<const std::uint8_t> material; // roughness, metalness, specular in R, G, B
    std::span<const std::uint8_t> depth;    // larger is nearer to the viewer
    std::span<const std::uint8_t> skybox;   // what metal reflects; empty: no reflections
};

/// A GUI whose root draws a lit background: the diffuse map (with the emissive amount in its
/// alpha), the material map and the depth map, decoded once at their authored size and resampled
/// whenever the GUI is drawn at a new size; the skybox goes to the compositor's reflections. The
/// widgets that a subclass places paint over the background in the same maps.
///
/// Built and destroyed on the thread that makes the editor. Decoding runs on the GUI's pool, one
/// job per picture; the three resamplings of a new size run there too, during the PBR stage of a
/// frame. A picture that does not decode stops the program: the editor's are compiled in.
class PBRBackgroundGUI : public GUIGraphics {
public:
    /// Decodes every picture before it returns; `maxWorkers` as for `GUIGraphics`.
    PBRBackgroundGUI(SizeConstraints sizes, const BackgroundAssets& assets, int maxWorkers = 3);
    /// Closes the window first, since its threads draw from the maps. A subclass whose children
    /// use its own members calls `closeUI` and then `destroyChildren` in its destructor.
    ~PBRBackgroundGUI() override;

    /// The background places nothing; a subclass lays its widgets out here.
    void reflow() override {}
    /// Copies the dirty rectangles of the resampled maps, unchanged, into the PBR maps.
    void onDrawPBR(ImageRef<RGBA> diffuse, ImageRef<L16> depth, ImageRef<RGBA> material,
                   std::span<const box2i> dirtyRects) override;

    // The maps at the size last drawn; empty before the first frame.
    ImageRef<RGBA> diffuseResized() const noexcept { return diffuseMap.resampled(); }
    ImageRef<RGBA> materialResized() const noexcept { return materialMap.resampled(); }
    ImageRef<L16> depthResized() const noexcept { return depthMap.resampled(); }

private:
    static constexpr int numMaps = 3; // diffuse, material, depth

    /// Decodes the maps, and the skybox when one is given, one job each on `workers`, or in
    /// turn on this thread without a pool.
    void loadBackgroundImages(const BackgroundAssets& assets, ThreadPool* workers);
    void loadOneImage(int index, const BackgroundAssets& assets);
    /// Brings the map of `index` to the given size.
    void resizeOne(int index, int width, int height) noexcept;

    ResampledPicture<RGBA> diffuseMap{resampleColour};
    ResampledPicture<RGBA> materialMap{resampleMaterial};
    ResampledPicture<L16> depthMap{resampleDepth};
    Owned<OwnedImage<RGBA>> skyboxPicture; // until the reflections pass takes it over
};

} // namespace varno
