#pragma once

#include "core/allocation.h"
#include "graphics/image_ref.h"
#include "graphics/mipmap.h"
#include "graphics/owned_image.h"

#include <cstdint>
#include <vector>

namespace test {

/// The three PBR maps of a picture and an output for them, laid out as the GUI lays them out:
/// six diffuse levels, five depth levels with a border round level 0, one material level.
struct PBRMaps {
    PBRMaps(int width, int height);

    varno::ImageRef<varno::RGBA> diffuseImage() { return diffuse.level(0).imageRef(); }
    varno::ImageRef<varno::RGBA> materialImage() { return material.level(0).imageRef(); }
    varno::ImageRef<varno::L16> depthImage() { return depth.level(0).imageRef(); }

    void fill(varno::RGBA surface, varno::RGBA materials, std::uint16_t height);

    /// The depth's border and the coarser levels, from what level 0 holds now.
    void finish();

    int width;
    int height;
    varno::Mipmap<varno::RGBA> diffuse;
    varno::Mipmap<varno::RGBA> material;
    varno::Mipmap<varno::L16> depth;
    varno::OwnedImage<varno::RGBA> output;
};

/// Raised and pressed discs, slopes, metal, glossy and emissive parts on a plain panel, drawn into
/// level 0 of the maps at any size (then `finish`ed).
void drawTestScene(PBRMaps& maps);

/// A sky above a horizon and dark ground, for the reflections.
varno::Owned<varno::OwnedImage<varno::RGBA>> testSkybox();

/// `area` cut into tiles of at most width x height, row by row.
std::vector<varno::box2i> tilesOf(varno::box2i area, int width, int height);

} // namespace test
