#include "client/preset.h"

#include "client/client.h"
#include "core/byte_io.h"

#include <algorithm>
#include <bit>
#include <optional>

// The state chunk is a row of 32-bit words, little-endian except for the first:
//
//     magic, chunk version, reserved, plug-in version, current preset, count, `count` floats
//
// Saved projects hold these bytes. The reader accepts more or fewer values than there are
// parameters, and ignores whatever follows them.

namespace varno {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t chunkMagic = 0x0B20BA92;
constexpr std::int32_t chunkVersion = 0;

std::optional<std::int32_t> readInt32(Bytes& bytes) noexcept {
    return readInteger<std::endian::little>(bytes);
}

/// Steps over the first four words. False unless they start a chunk of our version or an older one.
bool checkChunkHeader(Bytes& bytes) noexcept {
    const auto magic = readInteger<std::endian::big>(bytes);
    const auto version = readInt32(bytes);
    const auto reserved = readInt32(bytes);
    const auto pluginVersion = readInt32(bytes);
    return magic == chunkMagic && version && *version <= chunkVersion && reserved && pluginVersion;
}

/// Applies the counted list of values, unless any of it is missing.
bool loadChunkV1(Bytes bytes, const Client& client) {
    const auto count = readInt32(bytes);
    if (!count || *count < 0 || bytes.size() / sizeof(float) < static_cast<std::size_t>(*count))
        return false;

    for (int i = 0; i < std::min(*count, client.numParams()); ++i)
        client.param(i).setFromHost(std::bit_cast<float>(*readInt32(bytes)));
    return true;
}

} // namespace

void Preset::applyToClient(const Client& client) const {
    for (int i = 0; i < client.numParams(); ++i) {
        Parameter& param = client.param(i);
        param.setFromHost(i < std::ssize(values) ? values[i] : param.getNormalizedDefault());
    }
}

void Preset::storeFromClient(const Client& client) {
    values.resize(client.numParams());
    for (int i = 0; i < client.numParams(); ++i)
        values[i] = static_cast<float>(client.param(i).getNormalized());
}

PresetBank::PresetBank(const Client& owner, Vec<Preset> factoryPresets)
    : client(owner), presets(std::move(factoryPresets)) {}

bool PresetBank::loadPreset(int index) {
    if (!contains(index))
        return false;
    const ScopedLock lock(mutex);
    presets[current].storeFromClient(client);
    presets[index].applyToClient(client);
    current = index;
    return true;
}

bool PresetBank::applyPreset(int index) const {
    if (!contains(index))
        return false;
    const ScopedLock lock(mutex);
    presets[index].applyToClient(client);
    return true;
}

void PresetBank::writeStateChunk(Vec<std::uint8_t>& bytes) const {
    const auto write = writeInteger<std::endian::little>;
    const PluginVersion version = client.pluginInfo().publicVersion;

    const ScopedLock lock(mutex);
    writeInteger<std::endian::big>(bytes, chunkMagic);
    write(bytes, chunkVersion);
    write(bytes, 0);
    write(bytes, version.major << 16 | version.minor << 8 | version.patch);
    write(bytes, currentPreset());
    write(bytes, client.numParams());
    for (int i = 0; i < client.numParams(); ++i) {
        const auto value = static_cast<float>(client.param(i).getNormalized());
        write(bytes, std::bit_cast<std::uint32_t>(value));
    }
}

bool PresetBank::readStateChunk(Bytes bytes) {
    if (!checkChunkHeader(bytes))
        return false;
    const auto preset = readInt32(bytes);
    if (!preset || !contains(*preset))
        return false;

    const ScopedLock lock(mutex);
    if (!loadChunkV1(bytes, client))
        return false;
    current = *preset;
    return true;
}

} // namespace varno
