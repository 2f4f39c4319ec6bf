#pragma once

#include <array>
#include <string_view>

namespace varno {

struct PluginVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

/// Where a host files the plug-in.
enum class PluginCategory {
    effectAnalysis,
    effectDelay,
    effectDistortion,
    effectDynamics,
    effectEQ,
    effectUtility,
    effectModulation,
    effectPitch,
    effectReverb,
    effectOther,
    instrumentDrums,
    instrumentSampler,
    instrumentSynthesizer,
    instrumentOther,
};

/// How the plug-in introduces itself. The texts are string literals, so they end in a NUL and
/// outlive everything.
struct PluginInfo {
    std::string_view vendorName;
    std::array<char, 4> vendorUniqueID{};
    std::string_view vendorSupportEmail;
    std::string_view pluginName;
    std::string_view pluginHomepage;
    std::array<char, 4> pluginUniqueID{};
    PluginVersion publicVersion;
    bool hasGUI = false;
    bool isSynth = false;
    bool receivesMIDI = false;
    bool sendsMIDI = false;
    PluginCategory category{};
    std::string_view vstIdentifier;
    std::string_view auIdentifier;
    std::string_view aaxIdentifier;
    std::string_view clapIdentifier;
    std::string_view clapPresetFactoryIdentifier;
};

/// One channel layout that the plug-in accepts.
struct LegalIO {
    int numInputChannels = 0;
    int numOutputChannels = 0;

    bool operator==(const LegalIO&) const = default;
};

} // namespace varno
