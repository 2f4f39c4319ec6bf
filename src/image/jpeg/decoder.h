#pragma once

#include "image/jpeg/arena.h"
#include "image/jpeg/bit_reader.h"
#include "image/jpeg/colour_convert.h"
#include "image/jpeg/huffman.h"
#include "image/jpeg/status.h"

#include <array>
#include <cstdint>

// The JPEG decoder: baseline and extended sequential Huffman frames and progressive ones, 8-bit,
// grey or YCbCr with 1x1, 2x1, 1x2 or 2x2 luma sampling and 1x1 chroma, up to 16384 pixels a
// side. It reads its stream once, through a read function, and hands the picture out line by
// line. One decoder serves one picture on one thread; its memory lives until it is destroyed.

namespace ocrin::jpeg {

class Decoder {
public:
    Decoder() noexcept;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    /// Finds the start of the image and reads every segment up to and including the frame
    /// header. `read` must outlive the decoder's use of it.
    bool readHeader(ReadFunction read) noexcept;
    /// Lays the frame out and sets up its first scan; a progressive image's scans are all
    /// decoded here.
    bool prepare() noexcept;
    /// 0 and the next line (grey, or R, G, B, 255 per pixel; valid until the next call); 1 when
    /// every line has been handed out; -1 on failure.
    int decode(const std::uint8_t*& line, int& length) noexcept;

    /// ok until the decoder stops; then why it stopped. A stopped decoder stays stopped.
    Status status() const noexcept;
    int width() const noexcept { return imageWidth; }
    int height() const noexcept { return imageHeight; }
    int componentCount() const noexcept { return frameComponentCount; }
    /// -1 when the stream states none, or states a zero density.
    float verticalDpi() const noexcept { return dpiY; }
    /// Horizontal over vertical density; -1 when the stream states none, or a zero density.
    float aspectRatio() const noexcept { return pixelAspect; }

private:
    static constexpr int maxComponents = 4;
    static constexpr int maxBlocksPerMcu = 10;
    static constexpr int maxBlocksPerRow = 8192;
    static constexpr int blockSize = 64;

    /// A store of one component's coefficients for every block of a progressive image, as its
    /// scans define them: scaled by their point transform, not yet dequantised.
    struct CoefficientStore {
        std::int16_t* blocks;
        int blocksAcross;
        int blocksDown;
        int valuesPerBlock; // 1 for DC values, 64 for whole blocks in natural order

        std::int16_t* at(int x, int y) const noexcept {
            return blocks + (static_cast<std::size_t>(y) * blocksAcross + x) * valuesPerBlock;
        }
    };

    enum class Layout : std::int32_t { grey, h1v1, h2v1, h1v2, h2v2 };

    using BlockDecoder = bool (Decoder::*)(int component, int x, int y);

    void stop(Status why) noexcept;
    bool stopped() const noexcept { return status() != Status::ok; }

    // Markers and segments.
    bool locateStartOfImage() noexcept;
    bool locateFrameHeader() noexcept;
    /// The code of the marker that ends the loop; 0 on failure.
    int processMarkers(bool allowRestartMarkers) noexcept;
    /// Passes over the bytes before the next marker and answers its code, 0 for a stuffed zero
    /// byte. Meaningless once the decoder has stopped.
    std::uint32_t readMarkerCode() noexcept;
    /// Reads or skips the segment of a marker that does not end the loop. False when the loop
    /// ends there: on failure, or at a marker that has no place among the segments.
    bool readSegment(std::uint32_t code, bool allowRestartMarkers) noexcept;
    std::uint32_t readByte() noexcept { return reader.getBits(8); }
    std::uint32_t readWord() noexcept { return reader.getBits(16); }
    bool skipBytes(int count) noexcept;
    bool readHuffmanTables() noexcept;
    bool readQuantizationTables() noexcept;
    bool readRestartInterval() noexcept;
    bool readJfif() noexcept;
    bool readExif() noexcept;
    bool readFrameHeader() noexcept;
    bool readScanHeader() noexcept;
    /// False and -230 for a damaged Exif payload (after its "Exif\0\0" signature).
    bool readExifResolution(const std::uint8_t* tiff, std::uint32_t length) noexcept;

    // Frame and scan set-up.
    bool initFrame() noexcept;
    void calcMcuBlockOrder() noexcept;
    /// 1 when a scan is ready, 0 at the end of the image or on failure (`failed` tells which).
    int initScan(bool& failed) noexcept;
    bool checkHuffmanTables() noexcept;

    // Sequential scans.
    bool decodeNextRow() noexcept;
    /// False for coefficients past the end of a block or a DC size above 15.
    bool decodeMcu() noexcept;
    bool processRestart() noexcept;
    void transformMcu(int mcu) noexcept;
    void transformMcuExpand(int mcu) noexcept;

    // Progressive scans.
    /// Decodes every scan into the coefficient stores, then sets up the output pass.
    bool initProgressive() noexcept;
    bool openStores() noexcept;
    bool openStore(CoefficientStore& store, int across, int down, int valuesPerBlock) noexcept;
    /// Whether the scan's spectral selection and successive approximation make sense.
    bool checkProgressiveScan() noexcept;
    BlockDecoder blockDecoderForScan() const noexcept;
    bool prepareOutputPass() noexcept;
    bool decodeScan(BlockDecoder decodeBlock) noexcept;
    /// Decodes one row of MCUs; `y` holds the first block row of each component in it.
    bool decodeScanRow(BlockDecoder decodeBlock, const std::array<int, maxComponents>& y) noexcept;
    bool decodeBlockDcFirst(int component, int x, int y) noexcept;
    bool decodeBlockDcRefine(int component, int x, int y) noexcept;
    bool decodeBlockAcFirst(int component, int x, int y) noexcept;
    bool decodeBlockAcRefine(int component, int x, int y) noexcept;
    void loadNextRow() noexcept;

    // Lines.
    bool findEndOfImage() noexcept;
    const std::uint8_t* convertLine() noexcept;

    Arena arena;
    BitReader reader;
    Status decodeStatus = Status::ok;
    bool ready = false;

    int imageWidth = 0;
    int imageHeight = 0;
    bool isProgressive = false;

    std::array<HuffmanDefinition*, 8>
        huffmanDefinitions{};                     // per slot: DC tables 0..3, AC tables 4..7
    std::array<HuffmanTable*, 8> huffmanTables{}; // built from the specs at every scan set-up
    std::array<std::int16_t*, 4> quantTables{};   // 64 values each, in zig-zag order

    // Frame.
    Layout layout = Layout::grey;
    int frameComponentCount = 0;
    std::array<int, maxComponents> componentH{};
    std::array<int, maxComponents> componentV{};
    std::array<int, maxComponents> componentQuant{};
    std::array<int, maxComponents> componentId{};
    std::array<int, maxComponents> componentBlocksAcross{};
    std::array<int, maxComponents> componentBlocksDown{};
    int mcuWidth = 0;
    int mcuHeight = 0;
    int frameMcusX = 0;
    int frameMcusY = 0;
    int frameBlocksPerMcu = 0;
    int blocksPerRow = 0;
    int expandedBlocksPerComponent = 0;
    int expandedBlocksPerMcu = 0;
    int expandedBlocksPerRow = 0;
    bool dctUpsample = false;
    int bytesPerPixel = 0;
    int rowBytes = 0;
    int paddedRowBytes = 0;

    // Current scan.
    int scanComponentCount = 0;
    std::array<int, maxComponents> scanComponents{};
    std::array<int, maxComponents> componentDcSlot{};
    std::array<int, maxComponents> componentAcSlot{};
    int spectralFirst = 0;
    int spectralLast = 0;
    int approxLow = 0;
    int approxHigh = 0;
    int blocksPerMcu = 0;
    int scanMcusX = 0;
    int scanMcusY = 0;
    std::array<int, maxBlocksPerMcu> mcuBlockComponent{};

    // Restarts and prediction.
    int restartInterval = 0;
    int restartsLeft = 0;
    int nextRestartNumber = 0;
    std::array<std::uint32_t, maxComponents> lastDc{}; // wraps on corrupt data
    int eobRun = 0;

    // Progressive stores and output pass.
    std::array<CoefficientStore, maxComponents> dcStores{};
    std::array<CoefficientStore, maxComponents> acStores{};
    std::array<int, maxComponents> componentBlockRow{};

    // Row driver.
    int linesLeft = 0;
    int mcuLinesLeft = 0;
    std::int16_t* mcuCoefficients = nullptr; // frameBlocksPerMcu blocks, natural order
    /// Per block of the MCU: 1 + the last zig-zag position its coefficients may reach; every
    /// later position is zero.
    std::array<int, maxBlocksPerMcu> blockMaxZag{};
    std::uint8_t* sampleBuffer = nullptr; // one MCU row of sample blocks
    std::uint8_t* lineBuffer0 = nullptr;
    std::uint8_t* lineBuffer1 = nullptr;
    ColourTables colour{};

    float dpiY = -1;
    float pixelAspect = -1;
};

} // namespace ocrin::jpeg
