/*
 * Measures recordings and moves them between memory and disk through libsndfile. Files hold their
 * channels interleaved while Audio keeps one vector for each, so reading deals the samples out and
 * writing weaves them together again.
 */
#include "host/audio.h"

#include "host/fail.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace devhost {

Levels measure(const Audio& audio) {
    double peak = 0;
    double energy = 0;
    for (const std::vector<float>& channel : audio.channels) {
        for (const double sample : channel) {
            peak = std::max(peak, std::abs(sample));
            energy += sample * sample;
        }
    }
    // At least 1, so that a recording of no frames does not divide zero by zero. Silence gives
    // minus infinity for both levels; a constant 0.5 gives about -6.02 dB for both.
    const std::size_t samples = std::max<std::size_t>(audio.channels.size() * audio.frames(), 1);
    return {20 * std::log10(peak), 10 * std::log10(energy / static_cast<double>(samples))};
}

Audio readAudioFile(const std::string& path) {
    SF_INFO format{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &format);
    if (!file)
        fail("cannot read " + path + ": " + sf_strerror(nullptr));

    // The header's frame count is only a claim, so the file is read until it ends.
    constexpr int framesPerRead = 4096;
    std::vector<float> interleaved(framesPerRead * format.channels);
    Audio audio{static_cast<double>(format.samplerate), {}};
    audio.channels.resize(format.channels);
    while (const sf_count_t frames = sf_readf_float(file, interleaved.data(), framesPerRead))
        for (sf_count_t i = 0; i < frames * format.channels; ++i)
            audio.channels[i % format.channels].push_back(interleaved[i]);

    // The loop ends on a failure as well as at the end of the file, and the handle can tell which
    // only until it is closed.
    if (sf_error(file) != SF_ERR_NO_ERROR)
        fail("cannot read " + path + ": " + sf_strerror(file));
    sf_close(file);
    return audio;
}

void writeWavFile(const std::string& path, const Audio& audio) {
    SF_INFO format{};
    // Rounded, since a cast alone would turn 44099.9999 into 44099.
    format.samplerate = static_cast<int>(std::lround(audio.sampleRate));
    format.channels = static_cast<int>(audio.channels.size());
    format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
    if (!file)
        fail("cannot write " + path + ": " + sf_strerror(nullptr));

    std::vector<float> interleaved;
    for (std::size_t frame = 0; frame < audio.frames(); ++frame)
        for (const std::vector<float>& channel : audio.channels)
            interleaved.push_back(channel[frame]);

    // Counts single samples, not frames, as sf_write_float does.
    const sf_count_t count = std::ssize(interleaved);
    if (sf_write_float(file, interleaved.data(), count) != count)
        fail("cannot write " + path + ": " + sf_strerror(file));
    if (const int error = sf_close(file))
        fail("cannot write " + path + ": " + sf_error_number(error));
}

} // namespace devhost
