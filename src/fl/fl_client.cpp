/*
 * Wraps a Client in the object that FL Studio calls through a table of function pointers. create
 * builds the instance, announces it and refuses it without a stereo layout; destroy undoes all of
 * that. In between, handleCommand either stores what the host reports, answers a query, or passes
 * the request to the effect. The editor methods take graphicsMutex around their use of the
 * graphics object, and editorWindow tells the host whether a window is open.
 */
#include "fl/fl_client.h"

#include "client/discrete_parameter.h"
#include "core/fatal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace varno {
namespace {

std::int32_t infoFlags(const Client& client) {
    const PluginInfo& info = client.pluginInfo();
    std::int32_t flags = FLPInfoFlags::always;
    if (info.isSynth)
        flags |= FLPInfoFlags::instrument;
    if (info.receivesMIDI)
        flags |= FLPInfoFlags::receivesMIDI;
    if (!info.hasGUI)
        flags |= FLPInfoFlags::noEditor;
    if (info.sendsMIDI)
        flags |= FLPInfoFlags::sendsMIDI;
    // Only a tail of infinity passes this test; a finite one, however long, sets no flag.
    if (client.tailSizeInSeconds() >= std::numeric_limits<float>::infinity())
        flags |= FLPInfoFlags::infiniteTail;
    return flags;
}

template <std::size_t size>
void copyName(char (&buffer)[size], std::string_view name) {
    // A string_view need not end in NUL, so the precision limits what is read. A name that is too
    // long is cut to size - 1 characters.
    std::snprintf(buffer, size, "%.*s", static_cast<int>(name.size()), name.data());
    buffer[size - 1] = '\0';
}

} // namespace

// Members are initialised in the order of their declaration, not of this list. hostCommand
// dereferences effect, so effect has to be declared before it.
FLPCLient::FLPCLient(TFruityPlugHost& flHost, std::intptr_t hostTag, Owned<Client> client)
    : TFruityPlug{.table = &fruityPlugTable,
                  .tag = hostTag,
                  .infoRecord = nullptr,
                  .editorWindow = 0,
                  .monoFlag = 0,
                  .reserved = {}},
      effect(std::move(client)), host(flHost), hostCommand(flHost, hostTag, *effect) {
    // The record and the two names it points to live inside this object, so the host's pointers
    // hold only while the object exists and stays at its address.
    infoRecord = &info;
    copyName(fullNameBuffer, effect->pluginInfo().pluginName);
    copyName(briefNameBuffer, effect->pluginInfo().pluginName);
    info.abiVersion = 1;
    info.fullName = fullNameBuffer;
    info.briefName = briefNameBuffer;
    info.flags = infoFlags(*effect);
    info.paramCount = effect->numParams();

    effect->setHostCommand(hostCommand);
    // Only an instrument plays voices, and at first all of them are free: the list holds 0 to
    // maxVoices - 1.
    if (isInstrument()) {
        for (int i = 0; i < maxVoices; ++i)
            freeVoices[i] = i;
        freeVoiceCount = maxVoices;
    }
    graphicsMutex.lazyThreadSafeInitialization();
    midiInMutex.lazyThreadSafeInitialization();
}

FLPCLient::~FLPCLient() {
    // The effect and its editor go first, while everything that they might call still exists.
    effect.reset();
}

// Takes over the effect, so a refused instance takes it along when it is destroyed. The memory
// comes from malloc and has to go back through destroy, which pairs the destructor with free.
FLPCLient* FLPCLient::create(TFruityPlugHost& host, std::intptr_t tag, Owned<Client> effect) {
    void* block = std::malloc(sizeof(FLPCLient));
    if (!block)
        outOfMemory();
    auto* instance = new (block) FLPCLient(host, tag, std::move(effect));
    if (instance->effect->pluginInfo().receivesMIDI)
        instance->hostCommand.announceMIDIIn();
    instance->hostCommand.startupNotice();
    // By now the notices above have gone out, even for an instance that is refused here.
    if (!instance->hasStereoLayout()) {
        destroy(instance);
        return nullptr;
    }
    return instance;
}

void FLPCLient::destroy(FLPCLient* instance) noexcept {
    // Has to precede the destructor, since it uses the effect and locks the mutex.
    instance->closeEditor();
    instance->~FLPCLient();
    std::free(instance);
}

// The layout must match exactly: no inputs and two outputs for an instrument, two and two for an
// effect.
bool FLPCLient::hasStereoLayout() const noexcept {
    const LegalIO wanted{.numInputChannels = isInstrument() ? 0 : 2, .numOutputChannels = 2};
    const std::span<const LegalIO> layouts = effect->legalIOs();
    return std::find(layouts.begin(), layouts.end(), wanted) != layouts.end();
}

// What index and value mean depends on the id: a number, a window handle, a pointer or the bits of
// a float. FLPCommand has a fixed underlying type, so any id can be cast to it, and an unknown one
// falls through to 0.
std::intptr_t FLPCLient::handleCommand(std::intptr_t id, std::intptr_t index, std::intptr_t value) {
    switch (static_cast<FLPCommand>(id)) {
    case FLPCommand::showEditor:
        if (value != 0)
            showEditor(value);
        else
            closeEditor();
        return 0;
    case FLPCommand::announceCapabilities:
        hostCommand.setPresetCount(effect->presetBank().numPresets());
        if (effect->pluginInfo().sendsMIDI)
            hostCommand.announceMIDIOut();
        return 0;
    case FLPCommand::setBlockSize:
        // A value out of range is ignored and the previous size stays in force; the sample rate
        // below is treated likewise.
        if (value >= 0 && value <= std::numeric_limits<int>::max())
            hostBlockSize = value;
        return 0;
    case FLPCommand::setSampleRate:
        if (isUsableSampleRate(static_cast<double>(value)))
            hostSampleRate = value;
        return 0;
    case FLPCommand::getEditorSizeLimits:
        getEditorSizeLimits(reinterpret_cast<std::int32_t*>(index),
                            reinterpret_cast<std::int32_t*>(value));
        return 0;
    case FLPCommand::selectPreset:
        selectPreset(index);
        return 0;
    case FLPCommand::setEnabled:
        disabled = value == 0;
        return 0;
    case FLPCommand::setPlaying:
        hostPlaying = value != 0;
        return 0;
    case FLPCommand::resyncPosition:
        resyncPosition();
        return 0;
    case FLPCommand::setSamplesPerTick:
        // The low 32 bits are the float itself, not an integer to convert: 0x43DC8000 means 441.0.
        samplesPerTick = std::bit_cast<float>(static_cast<std::uint32_t>(value));
        return 0;
    case FLPCommand::getParamKind:
        return paramKind(index);
    case FLPCommand::paramsByteSize:
        // Eight bytes for each parameter, so 20 parameters give 160.
        return std::intptr_t{effect->numParams()} * 8;
    case FLPCommand::command50:
        return 1;
    }
    return 0;
}

void FLPCLient::showEditor(std::intptr_t parentWindow) {
    if (!effect->pluginInfo().hasGUI)
        return;
    const ScopedLock lock(graphicsMutex);
    IGraphics* graphics = effect->obtainGraphics();
    if (!graphics)
        return;
    // One window at a time: a second parent takes the editor over from the first.
    if (editorWindow != 0) {
        graphics->closeUI();
        editorWindow = 0;
    }
    // The host reads the result from editorWindow; if openUI returns null, that is 0 and counts as
    // closed.
    void* window = graphics->openUI(reinterpret_cast<void*>(parentWindow), nullptr, *effect,
                                    GraphicsBackend::autodetect);
    editorWindow = reinterpret_cast<std::intptr_t>(window);
}

void FLPCLient::closeEditor() {
    // The destructor empties effect, hence the test for it. Calling this with no editor open is
    // harmless to the state: editorWindow just becomes 0 again.
    if (effect && effect->pluginInfo().hasGUI) {
        const ScopedLock lock(graphicsMutex);
        if (IGraphics* graphics = effect->graphics())
            graphics->closeUI();
    }
    editorWindow = 0;
}

// Finds the limits by asking for the valid sizes nearest to two extremes, 1 x 1 and 32768 x 32768.
// Without a GUI or graphics object, the host's arrays stay untouched.
void FLPCLient::getEditorSizeLimits(std::int32_t* limits, std::int32_t* step) {
    if (!effect->pluginInfo().hasGUI)
        return;
    GUISize smallest{1, 1};
    GUISize largest{32768, 32768};
    {
        const ScopedLock lock(graphicsMutex);
        IGraphics* graphics = effect->obtainGraphics();
        if (!graphics)
            return;
        smallest = graphics->getNearestValidSize(smallest);
        largest = graphics->getNearestValidSize(largest);
    }
    // Order: least width, least height, greatest width, greatest height. Either pointer may be
    // null.
    if (limits) {
        limits[0] = smallest.width;
        limits[1] = smallest.height;
        limits[2] = largest.width;
        limits[3] = largest.height;
    }
    if (step)
        step[0] = step[1] = 1;
}

void FLPCLient::selectPreset(std::intptr_t index) const {
    // Leaves the bank's current preset as it is, so a saved state names the one last loaded.
    effect->presetBank().applyPreset(static_cast<std::int32_t>(index));
}

void FLPCLient::resyncPosition() {
    double first = 0;
    double second = 0;
    // Two values come back and only the first is kept. It is stored before resyncPending is
    // raised.
    hostCommand.getHostTime(&first, &second);
    hostTime = first;
    resyncPending = true;
}

std::intptr_t FLPCLient::paramKind(std::intptr_t index) const {
    const auto i = static_cast<std::int32_t>(index);
    // An index out of range gets the same 0 as a parameter that is not discrete.
    if (i < 0 || i >= effect->numParams())
        return 0;
    return effect->param(i).isDiscrete() ? 1 : 0;
}

} // namespace varno
