/*
 * Saves and loads a plug-in's state through the CLAP state extension, and loads presets by key. A
 * Stream plays the host's side from a byte vector; stateOf saves into one, and editedState first
 * moves the plug-in away from its defaults. Most tests take such a saved state, alter or shorten
 * it with withWord or a smaller buffer, load it elsewhere and compare a new save with the old
 * bytes. Calls from plug-in to host are logged and fetched with takeCalls. The last test repeats
 * loads and saves beside a running audio thread.
 */
#include "clap/hosted.h"
#include "effect/parameters.h"
#include "host/preset_browser.h"
#include "support/allocation_counter.h"
#include "support/threads.h"

#include <cstring>

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t plenty = 1 << 20;

/// A host's stream. It moves at most `step` bytes a call, and answers `atEnd` once `bytes` are all
/// read or written.
struct Stream {
    Bytes bytes;
    std::size_t step = plenty;
    // In CLAP, 0 is the end of a stream and -1 an error; tests also set answers that fit neither.
    std::int64_t atEnd = 0;
    std::size_t position = 0;

    // Serves both directions: `copy` gets the place in `bytes` and the count, and decides which
    // way the data goes. Returning early on a count of 0 also keeps the index below from pointing
    // one past the end.
    static std::int64_t move(void* ctx, std::uint64_t size, auto copy) {
        Stream& stream = *static_cast<Stream*>(ctx);
        const std::size_t count =
            std::min({size, stream.step, stream.bytes.size() - stream.position});
        if (count == 0)
            return stream.atEnd;
        copy(&stream.bytes[stream.position], count);
        stream.position += count;
        return static_cast<std::int64_t>(count);
    }

    bool saveFrom(const Hosted& plugin) {
        // The outer lambda captures nothing, since it has to convert to a C function pointer. The
        // stream therefore travels in `ctx`.
        const clap_ostream_t out = {this, [](auto self, const void* from, std::uint64_t size) {
                                        return move(self->ctx, size, [&](void* to, auto count) {
                                            std::memcpy(to, from, count);
                                        });
                                    }};
        return plugin.call(&clap_plugin_state_t::save, &out);
    }

    bool loadInto(const Hosted& plugin) {
        const clap_istream_t in = {this, [](auto self, void* to, std::uint64_t size) {
                                       return move(self->ctx, size, [&](void* from, auto count) {
                                           std::memcpy(to, from, count);
                                       });
                                   }};
        return plugin.call(&clap_plugin_state_t::load, &in);
    }
};

Bytes stateOf(const Hosted& plugin, std::size_t step = plenty) {
    // Room for 1000 bytes, cut afterwards to what was written. A state that outgrows this would
    // run into the end of the stream and fail the check.
    Stream stream{Bytes(1000), step};
    EXPECT_TRUE(stream.saveFrom(plugin));
    stream.bytes.resize(stream.position);
    return stream.bytes;
}

// Takes its own copy, so the caller's bytes stay intact for the next variation. The four bytes at
// `offset` must lie inside it.
Bytes withWord(Bytes bytes, std::size_t offset, std::uint32_t word) {
    std::memcpy(&bytes[offset], &word, sizeof word);
    return bytes;
}

/// Preset 5, with every parameter then moved to somewhere of its own.
Bytes editedState(const Hosted& plugin) {
    // A discrete parameter goes to 2 if it was at 0, and otherwise to 0, so it leaves its old
    // value either way. The others get (id + 10) / 32, from 0.3125 for id 0 to 0.90625 for id 19,
    // which binary floating point holds exactly; a save can thus be compared byte by byte.
    plugin.loadPreset("5");
    for (clap_id id = 0; id < 20; ++id)
        plugin.setValue(id, plugin.client().param(static_cast<int>(id)).isDiscrete()
                                ? 2 * (plugin.value(id) == 0)
                                : (id + 10) / 32.0);
    return stateOf(plugin);
}

TEST(ClapState, GivesANewInstanceTheSameSoundThroughAnyStream) {
    Hosted original;
    const Bytes saved = editedState(original);
    // 28 bytes come before the values, then 20 values of 4 bytes: 28 + 80 = 108. The first word is
    // the length of what follows it, 108 - 4 = 104, lowest byte first.
    ASSERT_EQ(saved.size(), 108u);
    EXPECT_THAT(std::span(saved).first(8), ElementsAre(104, 0, 0, 0, 0x0B, 0x20, 0xBA, 0x92));
    const devhost::Audio expected = original.render(drums(48000, 20000));

    // Steps of 1 and 17 bytes split words between calls, so both sides have to carry on after a
    // partial transfer.
    for (const std::size_t step : {std::size_t{1}, std::size_t{17}, plenty}) {
        EXPECT_EQ(stateOf(original, step), saved);
        Hosted restored;
        EXPECT_TRUE((Stream{saved, step}.loadInto(restored)));
        // A load tells the host to reread the parameter values; 1 is CLAP's flag for that.
        EXPECT_THAT(restored.takeCalls(), ElementsAre("rescan 1"));
        EXPECT_EQ(stateOf(restored), saved);
        EXPECT_TRUE(restored.render(drums(48000, 20000)) == expected);
    }
    // Without the state the sound differs, otherwise the equality above would prove nothing.
    EXPECT_FALSE(Hosted().render(drums(48000, 20000)) == expected);
}

TEST(ClapState, ALongerChunkIsReadToItsEndAndNoFurther) {
    const Bytes saved = editedState(Hosted());
    Stream stream{withWord(saved, 0, 10000)};
    stream.bytes.resize(20000);

    const Hosted plugin;
    EXPECT_TRUE(stream.loadInto(plugin));
    // The 4 bytes of the length plus the 10000 it announces. The other 9996 bytes stay in the
    // stream, as they may belong to the host.
    EXPECT_EQ(stream.position, 10004u);
    EXPECT_EQ(stateOf(plugin), saved);
}

TEST(ClapState, ABrokenOrEmptyOneChangesNothing) {
    const Bytes good = editedState(Hosted());
    std::vector<Bytes> broken = {
        withWord(good, 0, 100),        // a length that cuts the last value off
        withWord(good, 0, 0xFFFFFFFF), // and one beyond the stream
        withWord(good, 4, 0),          // the magic
        withWord(good, 8, 1),          // a later chunk version
        withWord(good, 20, 10),        // a preset that we do not have
        withWord(good, 20, 0xFFFFFFFF), withWord(good, 24, 21), // more values than follow
    };
    // Each proper prefix of the good state, from 0 to 107 bytes.
    for (std::size_t size = 0; size < good.size(); ++size)
        broken.emplace_back(good.data(), good.data() + size);

    Hosted plugin;
    const Bytes before = stateOf(plugin);
    for (const Bytes& bytes : broken)
        for (const std::int64_t atEnd : {0, -1, -2, 1 << 30})
            EXPECT_FALSE((Stream{bytes, plenty, atEnd}.loadInto(plugin))) << &bytes - broken.data();
    // A length of 0 is an empty chunk: it loads successfully, yet changes no value and causes no
    // rescan.
    EXPECT_TRUE(Stream{Bytes(4)}.loadInto(plugin));

    EXPECT_EQ(stateOf(plugin), before);
    EXPECT_THAT(plugin.takeCalls(), IsEmpty());
}

TEST(ClapState, AnAnnouncedLengthCostsNoMemory) {
    const HostedSmall plugin({});
    // The length word promises 4 GiB but only 4996 bytes follow, so memory may grow only with what
    // really arrives.
    Stream stream{withWord(Bytes(5000), 0, 0xFFFFFFFF)};
    const AllocationCounter allocations;
    EXPECT_FALSE(stream.loadInto(plugin));
    EXPECT_LT(allocations.bytes(), 100'000u);
}

TEST(ClapState, SavingFailsWhenTheStreamDoes) {
    const Hosted plugin;
    // The stream ends before the length, within it, right after it, and one byte short of the full
    // 108.
    for (const std::size_t room : {0, 3, 4, 107})
        for (const std::int64_t atEnd : {0, -1})
            EXPECT_FALSE((Stream{Bytes(room), plenty, atEnd}.saveFrom(plugin))) << room;
}

TEST(ClapPresets, EachListedKeyLoadsThatPreset) {
    Hosted plugin;
    const varno::PresetBank& bank = plugin.client().presetBank();
    const auto presets = devhost::PresetBrowser(builtFile().presetFactory()).list().value();
    for (const devhost::PresetEntry& preset : presets) {
        EXPECT_TRUE(plugin.loadPreset(preset.loadKey));
        EXPECT_EQ(bank.presetName(bank.currentPreset()).view(), preset.name);
        EXPECT_THAT(plugin.takeCalls(), ElementsAre("loaded 1 " + preset.loadKey, "rescan 1"));
    }

    // A leading blank and text after the digits are tolerated.
    EXPECT_TRUE(plugin.loadPreset(" 3.patch"));
    EXPECT_EQ(plugin.value(velmora::paramGainMul), 2);
}

TEST(ClapPresets, ABadKeyIsReportedAndChangesNothing) {
    // Read as a number this is 3, a valid preset, but the key is refused for its length.
    const std::string overlong = std::string(5000, '0').append("3");
    // Kind 1 is a preset inside the plug-in and 0 a file. 4294967299 is 2^32 + 3 and
    // 18446744073709551619 is 2^64 + 3, so a number that wrapped around would wrongly load preset
    // 3.
    const struct {
        std::uint32_t kind;
        const char* key;
    } cases[] = {{0, "3"},
                 {1, "-1"},
                 {1, "10"},
                 {1, ""},
                 {1, "three"},
                 {1, "4294967299"},
                 {1, "18446744073709551619"},
                 {1, overlong.c_str()},
                 {1, nullptr}};

    Hosted plugin;
    const Bytes before = stateOf(plugin);
    for (const auto& [kind, key] : cases) {
        EXPECT_FALSE(plugin.call(&clap_plugin_preset_load_t::from_location, kind, nullptr, key));
        std::ostringstream error;
        error << "on_error " << kind << ' ' << (key ? key : "null") << " 0 Couldn't load preset";
        EXPECT_THAT(plugin.takeCalls(), ElementsAre(error.str()));
    }
    EXPECT_EQ(stateOf(plugin), before);
}

TEST(ClapStateThreads, LoadsAndSavesWhileAudioRuns) {
    Hosted plugin;
    const Bytes saved = editedState(plugin);
    ASSERT_TRUE(plugin.activate(48000, 64));
    std::atomic<int> rounds = 0;
    // Declared last so that it is destroyed first: the thread is stopped and joined while the
    // plug-in and `rounds` still exist.
    const std::jthread audio = repeatInBackground([&, input = drums(48000, 640)] {
        plugin.process(input, 64);
        ++rounds;
    });

    EXPECT_TRUE(eventually([&] {
        // The preset in between makes sure that the state has something to restore each time.
        EXPECT_TRUE(plugin.loadPreset("2") && Stream{saved}.loadInto(plugin));
        EXPECT_EQ(stateOf(plugin), saved);
        // More than 50 blocks must have run, so that the two threads really overlap.
        return rounds > 50;
    }));
}

} // namespace
} // namespace test
