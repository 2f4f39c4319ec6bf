/*
 * Checks which audio and note ports a hosted plug-in reports and how a host may change their
 * channel counts. Most checks go through portOf, which reads the single port of one direction. A
 * configuration is first only asked about, then applied, and the ports are read after each step.
 * Changes need an inactive plug-in.
 */
#include "clap/hosted.h"

namespace test {
namespace {

using testing::FieldsAre;
using testing::StrEq;
using AudioPorts = clap_plugin_audio_ports_t;
using Configurable = clap_plugin_configurable_audio_ports_t;
using NotePorts = clap_plugin_note_ports_t;

constexpr bool in = true;
constexpr bool out = false;

// Expects exactly one port in this direction, so index 1 must already be refused. It doesn't suit
// the input of an instrument, which has none.
clap_audio_port_info_t portOf(const Hosted& plugin, bool isInput) {
    clap_audio_port_info_t info{};
    EXPECT_EQ(plugin.call(&AudioPorts::count, isInput), 1u);
    EXPECT_FALSE(plugin.call(&AudioPorts::get, 1, isInput, &info));
    EXPECT_TRUE(plugin.call(&AudioPorts::get, 0, isInput, &info));
    return info;
}

TEST(ClapPorts, StartAsStereoAndChangeOnlyWhileInactive) {
    Hosted plugin;
    // The fields are id, name, flags, channel count, port type and in-place pair. Flag 1 marks the
    // main port, and ~0u is CLAP's invalid id, meaning no pair for in-place processing.
    EXPECT_THAT(portOf(plugin, in), FieldsAre(0, StrEq("Input"), 1, 2, StrEq("stereo"), ~0u));

    ASSERT_TRUE(plugin.activate(48000, 64));
    // An empty request list is accepted while inactive, as the next test shows, so it is the
    // activation that gets it refused here.
    EXPECT_FALSE(plugin.call(&Configurable::can_apply_configuration, nullptr, 0));
    EXPECT_FALSE(plugin.selectChannels(1));
    plugin.deactivate();
    EXPECT_TRUE(plugin.selectChannels(1));
    EXPECT_THAT(portOf(plugin, out), FieldsAre(0, StrEq("Output"), 1, 1, StrEq("mono"), ~0u));
}

TEST(ClapPorts, ALayoutMustMeetEveryRequest) {
    const auto ask = [](bool isInput, std::uint32_t port, std::uint32_t channels) {
        return Configurable::Request{isInput, port, channels, nullptr, nullptr};
    };
    constexpr std::uint32_t refused = 0;
    // One layout sets both directions, so a request for the input alone changes the output too,
    // and one channel in with two out is refused. An empty list takes the plug-in from two
    // channels to one. Asking a second port for 0 channels is met by its absence; asking it for 1
    // is not.
    const struct {
        std::vector<Configurable::Request> requests;
        std::uint32_t channels;
    } cases[] = {
        {{}, 1},
        {{ask(in, 0, 1)}, 1},
        {{ask(out, 0, 2)}, 2},
        {{ask(in, 0, 2), ask(out, 0, 2), ask(in, 1, 0)}, 2},
        {{ask(in, 0, 1), ask(out, 0, 2)}, refused},
        {{ask(in, 0, 6), ask(out, 0, 6)}, refused},
        {{ask(in, 0, 1), ask(in, 1, 1)}, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const Hosted plugin;
        const auto count = static_cast<std::uint32_t>(c.requests.size());
        const bool isPossible = c.channels != refused;

        EXPECT_EQ(plugin.call(&Configurable::can_apply_configuration, c.requests.data(), count),
                  isPossible);
        // Asking must not change anything: the start layout of two channels is still there.
        EXPECT_EQ(portOf(plugin, in).channel_count, 2u);
        EXPECT_EQ(plugin.call(&Configurable::apply_configuration, c.requests.data(), count),
                  isPossible);
        EXPECT_EQ(portOf(plugin, in).channel_count, isPossible ? c.channels : 2);
        EXPECT_EQ(portOf(plugin, out).channel_count, isPossible ? c.channels : 2);
    }
}

TEST(ClapPorts, AnInstrumentHasNotesInPlaceOfAnAudioInput) {
    const HostedSmall plugin({.usesMidi = true, .layouts = {{0, 6}}});
    EXPECT_EQ(plugin.call(&AudioPorts::count, in), 0u);
    // Six channels are neither mono nor stereo, so the port type is null.
    EXPECT_THAT(portOf(plugin, out), FieldsAre(0, StrEq("Output"), 1, 6, nullptr, ~0u));

    clap_note_port_info_t notes{};
    EXPECT_EQ(plugin.call(&NotePorts::count, in), 1u);
    EXPECT_FALSE(plugin.call(&NotePorts::get, 1, in, &notes));
    EXPECT_TRUE(plugin.call(&NotePorts::get, 0, in, &notes));
    // The two 2s are the supported and the preferred dialect, both plain MIDI.
    EXPECT_THAT(notes, FieldsAre(0, 2, 2, StrEq("Events")));
}

} // namespace
} // namespace test
