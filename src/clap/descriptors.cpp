/*
 * Fills the records a host reads, from a client's PluginInfo and its legal layouts. Strings are
 * copied into this object's arrays and the records point at those, so the client may be destroyed
 * as soon as the call returns.
 */
#include "clap/descriptors.h"

#include "core/fatal.h"
#include "core/text.h"

#include <algorithm>
#include <cstdio>

namespace varno {
namespace {

/// Null where CLAP has no word for it.
const char* featureOf(PluginCategory category) noexcept {
    using enum PluginCategory;
    // clang-format off
    switch (category) {
    case effectAnalysis:        return "analyzer";
    case effectDelay:           return "delay";
    case effectDistortion:      return "distortion";
    case effectDynamics:        return "compressor";
    case effectEQ:              return "equalizer";
    case effectUtility:         return "utility";
    case effectModulation:      return "chorus";
    case effectPitch:           return "pitch-correction";
    case effectReverb:          return "reverb";
    case instrumentDrums:       return "drum-machine";
    case instrumentSampler:     return "sampler";
    case instrumentSynthesizer: return "synthesizer";
    // Null makes listFeatures leave the category out. There is no default label, so a value
    // outside the enumerators runs on into fatal().
    case effectOther:
    case instrumentOther:       return nullptr;
    }
    // clang-format on
    fatal();
}

} // namespace

void Descriptors::get_descriptor_from_client(const Client& client) noexcept {
    const PluginInfo& info = client.pluginInfo();
    copyText(info.clapIdentifier, id);
    copyText(info.clapPresetFactoryIdentifier, providerId);
    copyText(info.pluginName, name);
    copyText(info.vendorName, vendor);
    copyText(info.pluginHomepage, url);
    const auto [major, minor, patch] = info.publicVersion;
    // Version 1, 2, 3 becomes "1.2.3". Three ints of 11 characters, two dots and the terminator
    // need 36 bytes at most.
    std::snprintf(versionBuf, sizeof versionBuf, "%d.%d.%d", major, minor, patch);
    listFeatures(client);

    desc = {.clap_version = CLAP_VERSION,
            .id = id,
            .name = name,
            .vendor = vendor,
            .url = url,
            .manual_url = url,
            .support_url = url,
            .version = versionBuf,
            .description = "No description.",
            .features = features};
    providerDesc = {.clap_version = CLAP_VERSION,
                    .id = providerId,
                    .name = "Varno preset provider",
                    .vendor = vendor};
}

void Descriptors::listFeatures(const Client& client) noexcept {
    const PluginInfo& info = client.pluginInfo();
    // An instrument is looked up with no inputs, an effect with as many as it has outputs: for 2
    // channels that is {0, 2} or {2, 2}. One input with two outputs counts as neither mono nor
    // stereo.
    const auto hasLayoutOf = [&](int channels) {
        const LegalIO layout = {info.isSynth ? 0 : channels, channels};
        return std::ranges::count(client.legalIOs(), layout) > 0;
    };

    // At most four words and the closing null are written, which fits the eight slots.
    const char** next = features;
    *next++ = info.isSynth ? "instrument" : "audio-effect";
    if (hasLayoutOf(1))
        *next++ = "mono";
    if (hasLayoutOf(2))
        *next++ = "stereo";
    if (const char* category = featureOf(info.category))
        *next++ = category;
    *next = nullptr;
}

} // namespace varno
