/*
 * Turns parsed header fields into the numbers and memory that decoding works from. initFrame picks
 * a layout from the sampling factors, then sizes and allocates the frame's buffers from it.
 * initScan reads up to the next scan, has calcMcuBlockOrder lay out its blocks and
 * checkHuffmanTables build its tables, then resets the decoding state. Results pass between them
 * in Decoder members, and refusals found here are recorded through stop().
 */
#include "image/jpeg/decoder.h"

#include <algorithm>

// Frame and scan set-up: the MCU layout, the buffers of the row driver, and the per-scan state.

namespace ocrin::jpeg {

namespace {

// Rounds up for a non-negative value and a positive divisor: ceilDiv(17, 8) is 24 / 8 = 3.
constexpr int ceilDiv(int value, int divisor) noexcept {
    return (value + divisor - 1) / divisor;
}

} // namespace

bool Decoder::initFrame() noexcept {
    if (frameComponentCount != 1 && frameComponentCount != 3) {
        stop(Status::unsupportedComponentCount);
        return false;
    }
    // Both chroma components must be 1x1, so the luma factors alone can select a colour layout
    // below.
    const bool chromaFull = frameComponentCount == 1 || (componentH[1] == 1 && componentV[1] == 1 &&
                                                         componentH[2] == 1 && componentV[2] == 1);
    // One hex digit per factor: H = 2 and V = 1 give 0x21.
    const int lumaSampling = componentH[0] << 4 | componentV[0];
    bool accepted = chromaFull;
    if (frameComponentCount == 1) {
        accepted = lumaSampling == 0x11;
        layout = Layout::grey;
        frameBlocksPerMcu = 1;
        mcuWidth = mcuHeight = 8;
        bytesPerPixel = 1;
    } else {
        bytesPerPixel = 4;
        switch (lumaSampling) {
        case 0x11:
            layout = Layout::h1v1;
            frameBlocksPerMcu = 3;
            mcuWidth = mcuHeight = 8;
            break;
        case 0x21:
            layout = Layout::h2v1;
            frameBlocksPerMcu = 4;
            mcuWidth = 16;
            mcuHeight = 8;
            break;
        case 0x12:
            layout = Layout::h1v2;
            frameBlocksPerMcu = 4;
            mcuWidth = 8;
            mcuHeight = 16;
            break;
        case 0x22:
            layout = Layout::h2v2;
            frameBlocksPerMcu = 6;
            mcuWidth = mcuHeight = 16;
            break;
        // The MCU size is not set on this path, so the refusal below has to come before the
        // divisions by it.
        default:
            accepted = false;
            break;
        }
    }
    if (!accepted) {
        stop(Status::unsupportedSampling);
        return false;
    }

    frameMcusX = ceilDiv(imageWidth, mcuWidth);
    frameMcusY = ceilDiv(imageHeight, mcuHeight);

    // Rounds the width up to a multiple of 16, the widest MCU: 17 pixels become 32, or 128 bytes
    // at 4 per pixel.
    paddedRowBytes = ((imageWidth + 15) & 0xFFF0) * bytesPerPixel;
    rowBytes = imageWidth * bytesPerPixel;
    lineBuffer0 = arena.allocateArray<std::uint8_t>(paddedRowBytes, true);
    if (layout == Layout::h1v2 || layout == Layout::h2v2)
        lineBuffer1 = arena.allocateArray<std::uint8_t>(paddedRowBytes, true);

    blocksPerRow = frameBlocksPerMcu * frameMcusX;
    if (blocksPerRow > maxBlocksPerRow) {
        stop(Status::rowTooWide);
        return false;
    }

    mcuCoefficients = arena.allocateArray<std::int16_t>(frameBlocksPerMcu * blockSize, false);
    std::fill_n(blockMaxZag.begin(), frameBlocksPerMcu, blockSize);

    // Counts blocks as if every component had luma's resolution: 2x2 colour gives 4 * 3 = 12 per
    // MCU, against the 6 that are coded.
    expandedBlocksPerComponent = componentH[0] * componentV[0];
    expandedBlocksPerMcu = expandedBlocksPerComponent * frameComponentCount;
    expandedBlocksPerRow = expandedBlocksPerMcu * frameMcusX;
    dctUpsample = expandedBlocksPerMcu == 12; // the 2x2 layout and no other

    const int sampleBlocks = dctUpsample ? expandedBlocksPerRow : blocksPerRow;
    sampleBuffer = arena.allocateArray<std::uint8_t>(sampleBlocks * blockSize, false);

    // Tests the allocations together; lineBuffer1 counts only for the two layouts that request it.
    if (!lineBuffer0 || ((layout == Layout::h1v2 || layout == Layout::h2v2) && !lineBuffer1) ||
        !mcuCoefficients || !sampleBuffer) {
        stop(Status::outOfMemory);
        return false;
    }

    linesLeft = imageHeight;
    mcuLinesLeft = 0;
    fillColourTables(colour);
    return true;
}

void Decoder::calcMcuBlockOrder() noexcept {
    int maxH = 1;
    int maxV = 1;
    for (int c = 0; c < frameComponentCount; ++c) {
        maxH = std::max(maxH, componentH[c]);
        maxV = std::max(maxV, componentV[c]);
    }
    for (int c = 0; c < frameComponentCount; ++c) {
        // Rounds twice, first to the component's own samples, then to blocks: width 17 with H = 1
        // of 2 gives 9 samples, hence 2 blocks.
        componentBlocksAcross[c] = ceilDiv(ceilDiv(imageWidth * componentH[c], maxH), 8);
        componentBlocksDown[c] = ceilDiv(ceilDiv(imageHeight * componentV[c], maxV), 8);
    }

    // A scan of one component has one block per MCU and leaves out the blocks that only pad an
    // interleaved MCU. With 2x2 luma and width 17 it has 3 blocks across, where an interleaved
    // scan codes 2 MCUs, or 4 luma blocks.
    if (scanComponentCount == 1) {
        const int c = scanComponents[0];
        scanMcusX = componentBlocksAcross[c];
        scanMcusY = componentBlocksDown[c];
        blocksPerMcu = 1;
        mcuBlockComponent[0] = c;
        return;
    }

    scanMcusX = ceilDiv(ceilDiv(imageWidth, 8), maxH);
    scanMcusY = ceilDiv(ceilDiv(imageHeight, 8), maxV);
    blocksPerMcu = 0;
    for (int i = 0; i < scanComponentCount; ++i) {
        const int c = scanComponents[i];
        // A component's blocks stay together, in scan order: 2x2 colour listed as 0, 1, 2 gives 0,
        // 0, 0, 0, 1, 2.
        for (int block = 0; block < componentH[c] * componentV[c]; ++block) {
            if (blocksPerMcu < maxBlocksPerMcu)
                mcuBlockComponent[blocksPerMcu++] = c;
        }
    }
}

bool Decoder::checkHuffmanTables() noexcept {
    const auto defined = [this](int slot) noexcept {
        return slot >= 0 && slot < static_cast<int>(huffmanDefinitions.size()) &&
               huffmanDefinitions[slot];
    };
    for (int i = 0; i < scanComponentCount; ++i) {
        const int c = scanComponents[i];
        // A scan needs a DC table only if its band starts at 0, and an AC table only if it extends
        // past 0.
        if ((spectralFirst == 0 && !defined(componentDcSlot[c])) ||
            (spectralLast > 0 && !defined(componentAcSlot[c]))) {
            stop(Status::undefinedHuffmanTable);
            return false;
        }
    }

    // Rebuilds every defined slot for each scan, used or not, so a definition changed between
    // scans takes effect. A slot's memory is allocated once and reused, which works because
    // buildHuffmanTable clears the table first.
    for (std::size_t slot = 0; slot < huffmanDefinitions.size(); ++slot) {
        if (!huffmanDefinitions[slot])
            continue;
        if (!huffmanTables[slot]) {
            huffmanTables[slot] = arena.allocateArray<HuffmanTable>(1, false);
            if (!huffmanTables[slot]) {
                stop(Status::outOfMemory);
                return false;
            }
        }
        if (!buildHuffmanTable(*huffmanDefinitions[slot], *huffmanTables[slot])) {
            stop(Status::badHuffmanTable);
            return false;
        }
    }
    return true;
}

// Returns 1 with `failed` false when a scan is ready, 0 with `failed` false at the end of the
// image, and 0 with `failed` true otherwise.
int Decoder::initScan(bool& failed) noexcept {
    // Set up front so that every early return below counts as a failure unless it clears the flag.
    failed = true;
    const int code = processMarkers(false);
    if (code == 0)
        return 0;
    if (code == 0xD9) { // the end of the image: no further scan
        failed = false;
        return 0;
    }
    if (code != 0xDA) {
        stop(Status::unexpectedMarker);
        return 0;
    }
    if (!readScanHeader())
        return 0;

    // Needs the component list from readScanHeader.
    calcMcuBlockOrder();
    if (!checkHuffmanTables())
        return 0;
    for (int i = 0; i < scanComponentCount; ++i) {
        const int table = componentQuant[scanComponents[i]];
        if (table < 0 || table >= static_cast<int>(quantTables.size()) || !quantTables[table]) {
            stop(Status::undefinedQuantizationTable);
            return 0;
        }
    }

    // DC values are coded as differences, and each scan starts its predictions from 0.
    lastDc.fill(0);
    eobRun = 0;
    // The countdown starts at a full interval, and the first restart marker expected is number 0.
    if (restartInterval != 0) {
        restartsLeft = restartInterval;
        nextRestartNumber = 0;
    }
    // Reached only once the header and all tables have been accepted.
    reader.enterEntropyData();
    failed = false;
    return 1;
}

} // namespace ocrin::jpeg
