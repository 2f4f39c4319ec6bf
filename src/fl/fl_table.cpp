/*
 * Adapts the host's table of plain functions to member calls: a working entry casts the object it
 * receives back to the instance, stops certain null pointers and forwards the rest. Several other
 * entries just do nothing or answer zero. No lock is taken here, so the threading rules are those
 * of the member that is reached.
 */
#include "core/debug_output.h"
#include "core/fp_control.h"
#include "fl/fl_client.h"

// The host's way into an instance. Entries that run our arithmetic set the floating-point state
// that it is written for; the others leave the host's as they find it.

namespace varno {
namespace {

// The cast is unchecked: self must point to an FLPCLient, since using the result for null or
// another kind of TFruityPlug is undefined.
FLPCLient& instance(TFruityPlug* self) noexcept {
    return *static_cast<FLPCLient*>(self);
}

void destroyPlugin(TFruityPlug* self) {
    FLPCLient::destroy(&instance(self));
}

std::intptr_t handleCommand(TFruityPlug* self, std::intptr_t id, std::intptr_t index,
                            std::intptr_t value) {
    const ScopedFPControl floatingPoint;
    return instance(self).handleCommand(id, index, value);
}

void doNothing(TFruityPlug*) {}

std::intptr_t answerZero(TFruityPlug*) {
    return 0;
}

void transferState(TFruityPlug* self, IStream* stream, int save) {
    const ScopedFPControl floatingPoint;
    instance(self).transferState(stream, save != 0);
}

void fillNameText(TFruityPlug* self, int section, int index, std::intptr_t, char* buffer) {
    const ScopedFPControl floatingPoint;
    if (buffer)
        instance(self).fillNameText(section, index, buffer);
}

int onHostEvent(TFruityPlug* self, int id, int value) {
    // A tempo's bits are only reinterpreted as a float and stored, with no arithmetic, so the
    // floating-point state is left alone. Other ids are ignored.
    instance(self).onHostEvent(id, value);
    return 0;
}

int exchangeParamValue(TFruityPlug* self, int index, int value, int flags) {
    const ScopedFPControl floatingPoint;
    return instance(self).exchangeParamValue(index, value, flags);
}

void renderEffect(TFruityPlug* self, const float* source, float* destination, int frames) {
    const ScopedFPControl floatingPoint;
    instance(self).renderEffect(source, destination, frames);
}

// The slot's type makes the count mutable, though it is only read.
// NOLINTNEXTLINE(readability-non-const-parameter)
void renderGenerator(TFruityPlug* self, float* destination, int* frames) {
    const ScopedFPControl floatingPoint;
    if (frames)
        instance(self).renderGenerator(destination, *frames);
}

std::intptr_t startVoice(TFruityPlug* self, const void* voiceRecord, std::intptr_t) {
    // 0 is also the answer when no voice could start. Real handles are the slot number plus one,
    // so slot 0 is handle 1.
    if (!voiceRecord)
        return 0;
    return instance(self).startVoice(*static_cast<const FLPVoiceRecord*>(voiceRecord));
}

// Serves both the stop and the free entry of the table. A second call for the same voice finds its
// slot inactive and returns, so the slot enters the free list once, provided it was not given out
// again in between.
void stopVoice(TFruityPlug* self, std::intptr_t handle) {
    instance(self).stopVoice(handle);
}

std::intptr_t processVoiceEvent(TFruityPlug*, std::intptr_t handle, std::intptr_t event, ...) {
    if (handle != 0)
        debugOutput("TODO Voice_ProcessEvent %d\n", static_cast<int>(event));
    return 0;
}

// NOLINTNEXTLINE(readability-non-const-parameter): the slot's type, as above
void receiveMIDI(TFruityPlug* self, int* packedMessage) {
    if (packedMessage)
        instance(self).receiveMIDI(*packedMessage);
}

} // namespace

// constinit has the compiler reject the table unless it is built at compile time, so it is ready
// before any dynamic initialization runs. Either destroy entry ends the instance.
constinit const FruityPlugTable fruityPlugTable = {
    .destroyPlugin = destroyPlugin,
    .handleCommand = handleCommand,
    .onIdle = doNothing,
    .transferState = transferState,
    .fillNameText = fillNameText,
    .onHostEvent = onHostEvent,
    .exchangeParamValue = exchangeParamValue,
    .renderEffect = renderEffect,
    .renderGenerator = renderGenerator,
    .startVoice = startVoice,
    .stopVoice = stopVoice,
    .freeVoice = stopVoice,
    .processVoiceEvent = processVoiceEvent,
    .voiceOutput = answerZero,
    .onTick = doNothing,
    .onMIDIClock = doNothing,
    .receiveMIDI = receiveMIDI,
    .receiveMessage = doNothing,
    .outputVoiceEvent = answerZero,
    .outputVoiceFree = doNothing,
    .destroy = destroyPlugin,
};

} // namespace varno
