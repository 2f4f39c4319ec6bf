#pragma once

namespace halvex {

/// How many dB above `phon` a tone of this frequency must be to sound as loud as `phon` does at
/// 1 kHz, after ISO 226:2003. The curve is flat below the standard's 20 Hz, and rises in a straight
/// line above its 12.5 kHz.
float equalLoudnessContourISO226(float frequencyHz, float phon) noexcept;

} // namespace halvex
