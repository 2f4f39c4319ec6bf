#pragma once

#include <cstddef>
#include <cstdint>

// The records that FL Studio and the plug-in exchange, 64-bit Windows. The host is built with
// another compiler, so every layout here is spelled out: tables are structs of function pointers,
// whose first argument is the object (the platform's member-call convention), and offsets are
// checked below. Integers that the host sees as pointer-sized are `intptr_t`; a float crosses as
// the bit pattern of an int32.

struct IStream;

namespace varno {

struct TFruityPlugHost;

/// The host's own table. Only three of its slots are called.
struct FruityPlugHostTable {
    std::intptr_t (*sendToHost)(TFruityPlugHost* host, std::intptr_t tag, int id,
                                std::intptr_t index, std::intptr_t value);
    void (*reportParamValue)(TFruityPlugHost* host, std::intptr_t tag, int index, int value);
    void* unused2to8[7];
    void (*sendMIDIToHost)(TFruityPlugHost* host, std::intptr_t tag, int message);
};

/// The host object that `CreatePlugInstance` is given. Borrowed for the instance's whole life.
struct TFruityPlugHost {
    const FruityPlugHostTable* table;
    std::uint32_t versionNumber;
};

/// What the host learns about the plug-in. Packed on 4 bytes: its pointers are not 8-aligned.
#pragma pack(push, 4)
struct FLPInfoRecord {
    std::int32_t abiVersion;
    const char* fullName;
    const char* briefName;
    std::int32_t flags;
    std::int32_t paramCount;
    std::int32_t unused[33];
};
#pragma pack(pop)

/// Bits of `FLPInfoRecord.flags`.
struct FLPInfoFlags {
    static constexpr std::int32_t instrument = 0x1;
    static constexpr std::int32_t receivesMIDI = 0x10;
    static constexpr std::int32_t noEditor = 0x400;
    static constexpr std::int32_t sendsMIDI = 0x4000;
    static constexpr std::int32_t always = 0x200000;
    static constexpr std::int32_t infiniteTail = 0x800000;
};

struct TFruityPlug;

/// The plug-in's table: the host's 20 operations in the host's order, then the object's own
/// destructor, which the host never calls.
struct FruityPlugTable {
    void (*destroyPlugin)(TFruityPlug* self);
    std::intptr_t (*handleCommand)(TFruityPlug* self, std::intptr_t id, std::intptr_t index,
                                   std::intptr_t value);
    void (*onIdle)(TFruityPlug* self);
    void (*transferState)(TFruityPlug* self, IStream* stream, int save);
    void (*fillNameText)(TFruityPlug* self, int section, int index, std::intptr_t value,
                         char* buffer);
    int (*onHostEvent)(TFruityPlug* self, int id, int value);
    int (*exchangeParamValue)(TFruityPlug* self, int index, int value, int flags);
    void (*renderEffect)(TFruityPlug* self, const float* source, float* destination, int frames);
    void (*renderGenerator)(TFruityPlug* self, float* destination, int* frames);
    std::intptr_t (*startVoice)(TFruityPlug* self, const void* voiceRecord, std::intptr_t hostTag);
    void (*stopVoice)(TFruityPlug* self, std::intptr_t handle);
    void (*freeVoice)(TFruityPlug* self, std::intptr_t handle);
    std::intptr_t (*processVoiceEvent)(TFruityPlug* self, std::intptr_t handle, std::intptr_t event,
                                       ...);
    std::intptr_t (*voiceOutput)(TFruityPlug* self);
    void (*onTick)(TFruityPlug* self);
    void (*onMIDIClock)(TFruityPlug* self);
    void (*receiveMIDI)(TFruityPlug* self, int* packedMessage);
    void (*receiveMessage)(TFruityPlug* self);
    std::intptr_t (*outputVoiceEvent)(TFruityPlug* self);
    void (*outputVoiceFree)(TFruityPlug* self);
    void (*destroy)(TFruityPlug* self);
};

/// The first bytes of the plug-in object, as the host reads them.
struct TFruityPlug {
    const FruityPlugTable* table;
    std::intptr_t tag;
    FLPInfoRecord* infoRecord;
    std::intptr_t editorWindow; ///< the open editor's window handle, or 0
    std::int32_t monoFlag;
    std::int32_t reserved[32];
};

/// The id argument of `handleCommand`.
enum class FLPCommand : std::intptr_t {
    showEditor = 0,
    announceCapabilities = 1,
    setBlockSize = 3,
    setSampleRate = 4,
    getEditorSizeLimits = 5,
    selectPreset = 9,
    setEnabled = 11,
    setPlaying = 12,
    resyncPosition = 13,
    setSamplesPerTick = 20,
    getParamKind = 26,
    paramsByteSize = 49,
    command50 = 50,
};

/// The id argument of `sendToHost`.
enum class FLPHostMessage : int {
    editorResized = 2,
    announceMIDIOut = 4,
    announceMIDIIn = 5,
    setPresetCount = 9,
    startupNotice = 13,
    setLatency = 30,
    getHostTime = 36,
};

/// The index that goes with `FLPHostMessage.getHostTime`: 0x80000004 as an int32, sign-extended.
constexpr std::intptr_t hostTimeQuery = static_cast<std::int32_t>(0x80000004u);

/// Bits of `exchangeParamValue`'s flags.
struct FLPParamFlags {
    static constexpr int setValue = 0x01;
    static constexpr int getValue = 0x02; ///< only without `setValue`
    static constexpr int scaledValue = 0x20;
};

/// Sections of `fillNameText`.
struct FLPNameSection {
    static constexpr int paramName = 0;
    static constexpr int paramValueText = 1;
    static constexpr int presetName = 6;
};

/// The host's note record, read only: velocity 0..1 and pitch in cents.
struct FLPVoiceRecord {
    std::int32_t unused;
    float velocity;
    float pitch;
};

/// Bytes that `fillNameText` may write, its NUL included.
constexpr std::size_t nameBufferSize = 256;

static_assert(sizeof(void*) == 8, "the layouts below are those of 64-bit Windows");

static_assert(offsetof(FruityPlugHostTable, sendToHost) == 0);
static_assert(offsetof(FruityPlugHostTable, reportParamValue) == 8);
static_assert(offsetof(FruityPlugHostTable, sendMIDIToHost) == 9 * 8);
static_assert(offsetof(TFruityPlugHost, versionNumber) == 8);

static_assert(sizeof(FLPInfoRecord) == 160);
static_assert(offsetof(FLPInfoRecord, fullName) == 4);
static_assert(offsetof(FLPInfoRecord, briefName) == 12);
static_assert(offsetof(FLPInfoRecord, flags) == 20);
static_assert(offsetof(FLPInfoRecord, paramCount) == 24);

static_assert(offsetof(FruityPlugTable, destroyPlugin) == 0 * 8);
static_assert(offsetof(FruityPlugTable, handleCommand) == 1 * 8);
static_assert(offsetof(FruityPlugTable, transferState) == 3 * 8);
static_assert(offsetof(FruityPlugTable, fillNameText) == 4 * 8);
static_assert(offsetof(FruityPlugTable, onHostEvent) == 5 * 8);
static_assert(offsetof(FruityPlugTable, exchangeParamValue) == 6 * 8);
static_assert(offsetof(FruityPlugTable, renderEffect) == 7 * 8);
static_assert(offsetof(FruityPlugTable, renderGenerator) == 8 * 8);
static_assert(offsetof(FruityPlugTable, startVoice) == 9 * 8);
static_assert(offsetof(FruityPlugTable, stopVoice) == 10 * 8);
static_assert(offsetof(FruityPlugTable, freeVoice) == 11 * 8);
static_assert(offsetof(FruityPlugTable, processVoiceEvent) == 12 * 8);
static_assert(offsetof(FruityPlugTable, voiceOutput) == 13 * 8);
static_assert(offsetof(FruityPlugTable, receiveMIDI) == 16 * 8);
static_assert(offsetof(FruityPlugTable, outputVoiceFree) == 19 * 8);
static_assert(offsetof(FruityPlugTable, destroy) == 20 * 8);
static_assert(sizeof(FruityPlugTable) == 21 * 8);

static_assert(offsetof(TFruityPlug, tag) == 8);
static_assert(offsetof(TFruityPlug, infoRecord) == 16);
static_assert(offsetof(TFruityPlug, editorWindow) == 24);
static_assert(offsetof(TFruityPlug, monoFlag) == 32);
static_assert(offsetof(TFruityPlug, reserved) == 36);
static_assert(sizeof(TFruityPlug) == 168);

static_assert(offsetof(FLPVoiceRecord, velocity) == 4);
static_assert(offsetof(FLPVoiceRecord, pitch) == 8);

} // namespace varno
