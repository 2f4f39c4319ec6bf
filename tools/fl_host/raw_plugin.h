#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A stand-in for FL Studio: it loads the plug-in DLL and calls it the way the host does. It knows
// the plug-in's records only by their byte offsets and slot numbers, written out here, and never
// includes the plug-in's own declarations, so that a layout that the plug-in gets wrong fails.

namespace flhost {

/// What the plug-in sent to the host.
struct HostMessage {
    int id;
    std::intptr_t index;
    std::intptr_t value;
};

struct ParamReport {
    int index;
    int value;
};

/// One loaded DLL and one instance of its plug-in.
class RawPlugin {
public:
    /// Stops the program, saying why, when the DLL or its export cannot be found.
    RawPlugin(const std::string& dllPath, std::uint32_t hostVersion = 0x14000000);
    RawPlugin(const RawPlugin&) = delete;
    RawPlugin& operator=(const RawPlugin&) = delete;
    ~RawPlugin();

    bool created() const { return plug != nullptr; }

    // The object's fields.
    std::intptr_t tag() const { return field<std::intptr_t>(8); }
    std::intptr_t editorWindow() const { return field<std::intptr_t>(24); }
    std::int32_t monoFlag() const { return field<std::int32_t>(32); }

    // Its info record.
    std::int32_t abiVersion() const { return info<std::int32_t>(0); }
    std::string fullName() const { return info<const char*>(4); }
    std::string briefName() const { return info<const char*>(12); }
    std::int32_t flags() const { return info<std::int32_t>(20); }
    std::int32_t paramCount() const { return info<std::int32_t>(24); }

    // Its table.
    std::intptr_t command(std::intptr_t id, std::intptr_t index = 0, std::intptr_t value = 0);
    std::string name(int section, int index);
    int exchangeParam(int index, int value, int flags);
    void renderEffect(const float* source, float* destination, int frames);
    void renderGenerator(float* destination, int frames);
    int hostEvent(int id, int value);
    std::intptr_t startVoice(float velocity, float pitch);
    void stopVoice(std::intptr_t handle);
    void freeVoice(std::intptr_t handle);
    void receiveMIDI(int packed);
    std::vector<std::uint8_t> saveState();
    void loadState(const std::vector<std::uint8_t>& bytes);
    /// Calls the slots that do nothing, to see that they are there and answer 0.
    bool emptySlotsAnswerZero();

    // What came back.
    std::vector<HostMessage> messages;
    std::vector<ParamReport> reports;
    std::vector<int> midiOut;
    double hostTime[2] = {100.5, 0};

private:
    template <class T>
    T field(std::size_t offset) const {
        T value;
        std::memcpy(&value, reinterpret_cast<const char*>(plug) + offset, sizeof value);
        return value;
    }
    template <class T>
    T info(std::size_t offset) const {
        T value;
        std::memcpy(&value, field<const char*>(16) + offset, sizeof value);
        return value;
    }
    template <class Function>
    Function slot(int index) const {
        return reinterpret_cast<Function>(field<void* const*>(0)[index]);
    }

    static std::intptr_t sendToHost(void* host, std::intptr_t tag, int id, std::intptr_t index,
                                    std::intptr_t value);
    static void reportParamValue(void* host, std::intptr_t tag, int index, int value);
    static void sendMIDIToHost(void* host, std::intptr_t tag, int message);
    static void ignored(void*);

    /// The host object: its table pointer, then its version. The owner follows, for the slots.
    struct HostObject {
        void* const* table;
        std::uint32_t version;
        RawPlugin* owner;
    };

    HMODULE library = nullptr;
    void* hostTable[10];
    HostObject hostObject;
    void* plug = nullptr;
};

} // namespace flhost
