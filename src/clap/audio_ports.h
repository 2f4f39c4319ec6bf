#pragma once

#include "clap/abi/extensions.h"
#include "client/client.h"

#include <optional>
#include <span>

namespace varno {

/// An instance's main input and main output. A direction that no layout of the client uses has no
/// port; the others start with the most channels that any layout gives them.
class AudioPorts {
public:
    using Request = clap_audio_port_configuration_request_t;

    explicit AudioPorts(const Client& effect) noexcept
        : client(effect), current{effect.maxInputs(), effect.maxOutputs()} {}

    /// 0 or 1.
    std::uint32_t count(bool isInput) const noexcept;
    LegalIO layout() const noexcept { return current; }
    bool describe(std::uint32_t index, bool isInput, clap_audio_port_info_t& info) const noexcept;

    /// The first legal layout that meets every request.
    std::optional<LegalIO> findLayout(std::span<const Request> requests) const noexcept;
    void select(LegalIO layout) noexcept { current = layout; }

    /// Whether a block brings exactly our ports and channels.
    bool match(const clap_process_t& block) const noexcept;

private:
    bool match(std::span<const clap_audio_buffer_t> buffers, bool isInput) const noexcept;

    const Client& client;
    LegalIO current;
};

} // namespace varno
