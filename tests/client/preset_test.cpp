/*
 * Checks how a preset bank writes its state as bytes, takes such bytes back and switches between
 * presets. Chunk assembles input by hand, field by field, so that a test can spoil one field and
 * leave the rest valid, while save and stateOf show the outcome as raw bytes and as plain numbers.
 * The first tests pin the byte layout and the rules for reading it, and the last one saves and
 * restores while a second thread keeps loading presets.
 */
#include "client/small_client.h"
#include "support/threads.h"

#include <gmock/gmock.h>

#include <bit>
#include <limits>
#include <vector>

namespace varno {
namespace {

using testing::AnyOf;
using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::uint8_t lastMagicByte = 0x92;
    std::int32_t version = 0;
    std::int32_t preset = 1;
    std::int32_t count = 3;
    std::vector<float> values = {0.25f, 0.75f, 1};

    // The words 77 and 99 fill the reserved and plug-in version slots, where a saved chunk holds
    // other numbers, and reading still has to succeed. count is written as given even where it
    // disagrees with values, which yields chunks that promise too much or leave bytes over.
    Bytes bytes() const {
        Bytes out = {0x0B, 0x20, 0xBA, lastMagicByte};
        const auto append = [&](auto word) {
            // bit_cast keeps the machine's own byte order, so the result fits the layout on a
            // little-endian machine, where 3 becomes 3, 0, 0, 0.
            for (const std::uint8_t byte : std::bit_cast<std::array<std::uint8_t, 4>>(word))
                out.push_back(byte);
        };
        for (const std::int32_t word : {version, 77, 99, preset, count})
            append(word);
        for (const float value : values)
            append(value);
        return out;
    }
};

/// The current preset, then the plain values.
std::vector<double> stateOf(test::SmallClient& client) {
    return {static_cast<double>(client.presetBank().currentPreset()), client.level().value(),
            static_cast<double>(client.steps().value()), client.bypass().getNormalized()};
}

Bytes save(const Client& client) {
    Vec<std::uint8_t> bytes;
    client.presetBank().writeStateChunk(bytes);
    return {bytes.begin(), bytes.end()};
}

TEST(StateChunk, HoldsThePresentValuesInAFixedLayout) {
    test::SmallClient client;
    client.presetBank().loadPreset(1);
    // Preset 1 stores 1, 1, 1, so a saved 0.25 proves that the live parameter is written and not
    // the stored preset.
    client.level().setFromHost(0.25);
    const Bytes expected = {
        0x0B, 0x20, 0xBA, 0x92, // magic
        0,    0,    0,    0,    // chunk version
        0,    0,    0,    0,    // reserved
        3,    10,   1,    0,    // plug-in version
        1,    0,    0,    0,    // preset
        3,    0,    0,    0,    // count
        0,    0,    0x80, 0x3E, // 0.25
        0,    0,    0x80, 0x3F, // 1
        0,    0,    0x80, 0x3F, // 1
    };
    EXPECT_EQ(save(client), expected);
}

TEST(StateChunk, IsReadLeniently) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Stored values are normalized: 0.25 of 0 to 100 is 25, and 0.75 of 0 to 4 is 3. Missing
    // values and NaN give the defaults 50, 1 and 0, while 1e30 is held to 4 steps.
    const struct {
        const char* what;
        Chunk chunk;
        std::vector<double> expected;
    } cases[] = {
        {"as written", {}, {1, 25, 3, 1}},
        {"an older version", {.version = -1}, {1, 25, 3, 1}},
        {"more values", {.count = 5, .values = {0, 0, 0, 1, 1}}, {1, 0, 0, 0}},
        {"fewer values", {.count = 1, .values = {0}}, {1, 0, 1, 0}},
        {"trailing bytes", {.preset = 2, .count = 0}, {2, 50, 1, 0}},
        {"wild values", {.values = {nan, 1e30f, -5}}, {1, 50, 4, 0}},
    };
    for (const auto& c : cases) {
        test::SmallClient client;
        EXPECT_TRUE(client.presetBank().readStateChunk(c.chunk.bytes())) << c.what;
        EXPECT_EQ(stateOf(client), c.expected) << c.what;
    }
}

TEST(StateChunk, ARefusedOneChangesNothing) {
    // The presets are 0 to 2, so 3 and -1 both miss. 0x40000001 values of 4 bytes wrap to a length
    // of 4 in 32-bit arithmetic, which a careless size check would accept.
    std::vector<Bytes> broken = {
        Chunk{.lastMagicByte = 0x93}.bytes(), Chunk{.version = 1}.bytes(),
        Chunk{.preset = 3}.bytes(),           Chunk{.preset = -1}.bytes(),
        Chunk{.count = -1}.bytes(),           Chunk{.count = 4}.bytes(),
        Chunk{.count = 0x40000001}.bytes(),
    };
    // Adds the 36-byte chunk cut to 35 bytes, then 34, and so on down to an empty one.
    for (Bytes cut = Chunk{}.bytes(); !cut.empty();) {
        cut.pop_back();
        broken.push_back(cut);
    }

    test::SmallClient client;
    const Bytes before = save(client);
    for (const Bytes& bytes : broken) {
        EXPECT_FALSE(client.presetBank().readStateChunk(bytes)) << testing::PrintToString(bytes);
        EXPECT_EQ(save(client), before);
    }
}

TEST(PresetBank, APresetRemembersTheEditsMadeWhileItWasCurrent) {
    test::SmallClient client;
    PresetBank& bank = client.presetBank();
    ASSERT_TRUE(bank.loadPreset(1));
    client.level().setFromHost(0.25);

    ASSERT_TRUE(bank.loadPreset(2));
    EXPECT_THAT(stateOf(client), ElementsAre(2, 0, 1, 0)) << "defaults fill up a short preset";
    ASSERT_TRUE(bank.loadPreset(1));
    EXPECT_THAT(stateOf(client), ElementsAre(1, 25, 4, 1));

    EXPECT_FALSE(bank.loadPreset(3));
    EXPECT_FALSE(bank.applyPreset(-1));
    ASSERT_TRUE(bank.applyPreset(0));
    EXPECT_THAT(stateOf(client), ElementsAre(1, 50, 1, 0)) << "applying leaves the index";
}

TEST(PresetBankThreads, ASavedStateIsNeverHalfOfOnePresetAndHalfOfAnother) {
    test::SmallClient client;
    const Bytes first = save(client);
    client.presetBank().loadPreset(1);
    const Bytes second = save(client);

    std::atomic<int> loads = 0;
    // Declared after client and loads, so it is destroyed first: a jthread's destructor requests a
    // stop and joins before the variables used by the lambda go away.
    const std::jthread console = test::repeatInBackground([&] {
        client.presetBank().loadPreset(loads++ % 2);
        std::this_thread::yield();
    });
    EXPECT_TRUE(test::eventually([&] {
        const Bytes saved = save(client);
        EXPECT_THAT(saved, AnyOf(first, second));
        // Puts back the values just saved, so a load that stores the current values in the preset
        // it leaves keeps both presets equal to first and second.
        EXPECT_TRUE(client.presetBank().readStateChunk(saved));
        return loads > 2000 || testing::Test::HasFailure();
    }));
}

} // namespace
} // namespace varno
