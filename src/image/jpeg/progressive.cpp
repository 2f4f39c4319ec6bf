#include "image/jpeg/coefficients.h"
#include "image/jpeg/decoder.h"

#include <cstring>
#include <span>

// Progressive scans: every scan is decoded into whole-image coefficient stores during the set-up;
// the output pass then builds, dequantises and transforms one MCU row at a time.

namespace ocrin::jpeg {

namespace {

/// Where a block lies in its MCU, counted from its component's first block there.
struct BlockInMcu {
    int dx = 0;
    int dy = 0;

    /// Steps past a block of a component whose blocks lie `across` by `down` in an interleaved
    /// MCU, row by row; when the last is done, `column` (the component's first block column in
    /// the MCU) moves on to the next MCU. A scan of one component has one block per MCU.
    [[gnu::always_inline]] void step(bool singleComponent, int across, int down,
                                     int& column) noexcept {
        if (singleComponent) {
            ++column;
            return;
        }
        if (++dx != across)
            return;
        dx = 0;
        if (++dy != down)
            return;
        dy = 0;
        column += across;
    }
};

/// The length in blocks of an end-of-band run whose symbol gives `run`: 2^run and `run` bits more.
int readEobRun(BitReader& reader, int run) noexcept {
    int blocks = 1 << run;
    if (run != 0)
        blocks += static_cast<int>(reader.getBitsNoMarkers(run));
    return blocks;
}

/// One block's 64 coefficients, in natural order.
using CoefficientBlock = std::span<std::int16_t, 64>;

/// The bit plane that a refinement scan adds: the value of a new coefficient, and the correction
/// bits of the coefficients that earlier scans made non-zero.
struct RefinementBit {
    int plusOne;  // a new positive coefficient, 1 << the plane
    int minusOne; // a new negative one

    explicit RefinementBit(int plane) noexcept
        : plusOne(1 << plane), minusOne(static_cast<int>(~0u << plane)) {}

    /// A coefficient that already has a bit above this one gets a correction bit.
    [[gnu::always_inline]] void refine(BitReader& reader,
                                       std::int16_t& coefficient) const noexcept {
        if (reader.getBitsNoMarkers(1) != 0 && (coefficient & plusOne) == 0)
            coefficient = low16(coefficient + (coefficient >= 0 ? plusOne : minusOne));
    }
};

/// Passes `run` zero coefficients from zig-zag position `k` on, refining the non-zero ones on
/// the way; answers the position of the zero after them, or `last` + 1 when the band ends first.
[[gnu::always_inline]] inline int passZeroRun(BitReader& reader, RefinementBit bit,
                                              CoefficientBlock block, int k, int last,
                                              int run) noexcept {
    for (; k <= last; ++k) {
        std::int16_t& coefficient = block[zigZag[k & 63]];
        if (coefficient != 0) {
            bit.refine(reader, coefficient);
        } else {
            if (run == 0)
                break;
            --run;
        }
    }
    return k;
}

/// Refines every non-zero coefficient from zig-zag position `k` to `last`.
[[gnu::always_inline]] inline void refineRest(BitReader& reader, RefinementBit bit,
                                              CoefficientBlock block, int k, int last) noexcept {
    for (; k <= last; ++k) {
        std::int16_t& coefficient = block[zigZag[k & 63]];
        if (coefficient != 0)
            bit.refine(reader, coefficient);
    }
}

/// Decodes the symbols of a block of a refinement scan from zig-zag position `first` until the
/// band ends at `last` or an end-of-band run starts, whose length goes to `eobRun`. Answers the
/// position where the run starts (`last` + 1 when none does), or -1 for a new coefficient of a
/// size other than 1.
[[gnu::always_inline]] inline int
decodeRefinementSymbols(BitReader& reader, const HuffmanTable& table, RefinementBit bit,
                        CoefficientBlock block, int first, int last, int& eobRun) noexcept {
    int k = first;
    for (; k <= last; ++k) {
        const int symbol = decodeSymbol(reader, table);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        int newValue = 0;
        if (size != 0) {
            if (size != 1)
                return -1;
            newValue = reader.getBitsNoMarkers(1) != 0 ? bit.plusOne : bit.minusOne;
        } else if (run != 15) {
            eobRun = readEobRun(reader, run);
            return k;
        }
        k = passZeroRun(reader, bit, block, k, last, run);
        if (newValue != 0 && k <= 63)
            block[zigZag[k]] = low16(newValue);
    }
    return k;
}

} // namespace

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
    if (!openStores())
        return false;
    for (;;) {
        bool failed;
        if (initScan(failed) == 0) // the end of the image, or a failure
            return !failed && prepareOutputPass();
        if (!checkProgressiveScan() || !decodeScan(blockDecoderForScan()))
            return false;
        // The next marker search starts at the marker that ended the scan.
        reader.reloadRaw();
    }
}

bool Decoder::openStores() noexcept {
    for (int c = 0; c < frameComponentCount; ++c) {
        const int across = componentH[c] * frameMcusX;
        const int down = componentV[c] * frameMcusY;
        if (!openStore(dcStores[c], across, down, 1) ||
            !openStore(acStores[c], across, down, blockSize))
            return false;
    }
    return true;
}

bool Decoder::checkProgressiveScan() noexcept {
    const bool dcScan = spectralFirst == 0;
    if (spectralFirst > spectralLast || spectralLast > 63 || (!dcScan && scanComponentCount != 1) ||
        (dcScan && spectralLast != 0)) {
        stop(Status::badSpectralSelection);
        return false;
    }
    if (approxHigh != 0 && approxLow != approxHigh - 1) {
        stop(Status::badSuccessiveApproximation);
        return false;
    }
    return true;
}

Decoder::BlockDecoder Decoder::blockDecoderForScan() const noexcept {
    // By whether the scan holds AC coefficients, then whether it refines earlier ones.
    static constexpr BlockDecoder decoders[2][2] = {
        {&Decoder::decodeBlockDcFirst, &Decoder::decodeBlockDcRefine},
        {&Decoder::decodeBlockAcFirst, &Decoder::decodeBlockAcRefine},
    };
    return decoders[spectralFirst != 0 ? 1 : 0][approxHigh != 0 ? 1 : 0];
}

bool Decoder::prepareOutputPass() noexcept {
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
    std::array<int, maxComponents> y{};
    for (int row = 0; row < scanMcusY; ++row) {
        if (!decodeScanRow(decodeBlock, y))
            return false;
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

bool Decoder::decodeScanRow(BlockDecoder decodeBlock,
                            const std::array<int, maxComponents>& y) noexcept {
    const bool singleComponent = scanComponentCount == 1;
    std::array<int, maxComponents> x{};
    for (int mcu = 0; mcu < scanMcusX; ++mcu) {
        if (restartInterval != 0 && restartsLeft == 0 && !processRestart())
            return false;
        BlockInMcu position;
        for (int b = 0; b < blocksPerMcu; ++b) {
            const int c = mcuBlockComponent[b];
            if (!(this->*decodeBlock)(c, x[c] + position.dx, y[c] + position.dy))
                return false;
            position.step(singleComponent, componentH[c], componentV[c], x[c]);
        }
        --restartsLeft;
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
            eobRun = readEobRun(reader, run) - 1; // this block is the first of the run
            break;
        }
    }
    return true;
}

bool Decoder::decodeBlockAcRefine(int component, int x, int y) noexcept {
    const RefinementBit bit(approxLow);
    const CoefficientBlock block(acStores[component].at(x, y), blockSize);
    int k = spectralFirst;
    if (eobRun == 0) {
        k = decodeRefinementSymbols(reader, *huffmanTables[componentAcSlot[component]], bit, block,
                                    spectralFirst, spectralLast, eobRun);
        if (k < 0) {
            stop(Status::corruptData);
            return false;
        }
    }
    if (eobRun > 0) {
        refineRest(reader, bit, block, k, spectralLast);
        --eobRun;
    }
    return true;
}

void Decoder::loadNextRow() noexcept {
    std::array<int, maxComponents> x{};
    for (int mcu = 0; mcu < scanMcusX; ++mcu) {
        BlockInMcu position;
        std::int16_t* block = mcuCoefficients;
        for (int b = 0; b < blocksPerMcu; ++b, block += blockSize) {
            const int c = mcuBlockComponent[b];
            const std::int16_t* quant = quantTables[componentQuant[c]];
            const int bx = x[c] + position.dx;
            const int by = componentBlockRow[c] + position.dy;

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

            position.step(scanComponentCount == 1, componentH[c], componentV[c], x[c]);
        }
        transformMcu(mcu);
    }

    for (int c = 0; c < frameComponentCount; ++c)
        componentBlockRow[c] += frameComponentCount == 1 ? 1 : componentV[c];
}

} // namespace ocrin::jpeg
