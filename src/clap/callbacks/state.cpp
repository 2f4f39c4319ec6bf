/*
 * Saves and restores an instance through the host's streams, and loads built-in presets by key.
 * Every read and write goes through transferAll, since a stream may move fewer bytes than asked. A
 * chunk is gathered completely before the bank sees it, so a stream that breaks off changes
 * nothing. After a successful load the host is told to read the parameter values again, as they
 * have changed without its doing.
 */
#include "clap/callbacks/tables.h"
#include "clap/clap_client.h"
#include "clap/preset_provider.h"
#include "core/byte_io.h"

#include <algorithm>
#include <utility>

// In a host's project an instance is the preset bank's state chunk behind its length, a
// little-endian 32-bit word. The bank's own lock keeps saves, loads and the editor apart.

namespace varno {
namespace {

using Bytes = Vec<std::uint8_t>;

/// Repeats a stream's read or write until all of `bytes` have moved.
template <class Stream, class Transfer, class Byte>
bool transferAll(const Stream& stream, Transfer transfer, std::span<Byte> bytes) {
    while (!bytes.empty()) {
        // For 10 bytes, a stream may move 4 and then 6; the span shrinks from the front until it
        // is empty.
        const std::int64_t moved = transfer(&stream, bytes.data(), bytes.size());
        // Zero has to fail as well, or a stream at its end would keep the loop running for ever.
        // More than was asked for would take the subspan below out of range.
        if (moved <= 0 || std::cmp_greater(moved, bytes.size()))
            return false;
        bytes = bytes.subspan(moved);
    }
    return true;
}

bool writeBytes(const clap_ostream_t& stream, std::span<const std::uint8_t> bytes) {
    return transferAll(stream, stream.write, bytes);
}

/// Takes memory only as the bytes arrive, since `count` may come from a damaged project.
std::optional<Bytes> readBytes(const clap_istream_t& stream, std::size_t count) {
    Bytes bytes;
    std::uint8_t page[4096];
    while (bytes.size() < count) {
        // A count of 10000 is read as 4096, 4096 and 1808 bytes. If a length claims gigabytes but
        // the stream ends early, memory has grown only by the full pages that arrived.
        const std::span piece(page, std::min(sizeof page, count - bytes.size()));
        if (!transferAll(stream, stream.read, piece))
            return std::nullopt;
        bytes.append(piece);
    }
    return bytes;
}

std::optional<std::uint32_t> readLength(const clap_istream_t& stream) {
    const std::optional<Bytes> word = readBytes(stream, sizeof(std::uint32_t));
    if (!word)
        return std::nullopt;
    std::span<const std::uint8_t> bytes = *word;
    // The bytes 2C 01 00 00 give 300, on any machine.
    return readInteger<std::endian::little>(bytes);
}

bool plugin_state_save(CLAPClient& instance, const clap_ostream_t* stream) {
    Bytes chunk;
    // The chunk is built before anything is written, because its length must go out first.
    instance.client().presetBank().writeStateChunk(chunk);
    // Refuses before the first write, so a chunk too long for the 32-bit length leaves no partial
    // state in the stream.
    if (!std::in_range<std::uint32_t>(chunk.size()))
        return false;

    Bytes length;
    writeInteger<std::endian::little>(length, static_cast<std::uint32_t>(chunk.size()));
    return writeBytes(*stream, length) && writeBytes(*stream, chunk);
}

bool plugin_state_load(CLAPClient& instance, const clap_istream_t* stream) {
    const std::optional<std::uint32_t> length = readLength(*stream);
    if (!length)
        return false;
    // An empty state counts as success and leaves the bank and the host's values alone.
    if (*length == 0)
        return true;

    const std::optional<Bytes> chunk = readBytes(*stream, *length);
    // A chunk cut short never reaches readStateChunk, thanks to the order of the two tests.
    if (!chunk || !instance.client().presetBank().readStateChunk(*chunk))
        return false;
    instance.host().notifyRequestParamRescan(CLAP_PARAM_RESCAN_VALUES);
    return true;
}

bool plugin_preset_load_from_location(CLAPClient& instance, std::uint32_t locationKind,
                                      const char* location, const char* loadKey) {
    const bool isOurs = locationKind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
    // The key is parsed only for our own kind of location; for another kind it could mean
    // something else.
    const std::optional<int> index = isOurs ? presetIndexOf(loadKey) : std::nullopt;
    const CLAPHost& host = instance.host();

    // Bad kind, bad key and failed load end in the same notice. The location itself plays no part
    // in the choice and is only handed back to the host.
    if (!index || !instance.client().presetBank().loadPreset(*index)) {
        host.notifyPresetError(locationKind, location, loadKey, 0, "Couldn't load preset");
        return false;
    }
    host.notifyPresetLoaded(locationKind, location, loadKey);
    host.notifyRequestParamRescan(CLAP_PARAM_RESCAN_VALUES);
    return true;
}

} // namespace

constinit const clap_plugin_state_t stateExtension = {
    .save = callback<plugin_state_save>,
    .load = callback<plugin_state_load>,
};

constinit const clap_plugin_preset_load_t presetLoadExtension = {
    .from_location = callback<plugin_preset_load_from_location>,
};

} // namespace varno
