#pragma once

#include "clap/abi/plugin.h"
#include "client/client.h"
#include "core/vec.h"

namespace varno {

/// The audio that a client works on in place of the host's, whose channels may overlap in any way.
class ScratchBuffers {
public:
    /// Allocates, unless the buffers have been this large before.
    void resizeScratchBuffers(int maxFrames, LegalIO layout);

    /// Copies a block in, has `client` process it and copies the result out. The block has the
    /// layout and at most the frames that we were sized for.
    void render(Client& client, const clap_process_t& block, TimeInfo time);

private:
    Vec<Vec<float>> inputScratch;
    Vec<Vec<float>> outputScratch;
    Vec<const float*> inputPointers;
    Vec<float*> outputPointers;
};

} // namespace varno
