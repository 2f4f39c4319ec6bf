/*
 * Reads the font through stream iterators into a function-local static, so later calls share that
 * one buffer.
 */
#include "support/lato_font.h"

#include <fstream>
#include <iterator>

namespace test {

const std::vector<std::uint8_t>& latoBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream file(latoPath, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    }();
    return bytes;
}

} // namespace test
