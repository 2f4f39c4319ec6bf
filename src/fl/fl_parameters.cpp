#include "fl/fl_client.h"
#include "fl/param_values.h"

#include "core/byte_io.h"

#include <cstdio>
#include <cstring>

#include <objidl.h>

// The host keeps an instance's state as a record of its own around the preset bank's state chunk:
// the bytes "VFL0", the chunk's length as a little-endian uint32, then the chunk.

namespace varno {
namespace {

constexpr std::uint8_t stateMagic[4] = {'V', 'F', 'L', '0'};
constexpr std::size_t stateHeaderBytes = 8;

/// True when exactly `bytes.size()` bytes arrived.
bool readExactly(IStream& stream, std::span<std::uint8_t> bytes) {
    ULONG done = 0;
    const HRESULT result = stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
    return result >= 0 && done == bytes.size();
}

} // namespace

int FLPCLient::exchangeParamValue(int index, int value, int flags) const {
    if (index < 0 || index >= effect->numParams())
        return value;
    return varno::exchangeParamValue(effect->param(index), value, flags, host.versionNumber);
}

void FLPCLient::fillNameText(int section, int index, char* buffer) const {
    if (section == FLPNameSection::paramName || section == FLPNameSection::paramValueText) {
        if (index < 0 || index >= effect->numParams())
            return;
        const Parameter& parameter = effect->param(index);
        if (section == FLPNameSection::paramName) {
            const std::string_view name = parameter.name();
            std::snprintf(buffer, nameBufferSize, "%.*s", static_cast<int>(name.size()),
                          name.data());
            return;
        }
        parameter.toDisplayN(std::span(buffer, nameBufferSize));
        const std::size_t length = std::strlen(buffer);
        const std::string_view label = parameter.label();
        // A unit that does not fit is left out rather than cut.
        if (!label.empty() && length + label.size() < nameBufferSize - 2)
            std::snprintf(buffer + length, nameBufferSize - length, "%.*s",
                          static_cast<int>(label.size()), label.data());
    } else if (section == FLPNameSection::presetName) {
        const PresetBank& bank = effect->presetBank();
        if (!bank.contains(index))
            return;
        const std::string_view name = bank.presetName(index).view();
        std::snprintf(buffer, nameBufferSize, "%.*s", static_cast<int>(name.size()), name.data());
    }
}

void FLPCLient::transferState(IStream* stream, bool save) {
    if (!stream)
        return;
    if (save) {
        stateBuffer.clear();
        stateBuffer.append(std::span(stateMagic));
        writeInteger<std::endian::little>(stateBuffer, std::uint32_t{0});
        effect->presetBank().writeStateChunk(stateBuffer);
        const auto length = static_cast<std::uint32_t>(stateBuffer.size() - stateHeaderBytes);
        for (int i = 0; i < 4; ++i)
            stateBuffer[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        // The host has no way to hear of a failed write.
        ULONG written = 0;
        stream->Write(stateBuffer.data(), static_cast<ULONG>(stateBuffer.size()), &written);
        return;
    }

    std::uint8_t header[stateHeaderBytes];
    if (!readExactly(*stream, header) || std::memcmp(header, stateMagic, 4) != 0)
        return;
    std::span<const std::uint8_t> lengthBytes(header + 4, 4);
    const std::uint32_t length = readInteger<std::endian::little>(lengthBytes).value_or(0);
    // The length comes from a project file that may be damaged: memory is not taken on its word.
    if (length > maxStateBytes)
        return;
    stateBuffer.resize(length);
    if (!readExactly(*stream, stateBuffer))
        return;
    // Unreadable state leaves the instance as it was.
    effect->presetBank().readStateChunk(stateBuffer);
}

} // namespace varno
