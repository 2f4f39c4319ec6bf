#pragma once

#include "client/preset.h"
#include "core/vec.h"

namespace velmora {

/// The presets that ship with the effect. What one leaves open, it takes from `defaults`.
varno::Vec<varno::Preset> makeFactoryPresets(const varno::Preset& defaults);

} // namespace velmora
