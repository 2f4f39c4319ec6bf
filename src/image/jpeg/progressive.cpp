#include "image/jpeg/coefficients.h"
#include "image/jpeg/decoder.h"

#include <cstring>

// Progressive scans: every scan is decoded into whole-image coefficient stores during the set-up;
// the output pass then builds, dequantises and transforms one MCU row at a time.

namespace ocrin::jpeg {

bool Decoder::openStore(CoefficientStore& store, int across, int down,
                        int valuesPerBlock) noexcept {
    const std::size_t values = static_cast<std::size_t>(across) * down * valuesPerBlock;
    store = {arena.allocateArray<std::int16_t>(values, true), across, down, valuesPerBlock};
    if (!store.blocks) {
        stop(Status::outOfMemory);
        return false;
    }
    return true;
}

bool Decoder::initProgressive() noexcept {
    for (int c = 0; c < frameComponentCount; ++c) {
        const int across = componentH[c] * frameMcusX;
        const int down = componentV[c] * frameMcusY;
        if (!openStore(dcStores[c], across, down, 1) ||
            !openStore(acStores[c], across, down, blockSize))
            return false;
    }

    for (;;) {
        bool failed;
        if (initScan(failed) == 0) {
            if (failed)
                return false;
            break; // the end of the image
        }

        const bool dcScan = spectralFirst == 0;
        if (spectralFirst > spectralLast || spectralLast > 63 ||
            (!dcScan && scanComponentCount != 1) || (dcScan && spectralLast != 0)) {
            stop(Status::badSpectralSelection);
            return false;
        }
        if (approxHigh != 0 && approxLow != approxHigh - 1) {
            stop(Status::badSuccessiveApproximation);
            return false;
        }

        const bool refine = approxHigh != 0;
        const BlockDecoder decodeBlock =
            dcScan ? (refine ? &Decoder::decodeBlockDcRefine : &Decoder::decodeBlockDcFirst)
                   : (refine ? &Decoder::decodeBlockAcRefine : &Decoder::decodeBlockAcFirst);
        if (!decodeScan(decodeBlock))
            return false;
        // The next marker search starts at the marker that ended the scan.
        reader.reloadRaw();
    }

    // The output pass reads one interleaved scan of every component.
    scanComponentCount = frameComponentCount;
    for (int c = 0; c < frameComponentCount; ++c) {
        scanComponents[c] = c;
        const int table = componentQuant[c];
        if (table < 0 || table >= static_cast<int>(quantTables.size()) || !quantTables[table]) {
            stop(Status::undefinedQuantizationTable);
            return false;
        }
    }
    calcMcuBlockOrder();
    return true;
}

bool Decoder::decodeScan(BlockDecoder decodeBlock) noexcept {
    std::array<int, maxComponents> x{};
    std::array<int, maxComponents> y{};
    for (int row = 0; row < scanMcusY; ++row) {
        x.fill(0);
        for (int mcu = 0; mcu < scanMcusX; ++mcu) {
            if (restartInterval != 0 && restartsLeft == 0 && !processRestart())
                return false;
            int dx = 0;
            int dy = 0;
            for (int b = 0; b < blocksPerMcu; ++b) {
                const int c = mcuBlockComponent[b];
                if (!(this->*decodeBlock)(c, x[c] + dx, y[c] + dy))
                    return false;
                if (scanComponentCount == 1) {
                    ++x[c];
                } else if (++dx == componentH[c]) {
                    dx = 0;
                    if (++dy == componentV[c]) {
                        dy = 0;
                        x[c] += componentH[c];
                    }
                }
            }
            --restartsLeft;
        }
        if (scanComponentCount == 1) {
            ++y[scanComponents[0]];
        } else {
            for (int i = 0; i < scanComponentCount; ++i)
                y[scanComponents[i]] += componentV[scanComponents[i]];
        }
        if (stopped())
            return false;
    }
    return true;
}

bool Decoder::decodeBlockDcFirst(int component, int x, int y) noexcept {
    const int size = decodeSymbol(reader, *huffmanTables[componentDcSlot[component]]);
    if (size > 15) {
        stop(Status::corruptData);
        return false;
    }
    const int bits = static_cast<int>(reader.getBitsNoMarkers(size));
    lastDc[component] += static_cast<std::uint32_t>(extendSign(bits, size));
    *dcStores[component].at(x, y) = low16(lastDc[component] << approxLow);
    return true;
}

bool Decoder::decodeBlockDcRefine(int component, int x, int y) noexcept {
    if (reader.getBitsNoMarkers(1) != 0) {
        std::int16_t& value = *dcStores[component].at(x, y);
        value = low16(static_cast<std::uint32_t>(value) | 1u << approxLow);
    }
    return true;
}

bool Decoder::decodeBlockAcFirst(int component, int x, int y) noexcept {
    if (eobRun > 0) {
        --eobRun;
        return true;
    }
    std::int16_t* block = acStores[component].at(x, y);
    const HuffmanTable& table = *huffmanTables[componentAcSlot[component]];
    for (int k = spectralFirst; k <= spectralLast; ++k) {
        const int symbol = decodeSymbol(reader, table);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size != 0) {
            k += run;
            if (k > 63) {
                stop(Status::corruptData);
                return false;
            }
            const int bits = static_cast<int>(reader.getBitsNoMarkers(size));
            block[zigZag[k]] =
                low16(static_cast<std::uint32_t>(extendSign(bits, size)) << approxLow);
        } else if (run == 15) {
            k += 15; // and the loop's step: 16 positions in all
            if (k > 63) {
                stop(Status::corruptData);
                return false;
            }
        } else {
            eobRun = 1 << run;
            if (run != 0)
                eobRun += static_cast<int>(reader.getBitsNoMarkers(run));
            --eobRun; // this block is the first of the run
            break;
        }
    }
    return true;
}

bool Decoder::decodeBlockAcRefine(int component, int x, int y) noexcept {
    const int plusOne = 1 << approxLow;
    const int minusOne = static_cast<int>(~0u << approxLow);
    std::int16_t* block = acStores[component].at(x, y);

    // A coefficient that already has a bit above this one gets a correction bit.
    const auto refine = [&](std::int16_t& coefficient) noexcept {
        if (reader.getBitsNoMarkers(1) != 0 && (coefficient & plusOne) == 0)
            coefficient = low16(coefficient + (coefficient >= 0 ? plusOne : minusOne));
    };

    int k = spectralFirst;
    if (eobRun == 0) {
        const HuffmanTable& table = *huffmanTables[componentAcSlot[component]];
        for (; k <= spectralLast; ++k) {
            const int symbol = decodeSymbol(reader, table);
            int run = symbol >> 4;
            const int size = symbol & 15;
            int newValue = 0;
            if (size != 0) {
                if (size != 1) {
                    stop(Status::corruptData);
                    return false;
                }
                newValue = reader.getBitsNoMarkers(1) != 0 ? plusOne : minusOne;
            } else if (run != 15) {
                eobRun = 1 << run;
                if (run != 0)
                    eobRun += static_cast<int>(reader.getBitsNoMarkers(run));
                break;
            }

            // Pass `run` zero coefficients, refining the non-zero ones on the way.
            for (; k <= spectralLast; ++k) {
                std::int16_t& coefficient = block[zigZag[k & 63]];
                if (coefficient != 0) {
                    refine(coefficient);
                } else {
                    if (run == 0)
                        break;
                    --run;
                }
            }
            if (newValue != 0 && k <= 63)
                block[zigZag[k]] = low16(newValue);
        }
    }

    if (eobRun > 0) {
        for (; k <= spectralLast; ++k) {
            std::int16_t& coefficient = block[zigZag[k & 63]];
            if (coefficient != 0)
                refine(coefficient);
        }
        --eobRun;
    }
    return true;
}

void Decoder::loadNextRow() noexcept {
    std::array<int, maxComponents> x{};
    for (int mcu = 0; mcu < scanMcusX; ++mcu) {
        int dx = 0;
        int dy = 0;
        std::int16_t* block = mcuCoefficients;
        for (int b = 0; b < blocksPerMcu; ++b, block += blockSize) {
            const int c = mcuBlockComponent[b];
            const std::int16_t* quant = quantTables[componentQuant[c]];
            const int bx = x[c] + dx;
            const int by = componentBlockRow[c] + dy;

            std::memcpy(block, acStores[c].at(bx, by), blockSize * sizeof(std::int16_t));
            block[0] = *dcStores[c].at(bx, by);

            int last = 63;
            while (last > 0 && block[zigZag[last]] == 0)
                --last;
            blockMaxZag[b] = last + 1;
            for (int k = last; k >= 0; --k) {
                std::int16_t& coefficient = block[zigZag[k]];
                if (coefficient != 0)
                    coefficient = low16(coefficient * quant[k]);
            }

            if (scanComponentCount == 1) {
                ++x[c];
            } else if (++dx == componentH[c]) {
                dx = 0;
                if (++dy == componentV[c]) {
                    dy = 0;
                    x[c] += componentH[c];
                }
            }
        }
        transformMcu(mcu);
    }

    for (int c = 0; c < frameComponentCount; ++c)
        componentBlockRow[c] += frameComponentCount == 1 ? 1 : componentV[c];
}

} // namespace ocrin::jpeg
