/*
 * Plays the host's side of the plug-in interface for the tests: it logs callbacks, offers a stream
 * for saved state and drives an instance through its function table. A test makes the host first
 * and the instance second, because creation already sends messages to the host and later calls
 * keep reaching it. The callbacks get a base pointer and cast it back, so what they record lands
 * in the public vectors of that very host.
 */
#pragma once

#include "fl/abi.h"
#include "fl/fl_client.h"

#include <objidl.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace test {

/// FL Studio's host object as the tests play it: it writes down every call that reaches it.
struct FakeFLHost : varno::TFruityPlugHost {
    // Defaulted equality lets a test compare a whole log, order included, with a list of expected
    // calls.
    struct Message {
        int id;
        std::intptr_t index;
        std::intptr_t value;
        bool operator==(const Message&) const = default;
    };
    struct Report {
        int index;
        int value;
        bool operator==(const Report&) const = default;
    };

    // The table is static and shared between hosts; only the version and the logs belong to one
    // object. The version matters to the parameter tests, where an older one changes the
    // fixed-point scale.
    explicit FakeFLHost(std::uint32_t version = 0x14000000)
        : TFruityPlugHost{.table = &hostTable, .versionNumber = version} {}

    std::vector<Message> messages;
    std::vector<Report> reports;
    std::vector<int> midiOut;
    // Both doubles are copied out for a getHostTime request. The render tests treat the first as a
    // position in ticks.
    double timeToAnswer[2] = {100.5, 7};
    // When false, a time request is still logged and still returns 0, but the caller's buffer
    // stays as it was.
    bool answersTime = true;

    std::vector<Message> messagesWithId(varno::FLPHostMessage id) const {
        std::vector<Message> found;
        for (const Message& m : messages)
            if (m.id == static_cast<int>(id))
                found.push_back(m);
        return found;
    }

private:
    static FakeFLHost& self(varno::TFruityPlugHost* host) {
        // The downcast holds because this table is installed only by the FakeFLHost constructor.
        return *static_cast<FakeFLHost*>(host);
    }

    static std::intptr_t sendToHost(varno::TFruityPlugHost* host, std::intptr_t, int id,
                                    std::intptr_t index, std::intptr_t value) {
        FakeFLHost& h = self(host);
        // Logging comes before answering, so time requests appear in messages too and count
        // towards its size.
        h.messages.push_back({id, index, value});
        // Here value carries the address of the caller's buffer, which must have room for two
        // doubles.
        if (id == static_cast<int>(varno::FLPHostMessage::getHostTime) && h.answersTime)
            std::memcpy(reinterpret_cast<double*>(value), h.timeToAnswer, sizeof h.timeToAnswer);
        return 0;
    }
    static void reportParamValue(varno::TFruityPlugHost* host, std::intptr_t, int index,
                                 int value) {
        self(host).reports.push_back({index, value});
    }
    static void sendMIDIToHost(varno::TFruityPlugHost* host, std::intptr_t, int message) {
        self(host).midiOut.push_back(message);
    }

    static constexpr varno::FruityPlugHostTable hostTable = {
        .sendToHost = sendToHost,
        .reportParamValue = reportParamValue,
        .unused2to8 = {},
        .sendMIDIToHost = sendMIDIToHost,
    };
};

// COM objects are released through their interface, never deleted through it, so the interface has
// no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/// A COM stream over memory, for the state slot. Only reading and writing do anything.
class MemoryStream final : public IStream {
public:
    std::vector<std::uint8_t> bytes;
    // Reading has its own position while writing appends, so a test can save into the stream and
    // load from it without seeking back.
    std::size_t readPosition = 0;
    bool failReads = false;

    HRESULT STDMETHODCALLTYPE Read(void* to, ULONG count, ULONG* done) override {
        // A failed read leaves the buffer, the position and the done count untouched.
        if (failReads)
            return E_FAIL;
        // A read past the end is cut short and still succeeds: with 10 bytes, position 8 and count
        // 4, it copies 2. The subtraction needs readPosition to be no larger than bytes.size(), so
        // a test that shrinks bytes must move the position back as well.
        const ULONG n =
            static_cast<ULONG>(std::min<std::size_t>(count, bytes.size() - readPosition));
        std::memcpy(to, bytes.data() + readPosition, n);
        readPosition += n;
        if (done)
            *done = n;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* from, ULONG count, ULONG* done) override {
        const auto* first = static_cast<const std::uint8_t*>(from);
        bytes.insert(bytes.end(), first, first + count);
        if (done)
            *done = count;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The tests own the stream as a plain object, so reference counting is inert and Release never
    // deletes it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

#pragma GCC diagnostic pop

/// An instance made and destroyed through the table, as the host does.
class Instance {
public:
    // The client's ownership moves into the new instance. When creation is refused the pointer is
    // null, which callers test through operator bool before using anything else here.
    Instance(FakeFLHost& host, varno::Owned<varno::Client> client)
        : plug(varno::FLPCLient::create(host, 77, std::move(client))) {}
    // A copy would pass the same plug-in to destroyPlugin twice.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() {
        if (plug)
            plug->table->destroyPlugin(plug);
    }

    explicit operator bool() const { return plug != nullptr; }
    varno::TFruityPlug* operator->() const { return plug; }
    varno::FLPCLient& client() const { return *static_cast<varno::FLPCLient*>(plug); }

    // Index and value are pointer-sized because some commands pass addresses in them.
    std::intptr_t command(varno::FLPCommand id, std::intptr_t index = 0, std::intptr_t value = 0) {
        return plug->table->handleCommand(plug, static_cast<std::intptr_t>(id), index, value);
    }
    int exchange(int index, int value, int flags) {
        return plug->table->exchangeParamValue(plug, index, value, flags);
    }
    // Source and destination are the same buffer. Samples are interleaved stereo, so 512 floats
    // make 256 frames.
    void renderEffect(std::vector<float>& block) {
        plug->table->renderEffect(plug, block.data(), block.data(),
                                  static_cast<int>(block.size() / 2));
    }

private:
    varno::TFruityPlug* plug;
};

} // namespace test
