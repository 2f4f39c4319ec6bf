#include "image/jpeg/coefficients.h"
#include "image/jpeg/dct_upsample.h"
#include "image/jpeg/decoder.h"
#include "image/jpeg/idct.h"

#include <cstring>

// Sequential scans: one MCU row at a time, decoded, dequantised and transformed into samples.

namespace ocrin::jpeg {

namespace {

/// How far a restart marker may lie behind the entropy-coded data, fill bytes included.
constexpr int restartSearchBytes = 1536;

/// Decodes the difference of a block's DC coefficient from the previous block's. False for a
/// size above 15.
[[gnu::always_inline]] inline bool decodeDcDifference(BitReader& reader, BitReader::Window& window,
                                                      const HuffmanTable& table,
                                                      int& difference) noexcept {
    int extra;
    const int size = decodeSymbol(reader, window, table, extra);
    if (size > 15)
        return false;
    difference = extendSign(extra, size);
    return true;
}

/// Decodes a block's AC coefficients into `block`, whose other AC positions are zero, dequantised
/// by `quant`. Answers 1 + the last zig-zag position that the coefficients may reach, or 0 for
/// coefficients past the end of the block.
[[gnu::always_inline]] inline int decodeAcCoefficients(BitReader& reader, BitReader::Window& window,
                                                       const HuffmanTable& table,
                                                       const std::int16_t* quant,
                                                       std::int16_t* block) noexcept {
    int k = 1;
    while (k < 64) {
        int run;
        int value;
        // Most coefficients come whole, extra bits included, from one look-up.
        if (const std::int32_t fast = table.fastCoefficient[window.bits >> 24]; fast != 0) {
            reader.getBitsNoMarkers(window, fast & 31);
            run = (fast >> 8) & 15;
            value = fast >> 16;
        } else {
            int extra;
            const int symbol = decodeSymbol(reader, window, table, extra);
            run = symbol >> 4;
            const int size = symbol & 15;
            if (size == 0) {
                if (run != 15)
                    break; // end of block
                if (k > 48)
                    return 0;
                k += 16;
                continue;
            }
            value = extendSign(extra, size);
        }
        k += run;
        if (k > 63)
            return 0;
        block[zigZag[k]] = low16(value * quant[k]);
        ++k;
    }
    return k;
}

} // namespace

bool Decoder::decodeNextRow() noexcept {
    for (int m = 0; m < scanMcusX; ++m) {
        if (restartInterval != 0 && restartsLeft == 0 && !processRestart())
            return false;
        if (!decodeMcu()) {
            stop(Status::corruptData);
            return false;
        }
        transformMcu(m);
        --restartsLeft;
    }
    return !stopped();
}

bool Decoder::decodeMcu() noexcept {
    // The window stays in registers for the whole MCU.
    BitReader::Window window = reader.borrowWindow();
    std::int16_t* block = mcuCoefficients;
    for (int b = 0; b < blocksPerMcu; ++b, block += blockSize) {
        const int c = mcuBlockComponent[b];
        const std::int16_t* quant = quantTables[componentQuant[c]];

        // Clearing the whole block at once leaves the same zeroes as clearing only the stale
        // positions that the coefficients of this block do not overwrite, for less work.
        if (blockMaxZag[b] > 1)
            std::memset(block + 1, 0, (blockSize - 1) * sizeof(std::int16_t));

        int dcDifference;
        if (!decodeDcDifference(reader, window, *huffmanTables[componentDcSlot[c]], dcDifference)) {
            reader.returnWindow(window);
            return false;
        }
        lastDc[c] += static_cast<std::uint32_t>(dcDifference);
        block[0] = low16(lastDc[c] * static_cast<std::uint32_t>(quant[0]));

        const int end =
            decodeAcCoefficients(reader, window, *huffmanTables[componentAcSlot[c]], quant, block);
        if (end == 0) {
            reader.returnWindow(window);
            return false;
        }
        blockMaxZag[b] = end;
    }
    reader.returnWindow(window);
    return true;
}

bool Decoder::processRestart() noexcept {
    int budget = restartSearchBytes;
    std::uint8_t byte = 0;
    do {
        if (--budget < 0)
            break;
        byte = reader.rawByte();
    } while (byte != 0xFF);
    if (budget >= 0) {
        do {
            if (--budget < 0)
                break;
            byte = reader.rawByte();
        } while (byte == 0xFF);
    }
    if (budget < 0 || byte != 0xD0 + nextRestartNumber) {
        stop(Status::badRestartMarker);
        return false;
    }

    lastDc.fill(0);
    eobRun = 0;
    restartsLeft = restartInterval;
    nextRestartNumber = (nextRestartNumber + 1) & 7;
    reader.reloadEntropy(); // whatever the window held before the marker is dropped
    return true;
}

void Decoder::transformMcu(int mcu) noexcept {
    if (dctUpsample) {
        transformMcuExpand(mcu);
        return;
    }
    std::uint8_t* destination = sampleBuffer + mcu * blocksPerMcu * blockSize;
    for (int b = 0; b < blocksPerMcu; ++b)
        idct(mcuCoefficients + b * blockSize, destination + b * blockSize, blockMaxZag[b]);
}

void Decoder::transformMcuExpand(int mcu) noexcept {
    // Four luma blocks, then each chroma block as four quadrants at twice its resolution.
    constexpr int lumaBlocks = 4;
    constexpr int quadrants = 4;
    std::uint8_t* destination = sampleBuffer + mcu * expandedBlocksPerMcu * blockSize;
    for (int b = 0; b < lumaBlocks; ++b)
        idct(mcuCoefficients + b * blockSize, destination + b * blockSize, blockMaxZag[b]);
    for (int chroma = 0; chroma < 2; ++chroma) {
        const int b = lumaBlocks + chroma;
        expandChromaBlock(mcuCoefficients + b * blockSize, blockMaxZag[b],
                          destination + (lumaBlocks + chroma * quadrants) * blockSize);
    }
}

} // namespace ocrin::jpeg
