/*
 * Checks what a host sees of the plugin file before and around an instance: its factories,
 * descriptors, extensions and preset list. Most cases share the library kept by builtFile(), while
 * the scanner case loads and unloads the file itself and therefore needs a process where it is not
 * yet resident. Logging hosts record which calls the plugin makes and when. The final case repeats
 * a whole session under hostile floating-point settings and compares the sound.
 */
#include "clap/descriptors.h"
#include "clap/hosted.h"
#include "core/fp_control.h"
#include "host/preset_browser.h"

#include <cfenv>
#include <latch>
#include <thread>

#include <dlfcn.h>

namespace test {
namespace {

using devhost::PresetBrowser;
using testing::ElementsAre;
using testing::IsEmpty;

// Copies the feature words up to the null pointer that ends the array.
Lines featuresOf(const clap_plugin_descriptor_t& desc) {
    Lines words;
    for (const char* const* word = desc.features; *word; ++word)
        words.emplace_back(*word);
    return words;
}

TEST(ClapEntry, KnowsItsFactoriesByTheirExactNames) {
    const clap_plugin_entry_t& entry = builtFile().entry();
    EXPECT_THAT(entry.clap_version, testing::FieldsAre(1, 2, 2));
    EXPECT_NE(entry.get_factory("clap.plugin-factory"), nullptr);
    // The final id and the draft id lead to the same factory object.
    EXPECT_EQ(entry.get_factory("clap.preset-discovery-factory/2"), &builtFile().presetFactory());
    EXPECT_EQ(entry.get_factory("clap.preset-discovery-factory/draft-2"),
              &builtFile().presetFactory());
    // Near misses: nothing at all, a version suffix, another case and a mere prefix. The
    // comparison has to be exact.
    for (const char* id : {"", "clap.plugin-factory/2", "CLAP.plugin-factory", "clap.plugin"})
        EXPECT_EQ(entry.get_factory(id), nullptr) << id;
}

TEST(ClapEntry, DescribesAndCreatesOnePlugin) {
    const clap_plugin_factory_t& factory = builtFile().pluginFactory();
    EXPECT_EQ(factory.get_plugin_count(&factory), 1u);
    // There is one plugin, so index 1 is already past the end and gives null.
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);

    const clap_plugin_descriptor_t& desc = *factory.get_plugin_descriptor(&factory, 0);
    EXPECT_THAT(
        Lines({desc.id, desc.name, desc.vendor, desc.version, desc.description}),
        ElementsAre("com.halvex.Velmora", "Velmora", "Halvex", "1.10.0", "No description."));
    EXPECT_THAT(Lines({desc.url, desc.manual_url, desc.support_url}),
                testing::Each("https://example.com/velmora"));
    EXPECT_THAT(featuresOf(desc), ElementsAre("audio-effect", "mono", "stereo", "compressor"));

    const devhost::Host host;
    // Differs from the real id only in the case of its last letter, and is refused.
    EXPECT_EQ(factory.create_plugin(&factory, &host.record(), "com.halvex.VelmorA"), nullptr);
    // The instance points at the factory's own descriptor, not at an equal copy.
    EXPECT_EQ(Hosted().record().desc, &desc);
}

TEST(ClapEntry, FeaturesFollowTheKindTheLayoutsAndTheCategory) {
    // Layouts are pairs of input and output channels. In these rows an effect is called mono or
    // stereo when both sides match, so {0, 1} and {1, 2} add no word, while an instrument is when
    // it has no input, so {2, 2} adds none. Mono comes before stereo even where {0, 2} is listed
    // first. The category word comes last, and categories 9 and 13 add none.
    const struct {
        bool isSynth;
        std::vector<varno::LegalIO> layouts;
        int category;
        Lines expected;
    } cases[] = {
        {false, {{2, 2}}, 9, {"audio-effect", "stereo"}},
        {false, {{0, 1}, {1, 2}}, 0, {"audio-effect", "analyzer"}},
        {false, {{1, 1}}, 8, {"audio-effect", "mono", "reverb"}},
        {true, {{0, 2}, {0, 1}}, 12, {"instrument", "mono", "stereo", "synthesizer"}},
        {true, {{2, 2}}, 13, {"instrument"}},
    };
    for (const auto& c : cases) {
        const SmallClient client({.isSynth = c.isSynth,
                                  .category = static_cast<varno::PluginCategory>(c.category),
                                  .layouts = c.layouts});
        varno::Descriptors descriptors;
        descriptors.get_descriptor_from_client(client);
        EXPECT_EQ(featuresOf(descriptors.plugin()), c.expected);
    }
}

TEST(ClapEntry, LeavesTheHostAloneUntilInit) {
    LoggingHost host;
    // Leaves the host with the draft of preset loading only, so the plugin has to fall back to it.
    std::erase(host.offered, CLAP_EXT_PRESET_LOAD);
    host.offered.emplace_back("clap.preset-load.draft/2");

    // Creation alone must not call the host. The wrapper made from the pointer below starts the
    // plugin, and only then do the queries appear.
    const clap_plugin_t* created = builtFile().createPlugin(host);
    EXPECT_THAT(host.takeCalls(), IsEmpty());
    const devhost::Plugin plugin(created);
    EXPECT_THAT(host.takeCalls(),
                ElementsAre("get_extension clap.gui", "get_extension clap.latency",
                            "get_extension clap.params", "get_extension clap.preset-load/2",
                            "get_extension clap.preset-load.draft/2"));

    plugin.loadPreset("2");
    // Location kind 1 is a preset inside the plugin and "2" is its key. The rescan flag 1 tells
    // the host that parameter values have changed.
    EXPECT_THAT(host.takeCalls(), ElementsAre("loaded 1 2", "rescan 1"));
}

TEST(ClapEntry, WorksForAHostWithoutANameOrExtensions) {
    devhost::Host host(nullptr);
    // With no extensions on offer, the latency change and the preset load have nobody to report
    // to, and both must still succeed.
    host.offered.clear();
    devhost::Plugin plugin(builtFile().createPlugin(host));
    EXPECT_TRUE(plugin.activate(48000, 64));
    EXPECT_TRUE(plugin.loadPreset("1"));
    EXPECT_FALSE(plugin.loadPreset("99"));
}

TEST(ClapEntry, OffersTheExtensionsThatTheClientHasAUseFor) {
    const Hosted velmora;
    const HostedSmall plain({});
    const HostedSmall full({.usesMidi = true, .hasGUI = true});
    const auto offers = [](const Hosted& plugin, const char* id) {
        return plugin.call(&clap_plugin_t::get_extension, id) != nullptr;
    };

    for (const char* id :
         {"clap.params", "clap.audio-ports", "clap.latency", "clap.state", "clap.preset-load/2",
          "clap.preset-load.draft/2", "clap.configurable-audio-ports/1",
          "clap.configurable-audio-ports.draft1"})
        EXPECT_TRUE(offers(velmora, id)) << id;
    for (const char* id : {"clap.tail", "clap.note-ports", "clap.params2", ""})
        EXPECT_FALSE(offers(velmora, id)) << id;
    // Each of these ids must depend on the options: present with MIDI and an editor, absent
    // without them.
    for (const char* id : {"clap.gui", "clap.note-ports"})
        EXPECT_TRUE(offers(full, id) && !offers(plain, id)) << id;
    // Compares the two answers instead of fixing one, so it holds whether or not the client has an
    // editor.
    EXPECT_EQ(offers(velmora, "clap.gui"), velmora.client().obtainGraphics() != nullptr);
}

TEST(ClapPresets, AreListedWithoutAPluginEverBeingAskedFor) {
    const clap_preset_discovery_factory_t& factory = builtFile().presetFactory();
    const PresetBrowser browser(factory);
    EXPECT_THAT(browser.declarations(), ElementsAre("file type Varno CLAP chunk, *.patch",
                                                    "location Factory presets, kind 1, flags 1"));

    const auto presets = browser.list().value();
    ASSERT_EQ(presets.size(), 10u);
    EXPECT_THAT(presets[0], testing::FieldsAre("Default", "0", "clap:com.halvex.Velmora", 1));
    // The keys are the preset numbers as text, "0" to "9", the same strings that loadPreset()
    // takes elsewhere.
    EXPECT_THAT(presets[9], testing::FieldsAre("MASTER Clearer", "9", presets[0].pluginId, 1));
    EXPECT_EQ(browser.list(0), std::nullopt);

    const auto firstTwo = browser.list(1, 2).value();
    EXPECT_EQ(firstTwo.back().pluginId, presets[1].pluginId) << "a refused preset gets no details";

    EXPECT_EQ(factory.count(&factory), 1u);
    EXPECT_EQ(factory.get_descriptor(&factory, 1), nullptr);
    const auto& desc = *factory.get_descriptor(&factory, 0);
    EXPECT_THAT(Lines({desc.id, desc.name, desc.vendor}),
                ElementsAre("com.halvex.Velmora.factory", "Varno preset provider", "Halvex"));
    const clap_preset_discovery_indexer_t indexer{};
    // This is the plugin's id, which lacks the provider's ".factory" ending, so no provider is
    // made.
    EXPECT_EQ(factory.create(&factory, &indexer, "com.halvex.Velmora"), nullptr);
}

TEST(ClapEntryThreads, ScannersMayStartAtOnceAndTheFileUnloads) {
    // RTLD_NOLOAD gives a handle only if the file is already in the process. Once builtFile() has
    // run, its static library keeps the file there, and neither a first load nor an unload could
    // be observed.
    if (dlopen(VELMORA_CLAP_FILE, RTLD_NOW | RTLD_NOLOAD))
        GTEST_SKIP() << "needs a process in which the file has not been loaded yet";

    // Loading afresh in each round gives the first use of the file another chance to race.
    for (int round = 0; round < 10; ++round) {
        // Declared before the latches and threads, so the threads are joined before the file is
        // unloaded.
        const devhost::Library library(VELMORA_CLAP_FILE);
        constexpr int scanners = 4;
        std::latch start(scanners);
        std::latch allAlive(scanners);
        std::jthread threads[scanners];
        for (std::jthread& thread : threads) {
            thread = std::jthread([&] {
                start.arrive_and_wait();
                const PresetBrowser browser(library.presetFactory());
                const devhost::Host host;
                const devhost::Plugin plugin(library.createPlugin(host));
                // Holds every scanner back until all four have a browser and an instance, so that
                // their lifetimes overlap.
                allAlive.arrive_and_wait();
                EXPECT_STREQ(plugin.record().desc->name, "Velmora");
                EXPECT_EQ(browser.list()->size(), 10u);
            });
        }
    }
    // Null means the file has really left the process after ten rounds, with nothing holding on to
    // it.
    EXPECT_EQ(dlopen(VELMORA_CLAP_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ClapEntry, NeitherDependsOnNorChangesTheHostsFloatingPointState) {
    const devhost::Audio input = drums(48000, 6000);
    // Lists presets, loads one, sets and formats a parameter and renders, so that each kind of
    // entry into the plugin runs under the caller's floating-point state.
    const auto session = [&] {
        EXPECT_TRUE(PresetBrowser(builtFile().presetFactory()).list());
        Hosted plugin;
        // 0x3F covers the six sticky exception flags, which may have any value. What remains,
        // 0x9F80, is the default 0x1F80, with all exceptions masked and rounding to nearest, plus
        // 0x8000 for flush-to-zero.
        plugin.onCall = [](const std::string&) { EXPECT_EQ(_mm_getcsr() | 0x3F, 0x9FFFu); };
        plugin.loadPreset("3");
        plugin.setValue(19, 0); // minus infinity dB, by way of a division by zero
        char text[32];
        plugin.call(&Params::value_to_text, 19, 0, text, sizeof text);
        return plugin.render(input);
    };
    const devhost::Audio expected = session();

    const varno::ScopedFPControl restoreAfterTheTest;
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_UPWARD);
    // Upward rounding would alter results, and the enabled exceptions would stop the process with
    // a signal, unless the plugin sets its own state on entry.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW | FE_UNDERFLOW);
    const auto state = [] { return std::pair(_mm_getcsr(), varno::getFPUControlState()); };
    const auto before = state();
    const devhost::Audio actual = session();
    // The raw MXCSR includes the sticky flags, so even these have to be as they were.
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(actual == expected);
}

} // namespace
} // namespace test
