#include "clap/abi/extensions.h"
#include "clap/abi/plugin.h"
#include "core/debug_output.h"
#include "effect/velmora_client.h"
#include "fl/fl_client.h"

#include <objidl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Any bytes as the state that a host keeps in its project, read by both plug-ins. The first byte
// picks the CLAP plug-in, through its entry and its state extension, or the FL Studio plug-in's
// record; the second sets how many bytes the CLAP stream gives at a time. Whatever an instance
// took, it must save again and read back to the same bytes, and the CLAP plug-in's parameters must
// stay within their ranges. Beyond that only crashes, leaks and undefined behaviour count.

extern "C" const clap_plugin_entry_t clap_entry;

// Windows' channel for debuggers, which the FL binding writes to; here its messages go nowhere.
void varno::debugOutput(const char*, ...) noexcept {}

namespace {

using Bytes = std::vector<std::uint8_t>;

/// For the CLAP plug-in it moves at most `piece` bytes a call, as the streams of some hosts do.
struct MemoryStream final : IStream {
    Bytes bytes;
    std::size_t readAt = 0;
    std::size_t piece = 1;

    MemoryStream(Bytes content, std::size_t piece_) : bytes(std::move(content)), piece(piece_) {}

    std::size_t take(std::size_t wanted) {
        const std::size_t n = std::min({wanted, piece, bytes.size() - readAt});
        readAt += n;
        return n;
    }

    HRESULT Read(void* to, ULONG count, ULONG* done) override {
        // A COM read is asked for all it wants at once and may give less only at the end.
        const std::size_t n = std::min<std::size_t>(count, bytes.size() - readAt);
        std::copy_n(bytes.begin() + static_cast<long>(readAt), n, static_cast<std::uint8_t*>(to));
        readAt += n;
        if (done)
            *done = static_cast<ULONG>(n);
        return 0;
    }
    HRESULT Write(const void* from, ULONG count, ULONG* done) override {
        const auto* first = static_cast<const std::uint8_t*>(from);
        bytes.insert(bytes.end(), first, first + count);
        if (done)
            *done = count;
        return 0;
    }
};

/// A host that offers no extensions: the plug-in must do without any.
constexpr clap_host_t host = {
    .clap_version = CLAP_VERSION,
    .host_data = nullptr,
    .name = "Fuzzer",
    .vendor = "Halvex",
    .url = "https://example.com",
    .version = "1",
    .get_extension = [](const clap_host_t*, const char*) -> const void* { return nullptr; },
    .request_restart = [](const clap_host_t*) {},
    .request_process = [](const clap_host_t*) {},
    .request_callback = [](const clap_host_t*) {},
};

const clap_plugin_t& clapInstance() {
    static const clap_plugin_t* plugin = [] {
        clap_entry.init("state_fuzz");
        const auto* factory = static_cast<const clap_plugin_factory_t*>(
            clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
        const clap_plugin_descriptor_t* first = factory->get_plugin_descriptor(factory, 0);
        const clap_plugin_t* created = factory->create_plugin(factory, &host, first->id);
        if (!created || !created->init(created))
            __builtin_trap();
        return created;
    }();
    return *plugin;
}

const clap_plugin_state_t& clapState() {
    const clap_plugin_t& plugin = clapInstance();
    return *static_cast<const clap_plugin_state_t*>(plugin.get_extension(&plugin, CLAP_EXT_STATE));
}

/// Whether every parameter holds a number within its range, as the host reads it.
bool valuesInRange() {
    const clap_plugin_t& plugin = clapInstance();
    const auto& params =
        *static_cast<const clap_plugin_params_t*>(plugin.get_extension(&plugin, CLAP_EXT_PARAMS));
    for (std::uint32_t i = 0; i < params.count(&plugin); ++i) {
        clap_param_info_t info{};
        double value = 0;
        if (!params.get_info(&plugin, i, &info) || !params.get_value(&plugin, info.id, &value) ||
            !(value >= info.min_value && value <= info.max_value))
            return false;
    }
    return true;
}

bool loadCLAP(Bytes bytes, std::size_t piece) {
    MemoryStream stream(std::move(bytes), piece);
    const clap_istream_t in = {.ctx = &stream,
                               .read = [](const clap_istream_t* s, void* to, std::uint64_t n) {
                                   auto& self = *static_cast<MemoryStream*>(s->ctx);
                                   const std::size_t from = self.readAt;
                                   const std::size_t moved = self.take(static_cast<std::size_t>(n));
                                   std::copy_n(self.bytes.begin() + static_cast<long>(from), moved,
                                               static_cast<std::uint8_t*>(to));
                                   return static_cast<std::int64_t>(moved);
                               }};
    return clapState().load(&clapInstance(), &in);
}

Bytes saveCLAP() {
    MemoryStream stream({}, 1 << 20);
    const clap_ostream_t out = {
        .ctx = &stream, .write = [](const clap_ostream_t* s, const void* from, std::uint64_t n) {
            static_cast<MemoryStream*>(s->ctx)->Write(from, static_cast<ULONG>(n), nullptr);
            return static_cast<std::int64_t>(n);
        }};
    if (!clapState().save(&clapInstance(), &out))
        __builtin_trap();
    return std::move(stream.bytes);
}

varno::TFruityPlug& flInstance() {
    static constexpr varno::FruityPlugHostTable table = {
        .sendToHost = [](varno::TFruityPlugHost*, std::intptr_t, int, std::intptr_t,
                         std::intptr_t) -> std::intptr_t { return 0; },
        .reportParamValue = [](varno::TFruityPlugHost*, std::intptr_t, int, int) {},
        .unused2to8 = {},
        .sendMIDIToHost = [](varno::TFruityPlugHost*, std::intptr_t, int) {},
    };
    static varno::TFruityPlugHost host{.table = &table, .versionNumber = 0x14000000};
    static varno::TFruityPlug* plug =
        varno::FLPCLient::create(host, 1, varno::mallocNew<velmora::VelmoraClient>());
    return *plug;
}

void transferFL(MemoryStream& stream, bool save) {
    varno::TFruityPlug& plug = flInstance();
    plug.table->transferState(&plug, &stream, save ? 1 : 0);
}

Bytes saveFL() {
    MemoryStream stream({}, 1);
    transferFL(stream, true);
    return std::move(stream.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const Bytes state(data + 2, data + size);
    const std::size_t piece = std::size_t{data[1]} + 1;

    if (data[0] % 2 == 0) {
        if (!loadCLAP(state, piece))
            return 0;
        const Bytes saved = saveCLAP();
        if (!valuesInRange() || !loadCLAP(saved, piece) || saveCLAP() != saved)
            __builtin_trap();
    } else {
        MemoryStream stream(state, 1);
        transferFL(stream, false);
        const Bytes saved = saveFL();
        MemoryStream again(saved, 1);
        transferFL(again, false);
        if (saveFL() != saved)
            __builtin_trap();
    }
    return 0;
}
