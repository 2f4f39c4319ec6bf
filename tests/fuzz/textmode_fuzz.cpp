#include "textmode/console.h"
#include "textmode/markup.h"

#include <miniz.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

// Any bytes as console markup and as screens, on a grid that is then rendered. The first byte
// picks how the rest is used: markup, a screen file as it is, or the inside of a screen, which is
// wrapped in gzip here so that the parser sees far more than the inflater's refusals. Only
// crashes, leaks and undefined behaviour count.

namespace {

std::vector<std::uint8_t> wrapInGzip(std::span<const std::uint8_t> content) {
    std::vector<std::uint8_t> file = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF};
    std::size_t size = 0;
    void* deflated =
        tdefl_compress_mem_to_heap(content.data(), content.size(), &size, TDEFL_DEFAULT_MAX_PROBES);
    const auto* bytes = static_cast<const std::uint8_t*>(deflated);
    file.insert(file.end(), bytes, bytes + size);
    std::free(deflated);
    const std::uint32_t length = static_cast<std::uint32_t>(content.size());
    for (int i = 0; i < 8; ++i) // a CRC that nobody checks, then the length
        file.push_back(i < 4 ? 0 : static_cast<std::uint8_t>(length >> (8 * (i - 4))));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    static std::uint8_t pixels[160 * 100 * 4];

    halvex::TM_Console console;
    console.size(32, 20);
    halvex::TM_Options options;
    options.partialUpdates = true;
    options.crtEmulation = (data[0] & 4) != 0;
    options.vignetting = (data[0] & 8) != 0;
    console.options(options);
    console.setOutputBuffer(pixels, 160, 100, 160 * 4);
    console.setCursor(data[0] >> 4, data[0] & 15);

    switch (data[0] % 3) {
    case 0:
        halvex::CCLInterpreter(console).interpret(
            {reinterpret_cast<const char*>(rest.data()), rest.size()});
        break;
    case 1:
        console.printXP(rest);
        console.printXP(rest); // from the cache
        break;
    default:
        console.printXP(wrapInGzip(rest));
        break;
    }
    console.render();
    return 0;
}
