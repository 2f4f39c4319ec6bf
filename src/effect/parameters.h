#pragma once

#include "client/parameter.h"
#include "core/allocation.h"
#include "core/vec.h"

namespace velmora {

/// Hosts store automation by these numbers and saved states list values in this order, so they
/// never change.
enum ParamIndex : int {
    paramGain,
    paramGainMul,
    paramSpeed,
    paramRelRatio,
    paramGainClip,
    paramWeighting,
    paramDetectorBass,
    paramSaturation,
    paramDrive,
    paramSatCurve,
    paramSatSmooth,
    paramHP,
    paramHPPre,
    paramLP,
    paramMood,
    paramLPPre,
    paramOutput,
    paramAmount,
    paramOversampling,
    paramDryMix,
};

/// The effect's parameters at their defaults, in index order.
varno::Vec<varno::Owned<varno::Parameter>> makeParameters();

} // namespace velmora
