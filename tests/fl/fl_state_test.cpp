/*
 * Tests how the plug-in's state goes through transferState: saved from one instance, read into a
 * second one, and refused when damaged. The fixture builds a fake host and an instance with its
 * client, and save and load pass a memory stream through the same table entry. Each test then
 * looks at the raw bytes, or compares parameter values and the current preset before and after.
 */
#include "effect/velmora_client.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <bit>

namespace test {
namespace {

using varno::mallocNew;

constexpr int set = 0x01;

class FLState : public testing::Test {
protected:
    varno::Client& effect() { return plug.client().client(); }

    // The last argument of transferState picks the direction: 1 writes the state into the stream,
    // and 0 in load reads it back.
    MemoryStream save() {
        MemoryStream stream;
        plug->table->transferState(plug.operator->(), &stream, 1);
        return stream;
    }
    void load(MemoryStream& stream) { plug->table->transferState(plug.operator->(), &stream, 0); }

    // Taken in index order as normalized doubles, so two snapshots can be compared element by
    // element.
    std::vector<double> values() {
        std::vector<double> all;
        for (int i = 0; i < effect().numParams(); ++i)
            all.push_back(effect().param(i).getNormalized());
        return all;
    }

    // Declared before plug because members are built in this order and plug's initializer takes
    // the host; it is also destroyed after plug.
    FakeFLHost host;
    Instance plug{host, mallocNew<velmora::VelmoraClient>()};
};

TEST_F(FLState, SavesTheBanksChunkBehindItsOwnHeader) {
    const MemoryStream stream = save();
    // 8 header bytes and a 104-byte chunk make 112; the length in the header counts the chunk
    // alone.
    ASSERT_EQ(stream.bytes.size(), 112u);
    EXPECT_EQ(std::string(stream.bytes.begin(), stream.bytes.begin() + 4), "VFL0");
    EXPECT_EQ(std::vector(stream.bytes.begin() + 4, stream.bytes.begin() + 8),
              (std::vector<std::uint8_t>{104, 0, 0, 0}));

    // The chunk is the one that the CLAP plug-in stores, byte for byte.
    varno::Vec<std::uint8_t> chunk;
    effect().presetBank().writeStateChunk(chunk);
    EXPECT_EQ(std::vector(stream.bytes.begin() + 8, stream.bytes.end()),
              std::vector(chunk.begin(), chunk.end()));
}

TEST_F(FLState, RestoresWhatItSavedAndTakesAnotherInstancesChunk) {
    // The preset comes first and the edits after it, so the record must carry the index 2 as well
    // as values set on top of that preset.
    ASSERT_TRUE(effect().presetBank().loadPreset(2));
    // exchange takes an int, so a float value travels as its bit pattern; parameter 7 below gets a
    // plain integer.
    plug.exchange(0, std::bit_cast<int>(-7.0f), set);
    plug.exchange(7, 1, set);
    MemoryStream saved = save();
    const std::vector<double> wanted = values();

    FakeFLHost otherHost;
    Instance other(otherHost, mallocNew<velmora::VelmoraClient>());
    other->table->transferState(other.operator->(), &saved, 0);
    varno::Client& restored = other.client().client();
    EXPECT_EQ(restored.presetBank().currentPreset(), 2);
    for (int i = 0; i < restored.numParams(); ++i)
        EXPECT_EQ(float(restored.param(i).getNormalized()), float(wanted[i])) << i;
}

TEST_F(FLState, RefusesDamagedRecordsWithoutChangingAnything) {
    plug.exchange(0, std::bit_cast<int>(-7.0f), set);
    const MemoryStream good = save();
    // Moves parameter 0 away from the saved -7, so a damaged record that was wrongly accepted
    // would show up as a changed value.
    plug.exchange(0, std::bit_cast<int>(2.0f), set);
    const std::vector<double> before = values();
    const int presetBefore = effect().presetBank().currentPreset();

    // Copies only the bytes into a fresh stream, so no case inherits failReads or other stream
    // state from another.
    const auto damaged = [&](auto change) {
        MemoryStream stream;
        stream.bytes = good.bytes;
        change(stream);
        return stream;
    };
    // Writes the length lowest byte first at offsets 4 to 7: 98 becomes 98, 0, 0, 0.
    const auto setLength = [](MemoryStream& s, std::uint32_t n) {
        for (int i = 0; i < 4; ++i)
            s.bytes[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    };
    MemoryStream cases[] = {
        damaged([](MemoryStream& s) { s.bytes[3] = '1'; }),
        damaged([](MemoryStream& s) { s.bytes.resize(s.bytes.size() - 1); }),
        damaged([](MemoryStream& s) { s.bytes.resize(6); }),
        damaged([](MemoryStream& s) { s.failReads = true; }),
        damaged([](MemoryStream& s) { s.bytes[8] ^= 0xFF; }),
        // The preset index, after magic, version and two words.
        damaged([](MemoryStream& s) { s.bytes[8 + 16] = 0x7F; }),
        // Cut inside the values, with the length saying so.
        damaged([&](MemoryStream& s) {
            // 112 bytes become 106, and the length is set to 98 to match, so comparing the two
            // cannot reveal the cut.
            s.bytes.resize(s.bytes.size() - 6);
            setLength(s, static_cast<std::uint32_t>(s.bytes.size() - 8));
        }),
        damaged([&](MemoryStream& s) {
            // One byte over 1 MiB of chunk, really present and declared as such, so the refusal
            // cannot come from a short read.
            s.bytes.resize(8 + (1 << 20) + 1);
            setLength(s, (1 << 20) + 1);
        }),
        damaged([&](MemoryStream& s) { setLength(s, 0xFFFFFFFF); }),
    };
    for (MemoryStream& stream : cases) {
        load(stream);
        // The pointer difference is the index of the case, which names the failing one in the
        // output.
        EXPECT_EQ(values(), before) << &stream - cases;
        EXPECT_EQ(effect().presetBank().currentPreset(), presetBefore);
    }
}

} // namespace
} // namespace test
