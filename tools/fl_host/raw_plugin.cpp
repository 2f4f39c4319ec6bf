/*
 * Loads a plug-in DLL, makes one instance through its exported function and drives it by table
 * position. Outgoing calls go through slot(), which takes a function pointer from the table that
 * the object's first field points to. Calls from the plug-in arrive in hostTable's functions,
 * where the recording ones find their RawPlugin through the host object's owner and append to
 * messages, reports or midiOut. State passes through RawStream, a small COM stream over a byte
 * vector. Calls into the plug-in need created() to be true.
 */
#include "raw_plugin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace flhost {
namespace {

// Table slots of the plug-in object.
enum Slot {
    destroyPlugin = 0,
    handleCommand = 1,
    onIdle = 2,
    transferState = 3,
    fillNameText = 4,
    onHostEvent = 5,
    exchangeParamValue = 6,
    renderEffectSlot = 7,
    renderGeneratorSlot = 8,
    startVoiceSlot = 9,
    stopVoiceSlot = 10,
    freeVoiceSlot = 11,
    voiceProcessEvent = 12,
    voiceOutput = 13,
    onTick = 14,
    onMIDIClock = 15,
    receiveMIDISlot = 16,
    receiveMessage = 17,
    outputVoiceEvent = 18,
    outputVoiceFree = 19,
};

constexpr int hostTimeMessage = 36;

/// A COM stream as the host passes one: a table whose slots 3 and 4 read and write.
struct RawStream {
    // First, because a COM caller expects the table pointer at the object's first byte.
    void* const* table;
    std::vector<std::uint8_t>* bytes;
    std::size_t readPosition;

    static long read(RawStream* self, void* to, unsigned long count, unsigned long* done) {
        // A request past the end is cut short and still returns 0, so done tells how much came:
        // with 10 bytes left, a request for 16 copies 10. The position thus never passes the size,
        // and the subtraction cannot wrap.
        const std::size_t n =
            std::min<std::size_t>(count, self->bytes->size() - self->readPosition);
        std::memcpy(to, self->bytes->data() + self->readPosition, n);
        self->readPosition += n;
        if (done)
            *done = static_cast<unsigned long>(n);
        return 0;
    }
    static long write(RawStream* self, const void* from, unsigned long count, unsigned long* done) {
        const auto* first = static_cast<const std::uint8_t*>(from);
        self->bytes->insert(self->bytes->end(), first, first + count);
        if (done)
            *done = count;
        return 0;
    }
    static long notImplemented() { return static_cast<long>(0x80004001); }
};

// In the order of IStream: three IUnknown methods, then Read, Write and nine more. AddRef and
// Release count nothing, as the stream is a local of saveState or loadState and ends with that
// call.
void* const streamTable[14] = {
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::read),
    reinterpret_cast<void*>(RawStream::write),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
    reinterpret_cast<void*>(RawStream::notImplemented),
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "fl_host: %s\n", why.c_str());
    std::exit(2);
}

} // namespace

RawPlugin::RawPlugin(const std::string& dllPath, std::uint32_t hostVersion) {
    // Each entry gets a callable function first; the three below then replace theirs.
    for (void*& entry : hostTable)
        entry = reinterpret_cast<void*>(ignored);
    hostTable[0] = reinterpret_cast<void*>(sendToHost);
    hostTable[1] = reinterpret_cast<void*>(reportParamValue);
    hostTable[9] = reinterpret_cast<void*>(sendMIDIToHost);
    // Must be complete before the instance is made, since the plug-in may call the host from
    // inside create.
    hostObject = {.table = hostTable, .version = hostVersion, .owner = this};

    library = LoadLibraryA(dllPath.c_str());
    if (!library)
        fail("cannot load " + dllPath);
    using Create = void* (*)(void* host, std::intptr_t tag);
    auto create = reinterpret_cast<Create>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreatePlugInstance")));
    if (!create)
        fail(dllPath + " has no CreatePlugInstance");
    // Without a host the export has to return null; any other answer ends the program.
    if (create(nullptr, 1) != nullptr)
        fail("CreatePlugInstance made an instance without a host");
    // A null result is kept and not fatal: created() reports it, and the destructor then skips
    // destroyPlugin.
    plug = create(&hostObject, 0x5EED);
}

RawPlugin::~RawPlugin() {
    // The plug-in's code lives in the library, so the object goes before the library is unloaded.
    if (plug)
        slot<void (*)(void*)>(destroyPlugin)(plug);
    FreeLibrary(library);
}

std::intptr_t RawPlugin::sendToHost(void* host, std::intptr_t, int id, std::intptr_t index,
                                    std::intptr_t value) {
    RawPlugin& self = *static_cast<HostObject*>(host)->owner;
    self.messages.push_back({id, index, value});
    // For this id the value is an address with room for two doubles.
    if (id == hostTimeMessage)
        std::memcpy(reinterpret_cast<void*>(value), self.hostTime, sizeof self.hostTime);
    return 0;
}

void RawPlugin::reportParamValue(void* host, std::intptr_t, int index, int value) {
    static_cast<HostObject*>(host)->owner->reports.push_back({index, value});
}

void RawPlugin::sendMIDIToHost(void* host, std::intptr_t, int message) {
    static_cast<HostObject*>(host)->owner->midiOut.push_back(message);
}

void RawPlugin::ignored(void*) {}

std::intptr_t RawPlugin::command(std::intptr_t id, std::intptr_t index, std::intptr_t value) {
    using F = std::intptr_t (*)(void*, std::intptr_t, std::intptr_t, std::intptr_t);
    return slot<F>(handleCommand)(plug, id, index, value);
}

std::string RawPlugin::name(int section, int index) {
    char buffer[256];
    // Zeroed, so that a name the plug-in does not fill in comes back empty; strnlen below stops at
    // 256 if no terminator was written.
    std::memset(buffer, 0, sizeof buffer);
    slot<void (*)(void*, int, int, std::intptr_t, char*)>(fillNameText)(plug, section, index, 0,
                                                                        buffer);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

int RawPlugin::exchangeParam(int index, int value, int flags) {
    return slot<int (*)(void*, int, int, int)>(exchangeParamValue)(plug, index, value, flags);
}

void RawPlugin::renderEffect(const float* source, float* destination, int frames) {
    slot<void (*)(void*, const float*, float*, int)>(renderEffectSlot)(plug, source, destination,
                                                                       frames);
}

void RawPlugin::renderGenerator(float* destination, int frames) {
    // The count goes by address; whatever the plug-in writes there changes this copy and is lost
    // to the caller.
    slot<void (*)(void*, float*, int*)>(renderGeneratorSlot)(plug, destination, &frames);
}

int RawPlugin::hostEvent(int id, int value) {
    return slot<int (*)(void*, int, int)>(onHostEvent)(plug, id, value);
}

std::intptr_t RawPlugin::startVoice(float velocity, float pitch) {
    // The host's voice record: velocity at byte 4, pitch in cents at byte 8.
    unsigned char record[64] = {};
    // The plug-in gets a pointer to this local array, good until startVoice returns. Its answer is
    // the handle for stopVoice and freeVoice.
    std::memcpy(record + 4, &velocity, 4);
    std::memcpy(record + 8, &pitch, 4);
    return slot<std::intptr_t (*)(void*, void*, std::intptr_t)>(startVoiceSlot)(plug, record, 9);
}

void RawPlugin::stopVoice(std::intptr_t handle) {
    slot<void (*)(void*, std::intptr_t)>(stopVoiceSlot)(plug, handle);
}

void RawPlugin::freeVoice(std::intptr_t handle) {
    slot<void (*)(void*, std::intptr_t)>(freeVoiceSlot)(plug, handle);
}

void RawPlugin::receiveMIDI(int packed) {
    slot<void (*)(void*, int*)>(receiveMIDISlot)(plug, &packed);
}

std::vector<std::uint8_t> RawPlugin::saveState() {
    std::vector<std::uint8_t> bytes;
    RawStream stream{streamTable, &bytes, 0};
    // The last argument sets the direction: 1 has the plug-in write its state, 0 in loadState has
    // it read.
    slot<void (*)(void*, void*, int)>(transferState)(plug, &stream, 1);
    return bytes;
}

void RawPlugin::loadState(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> copy = bytes;
    RawStream stream{streamTable, &copy, 0};
    slot<void (*)(void*, void*, int)>(transferState)(plug, &stream, 0);
}

bool RawPlugin::emptySlotsAnswerZero() {
    // These answers are not looked at: coming back from the call is the test. Below, the first
    // nonzero answer ends the chain and the later slots are not called.
    for (const int nothing : {onIdle, onTick, onMIDIClock, receiveMessage, outputVoiceFree})
        slot<void (*)(void*)>(nothing)(plug);
    using Answer = std::intptr_t (*)(void*);
    using VoiceEvent = std::intptr_t (*)(void*, std::intptr_t, std::intptr_t, std::intptr_t);
    return slot<Answer>(voiceOutput)(plug) == 0 && slot<Answer>(outputVoiceEvent)(plug) == 0 &&
           slot<VoiceEvent>(voiceProcessEvent)(plug, 0, 3, 0) == 0;
}

} // namespace flhost
