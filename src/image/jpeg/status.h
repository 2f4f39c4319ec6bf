#pragma once

#include <cstdint>

// Why a JPEG decode stopped. The codes never leave the decoder: the loader reports every one of
// them as a failed decode.

namespace ocrin::jpeg {

enum class Status : std::int32_t {
    ok = 0,
    tooManyHuffmanCodes = -256,    // more than 255 codes in one table
    badHuffmanSlot = -255,         // class and identifier name a slot of 8 or more
    badHuffmanTable = -254,        // short segment, or counts that over-subscribe the code space
    badQuantizationLength = -253,  // a DQT segment shorter than its length field
    badQuantizationTable = -252,   // a DQT table identifier above 3
    badPrecision = -251,           // samples of other than 8 bits
    badHeight = -250,              // 0 or above 16384
    badWidth = -249,               // 0 or above 16384
    tooManyComponents = -248,      // more than 4 in the frame header
    badFrameLength = -247,         // a frame header length that does not match its components
    badSegmentLength = -246,       // a skipped, APP0 or APP1 segment too short for its length
    badRestartLength = -245,       // a DRI segment of other than 4 bytes
    badScanHeader = -244,          // bad count or length, repeated or (sequentially) missing ones
    unknownScanComponent = -243,   // a scan component that the frame does not have
    arithmeticCoding = -241,       // SOF9 or DAC
    unexpectedMarker = -240,       // a marker other than SOS or EOI where a scan must begin
    noStartOfImage = -239,         // no SOI marker
    unsupportedFrame = -238,       // lossless, hierarchical and the other frame types
    shortQuantizationTable = -237, // a DQT segment shorter than a table it holds
    undefinedQuantizationTable = -235,
    undefinedHuffmanTable = -234,
    unsupportedComponentCount = -232, // other than 1 or 3
    unsupportedSampling = -231,       // other than grey, or 1x1, 2x1, 1x2, 2x2 luma with 1x1 chroma
    corruptData = -230,               // coefficients past the block, bad symbols, a damaged Exif
    badRestartMarker = -229,          // missing or out of sequence
    rowTooWide = -228,                // more than 8192 blocks in an MCU row
    badSpectralSelection = -227,
    badSuccessiveApproximation = -226,
    readFailed = -225, // the read function reported an error, or gave nothing before the end
    outOfMemory = -224,
};

} // namespace ocrin::jpeg
