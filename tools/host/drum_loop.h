#pragma once

#include "host/audio.h"

namespace devhost {

/// Two bars of kick, snare and hi-hat in stereo: four seconds that loop without a seam, and the
/// same every time.
Audio drumLoop(double sampleRate);

} // namespace devhost
