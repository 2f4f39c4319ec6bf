/*
 * Builds the list of presets from a compact table. Each row holds normalized values for the
 * parameters named in `columns`, with NaN where the row leaves one open. `makeFactoryPresets`
 * starts each preset from a copy of the defaults and overwrites just the entries that the row
 * fills in, so parameters without a column, such as the drive, keep their defaults.
 */
#include "effect/factory_presets.h"

#include "effect/parameters.h"

#include <array>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Maps a position in a row to a parameter index. The rows hold bare numbers in this order, so a
// column moved here must move in each row too.
constexpr std::array columns = {paramGain,         paramGainMul,  paramSpeed,
                                paramRelRatio,     paramGainClip, paramWeighting,
                                paramDetectorBass, paramOutput,   paramAmount};

struct FactoryPreset {
    std::string_view name;
    std::array<float, columns.size()> normalized;
};

// 0 is a real setting, so an open cell needs a value outside the range. NaN is unequal even to
// itself, hence the `isnan` test.
constexpr float keep = std::numeric_limits<float>::quiet_NaN(); // the parameter's default
constexpr float x1 = 0, x2 = 0.5f, x3 = 1;
constexpr float off = 0, on = 1;
constexpr float flat = 0, sybil = 1;

// clang-format off
constexpr FactoryPreset factoryPresets[] = {
    //                        Gain     Mul. Speed   Ratio  Clip Weight Bass   Output Amount
    {"Default",             { keep,    x2,  keep,   keep,  off, flat,  keep,  keep,  keep }},
    {"More Dynamics",       { 0.9f,    x1,  0.595f, 0.27f, off, flat,  0.71f, keep,  keep }},
    {"Less Dynamics",       { 0.1f,    x1,  0.595f, 0.27f, off, flat,  0.71f, keep,  keep }},
    {"DRUMS Acoustic Gate", { 1,       x3,  0.61f,  0,     off, flat,  0.46f, 0.3f,  0.4f }},
    {"KICK Declick",        { 0,       x2,  0,      0,     off, sybil, 0.25f, 0.57f, keep }},
    {"SNARE Piercing",      { 0.8225f, x2,  0.3f,   0,     on,  flat,  0,     keep,  keep }},
    {"SNARE More Room",     { 0.231f,  x1,  1,      1,     off, flat,  0.71f, keep,  keep }},
    {"SNARE Less Room",     { 0.769f,  x1,  1,      1,     off, flat,  0.71f, keep,  keep }},
    {"VOCALS Deesser",      { 0.1774f, x1,  0.2f,   0,     off, sybil, 0.71f, keep,  keep }},
    {"MASTER Clearer",      { 0.7152f, x1,  1,      0,     off, flat,  0.61f, keep,  keep }},
};
// clang-format on

} // namespace

varno::Vec<varno::Preset> makeFactoryPresets(const varno::Preset& defaults) {
    varno::Vec<varno::Preset> presets;
    for (const auto& [name, normalized] : factoryPresets) {
        varno::Preset preset{varno::OwnedText(name), {}};
        // The defaults must reach at least to `paramAmount`, index 17, the highest one written
        // below.
        preset.values.append(defaults.values);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!std::isnan(normalized[i]))
                preset.values[columns[i]] = normalized[i];
        presets.pushBack(std::move(preset));
    }
    return presets;
}

} // namespace velmora
