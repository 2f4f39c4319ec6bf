#include "image/jpeg/huffman.h"

#include "jpeg_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using ocrin::jpeg::BitReader;
using ocrin::jpeg::HuffmanDefinition;
using ocrin::jpeg::HuffmanTable;

/// `counts[L - 1]` codes of L bits.
std::array<std::uint8_t, 17> countsOf(const std::vector<int>& counts) {
    std::array<std::uint8_t, 17> result{};
    for (std::size_t i = 0; i < counts.size(); ++i)
        result[i + 1] = static_cast<std::uint8_t>(counts[i]);
    return result;
}

HuffmanDefinition definitionOf(const std::vector<int>& counts, const std::vector<int>& symbols) {
    HuffmanDefinition definition{countsOf(counts), {}};
    for (std::size_t i = 0; i < symbols.size(); ++i)
        definition.symbols[i] = static_cast<std::uint8_t>(symbols[i]);
    return definition;
}

/// The AC luminance table of ITU-T T.81 Annex K (Table K.5).
HuffmanDefinition standardLuminanceAc() {
    return definitionOf(
        {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D},
        {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
         0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
         0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
         0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45,
         0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
         0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
         0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
         0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
         0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3,
         0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
         0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA});
}

struct Code {
    std::uint32_t bits;
    int length;
};

/// A reader over entropy-coded `bytes`, positioned at their start.
struct EntropyInput {
    explicit EntropyInput(std::vector<std::uint8_t> data) : bytes(std::move(data)) {
        EXPECT_TRUE(reader.start(read));
        reader.enterEntropyData();
    }

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    std::function<int(std::uint8_t*, int, bool&)> source = [this](std::uint8_t* buffer, int max,
                                                                  bool& end) {
        const auto count = std::min<std::size_t>(max, bytes.size() - position);
        std::copy_n(bytes.begin() + position, count, buffer);
        position += count;
        end = position == bytes.size();
        return static_cast<int>(count);
    };
    ocrin::jpeg::ReadFunction read = source;
    BitReader reader;
};

std::vector<std::uint8_t> encode(const std::vector<Code>& codes) {
    test::EntropyWriter writer;
    for (const Code& code : codes)
        writer.put(code.bits, code.length);
    return writer.finish();
}

TEST(HuffmanTables, CountsMustFitTheCodeSpace) {
    const struct {
        std::vector<int> counts;
        bool fits;
    } cases[] = {
        {{2}, true},    // 0 and 1
        {{3}, false},   // a third 1-bit code has no room
        {{1, 2}, true}, // 0, 10, 11
        {{1, 3}, false},
        {{0, 0, 0, 0, 0, 0, 0, 255}, true}, // 255 of the 256 8-bit codes
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 253}, true},
        {{0, 1, 5, 1, 1, 1, 1, 1, 1}, true}, // the DC luminance table of T.81
        {{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125}, true},
        {{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 126}, true}, // ends at 16 ones
        {{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 2, 126}, false},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocrin::jpeg::fitsCodeSpace(countsOf(c.counts)), c.fits)
            << ::testing::PrintToString(c.counts);
        HuffmanTable table;
        if (c.fits)
            EXPECT_TRUE(ocrin::jpeg::buildHuffmanTable(definitionOf(c.counts, {}), table));
        else
            EXPECT_FALSE(ocrin::jpeg::buildHuffmanTable(definitionOf(c.counts, {}), table));
    }
}

TEST(HuffmanTables, StandardCodesOfEveryLengthDecode) {
    // Codes from Table K.5: 0/1 is 00, ZRL 11111111001, F/A sixteen bits, EOB 1010, 1/1 1100.
    HuffmanTable table;
    ASSERT_TRUE(ocrin::jpeg::buildHuffmanTable(standardLuminanceAc(), table));
    const std::vector<Code> codes = {
        {0b00, 2},   {0b11111111001, 11}, {0b1111111111111110, 16}, {0b1010, 4},
        {0b1100, 4}, {0b11111111001, 11}, {0b1111111111110100, 16}, {0b01, 2}};
    const int symbols[] = {0x01, 0xF0, 0xFA, 0x00, 0x11, 0xF0, 0xEA, 0x02};
    EntropyInput input(encode(codes));
    for (const int symbol : symbols)
        EXPECT_EQ(ocrin::jpeg::decodeSymbol(input.reader, table), symbol);
}

TEST(HuffmanTables, ExtraBitsComeWithTheirSymbol) {
    // From Table K.5: 0x01 has a 2-bit code and one extra bit, 0x12 a 5-bit code and two (both
    // fit in one 8-bit look-up), 0x13 a 7-bit code and three (they do not), 0xF0 none, and 0x0A
    // a 16-bit code and ten.
    HuffmanTable table;
    ASSERT_TRUE(ocrin::jpeg::buildHuffmanTable(standardLuminanceAc(), table));
    const struct {
        Code code;
        Code extra;
        int symbol;
    } cases[] = {
        {{0b00, 2}, {1, 1}, 0x01},           {{0b11011, 5}, {0b10, 2}, 0x12},
        {{0b1111001, 7}, {0b101, 3}, 0x13},  {{0b00, 2}, {0, 1}, 0x01},
        {{0b11111111001, 11}, {0, 0}, 0xF0}, {{0b1111111110000011, 16}, {0b1011001110, 10}, 0x0A},
        {{0b1111001, 7}, {0b010, 3}, 0x13},
    };
    std::vector<Code> codes;
    for (int repeat = 0; repeat < 5; ++repeat) { // so that some straddle a refill of the window
        for (const auto& c : cases) {
            codes.push_back(c.code);
            codes.push_back(c.extra);
        }
    }
    EntropyInput input(encode(codes));
    BitReader::Window window = input.reader.borrowWindow();
    for (int repeat = 0; repeat < 5; ++repeat) {
        for (const auto& c : cases) {
            int extra = -1;
            EXPECT_EQ(ocrin::jpeg::decodeSymbol(input.reader, window, table, extra), c.symbol);
            EXPECT_EQ(extra, static_cast<int>(c.extra.bits));
        }
    }
}

TEST(HuffmanTables, TheLargestLegalTreeFits) {
    // 2 codes of 15 bits and 253 of 16: the last code alone below its 8-bit prefix, which makes
    // 261 tree nodes in all.
    std::vector<int> symbols;
    for (int s = 0; s < 255; ++s)
        symbols.push_back(s);
    HuffmanTable table;
    ASSERT_TRUE(ocrin::jpeg::buildHuffmanTable(
        definitionOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 253}, symbols), table));

    // The codes: 15-bit 0 and 1, then 16-bit 4, 5, ... 256.
    const std::vector<Code> codes = {{0, 15}, {1, 15}, {4, 16}, {255, 16}, {256, 16}, {5, 16}};
    const int expected[] = {0, 1, 2, 253, 254, 3};
    EntropyInput input(encode(codes));
    for (const int symbol : expected)
        EXPECT_EQ(ocrin::jpeg::decodeSymbol(input.reader, table), symbol);
}

TEST(HuffmanTables, BitsThatMatchNoCodeGiveSymbolZero) {
    // One code, 0, for symbol 7: a 1-bit matches nothing, and takes no bits.
    HuffmanTable table;
    ASSERT_TRUE(ocrin::jpeg::buildHuffmanTable(definitionOf({1}, {7}), table));
    EntropyInput input(encode({{0b10, 2}}));
    EXPECT_EQ(ocrin::jpeg::decodeSymbol(input.reader, table), 0);
    EXPECT_EQ(ocrin::jpeg::decodeSymbol(input.reader, table), 0);
    input.reader.getBitsNoMarkers(1);
    EXPECT_EQ(ocrin::jpeg::decodeSymbol(input.reader, table), 7);
}

} // namespace
