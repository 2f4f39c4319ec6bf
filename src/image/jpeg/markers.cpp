/*
 * Finds the start of a JPEG image and turns its marker segments into decoder state: Huffman and
 * quantisation tables, restart interval, frame geometry, scan selectors and pixel density. The
 * marker loop hands each segment to its reader and returns the code of the frame, scan or image
 * marker that ended it, with that marker's own segment still unread. The frame header must come
 * before a scan header, which looks its components up by the ids stored there. Reads return plain
 * values, so failure is kept in the decoder through stop() and tested with stopped(). Exif data is
 * first copied to memory, because its offsets may point anywhere in the segment.
 */
#include "image/jpeg/decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

// Marker segments: the marker loop and every segment it reads.

namespace ocrin::jpeg {

namespace {

namespace marker {
constexpr std::uint32_t sof0 = 0xC0, sof1 = 0xC1, sof2 = 0xC2, sof9 = 0xC9;
constexpr std::uint32_t dht = 0xC4, jpg = 0xC8, dac = 0xCC;
constexpr std::uint32_t rst0 = 0xD0, rst7 = 0xD7;
constexpr std::uint32_t soi = 0xD8, eoi = 0xD9, sos = 0xDA, dqt = 0xDB, dri = 0xDD;
constexpr std::uint32_t app0 = 0xE0, app1 = 0xE1, tem = 0x01;
} // namespace marker

/// Markers that end the marker loop: every start of frame, SOI, EOI and SOS.
bool endsMarkerLoop(std::uint32_t code) noexcept {
    // DHT, JPG and DAC have codes inside the C0..CF range but start no frame, so they are taken
    // out.
    const bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != marker::dht &&
                              code != marker::jpg && code != marker::dac;
    return startOfFrame || code == marker::soi || code == marker::eoi || code == marker::sos;
}

/// How far back a stream may put its start of image.
constexpr int maxBytesBeforeSoi = 4095;

/// Units of a JFIF density.
constexpr std::uint32_t jfifAspectOnly = 0, jfifPerInch = 1, jfifPerCentimetre = 2;
/// Units of an Exif ResolutionUnit.
constexpr std::uint32_t exifPerInch = 2, exifPerCentimetre = 3;
constexpr float centimetresPerInchTimes100 = 39.37008f; // 100 / 2.54
/// Resolution that an Exif segment gives when it states none.
constexpr double exifDefaultResolution = 72;

/// A density, or -1 when it is zero or otherwise meaningless.
float densityOrUnstated(double value) noexcept {
    // The finite test also catches the infinity or NaN that a rational with a zero denominator
    // gives.
    return std::isfinite(value) && value > 0 ? static_cast<float>(value) : -1.0f;
}

// Pixel aspect as horizontal over vertical density: 300 by 150 gives 2. One unusable density makes
// the whole ratio unstated, which also keeps the division away from zero.
float ratioOrUnstated(double horizontal, double vertical) noexcept {
    if (densityOrUnstated(horizontal) < 0 || densityOrUnstated(vertical) < 0)
        return -1;
    return static_cast<float>(horizontal / vertical);
}

// Dividing 100 by the constant gives 2.54, so 118 per centimetre becomes about 299.7 per inch.
float perCentimetreToDpi(double perCentimetre) noexcept {
    if (densityOrUnstated(perCentimetre) < 0)
        return -1;
    return static_cast<float>(perCentimetre) * 100.0f / centimetresPerInchTimes100;
}

/// Exif's TIFF structure: offsets from its start, in the byte order its header names. Every read
/// is checked against the end.
class TiffReader {
public:
    // Keeps only the pointer: the bytes must outlive the reader and its copies.
    TiffReader(const std::uint8_t* start, std::uint32_t size, bool mostSignificantFirst) noexcept
        : bytes(start), length(size), bigEndian(mostSignificantFirst) {}

    bool read16(std::uint32_t offset, std::uint32_t& value) const noexcept {
        // The first test keeps the subtraction from wrapping; comparing `offset + 2` with the
        // length instead could wrap for an offset near 2^32. On failure `value` is left as it was.
        if (offset > length || length - offset < 2)
            return false;
        const std::uint32_t a = bytes[offset];
        const std::uint32_t b = bytes[offset + 1];
        value = bigEndian ? a << 8 | b : b << 8 | a;
        return true;
    }

    bool read32(std::uint32_t offset, std::uint32_t& value) const noexcept {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        // The second offset cannot wrap, because the first read has shown that two bytes lie at
        // `offset`.
        if (!read16(offset, first) || !read16(offset + 2, second))
            return false;
        // The byte order also decides which half comes first: 00 01 00 02 in big-endian and 02 00
        // 01 00 in little-endian both give 0x00010002.
        value = bigEndian ? first << 16 | second : second << 16 | first;
        return true;
    }

    /// An unsigned rational, as a double.
    bool readRational(std::uint32_t offset, double& value) const noexcept {
        std::uint32_t numerator = 0;
        std::uint32_t denominator = 0;
        if (!read32(offset, numerator) || !read32(offset + 4, denominator))
            return false;
        // A zero denominator is not refused here; densityOrUnstated later turns the result into
        // -1.
        value = static_cast<double>(numerator) / static_cast<double>(denominator);
        return true;
    }

    std::uint32_t size() const noexcept { return length; }

private:
    const std::uint8_t* bytes;
    std::uint32_t length;
    bool bigEndian;
};

/// Real files chain two IFDs (the image's and the thumbnail's); a longer chain is taken for a
/// damaged or looping one.
constexpr int maxExifIfds = 64;

namespace tag {
constexpr std::uint32_t xResolution = 282, yResolution = 283, resolutionUnit = 296;
} // namespace tag

// An entry holds a 2-byte id, a 2-byte type, a 4-byte count and a 4-byte field with the value or
// its offset, hence the 8 added to reach that field.
constexpr std::uint32_t ifdEntryBytes = 12;

/// Reads a TIFF header: the byte order, the magic number and the offset of the first IFD, which
/// goes to `firstIfd`. Nothing for a damaged header.
std::optional<TiffReader> openTiff(const std::uint8_t* tiff, std::uint32_t length,
                                   std::uint32_t& firstIfd) noexcept {
    constexpr std::uint32_t tiffMagic = 42;
    // The header is 8 bytes: byte order, magic number and first offset. The test must precede the
    // direct look at the first two bytes.
    if (length < 8)
        return std::nullopt;
    const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return std::nullopt;
    const TiffReader file(tiff, length, bigEndian);
    std::uint32_t magic = 0;
    // The magic number is read in the byte order just found, so a header whose order mark
    // disagrees with its data fails here.
    if (!file.read16(2, magic) || magic != tiffMagic || !file.read32(4, firstIfd))
        return std::nullopt;
    return file;
}

/// The resolution tags of an Exif segment; each keeps its default until a tag states it.
struct ExifResolution {
    // A file that states only a vertical resolution of 144 therefore gets a pixel aspect of 72 /
    // 144 = 0.5.
    double horizontal = exifDefaultResolution;
    double vertical = exifDefaultResolution;
    std::uint32_t unit = exifPerInch;
};

/// Reads the resolution tags of the IFD at `ifd`, and the offset of the next IFD into
/// `nextIfd`. False when the IFD or a resolution's value lies beyond the end.
bool readIfd(const TiffReader& file, std::uint32_t ifd, ExifResolution& resolution,
             std::uint32_t& nextIfd) noexcept {
    std::uint32_t entries = 0;
    if (!file.read16(ifd, entries))
        return false;
    const std::uint32_t firstEntry = ifd + 2;
    // Covers the entries and the 4-byte offset of the next IFD behind them. With the IFD at 8 and
    // two entries, the first entry is at 10 and the end at 10 + 24 + 4 = 38. The sum is made in 64
    // bits so that it cannot wrap.
    const std::uint64_t end = std::uint64_t{firstEntry} + entries * ifdEntryBytes + 4;
    if (end > file.size())
        return false;

    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t entry = firstEntry + i * ifdEntryBytes;
        const std::uint32_t valueField = entry + 8;
        std::uint32_t id = 0;
        std::uint32_t offset = 0;
        // The results of these reads can be ignored, since the test of `end` has shown that the
        // whole entry table is inside the segment.
        file.read16(entry, id);
        file.read32(valueField, offset);
        if (id == tag::xResolution || id == tag::yResolution) {
            double& value = id == tag::xResolution ? resolution.horizontal : resolution.vertical;
            // The rational lies outside the entry, at an offset the file chooses, so this read can
            // fail even though the entry itself was in bounds.
            if (!file.readRational(offset, value))
                return false;
        } else if (id == tag::resolutionUnit) {
            // A 16-bit value sits in the first two bytes of the field, so it is read again at that
            // width: in big-endian data the 32-bit read would turn 2 into 0x00020000.
            file.read16(valueField, resolution.unit);
        }
    }
    file.read32(firstEntry + entries * ifdEntryBytes, nextIfd);
    return true;
}

/// Reads every IFD of the chain that starts at `ifd` (not 0). False for a damaged IFD, or a
/// chain that loops or runs longer than `maxExifIfds`.
bool readIfdChain(const TiffReader& file, std::uint32_t ifd, ExifResolution& resolution) noexcept {
    std::array<std::uint32_t, maxExifIfds> visited{};
    int ifdCount = 0;
    while (ifd != 0) {
        // Tested before the store below, so the array is never written past its last entry. A
        // chain of exactly 64 IFDs still passes if its last link is 0.
        if (ifdCount == maxExifIfds)
            return false;
        const auto earlier = std::span(visited).first(ifdCount);
        if (std::find(earlier.begin(), earlier.end(), ifd) != earlier.end())
            return false;
        visited[ifdCount++] = ifd;
        // `ifd` is passed by value as the place to read and by reference as the place for the next
        // offset, so the call advances the chain. The resolution is shared: a tag in a later IFD
        // replaces the same tag of an earlier one.
        if (!readIfd(file, ifd, resolution, ifd))
            return false;
    }
    return true;
}

} // namespace

// Leaves the reader just behind SOI. An image that starts at the first byte is accepted at once;
// otherwise a limited search follows, with a stricter test of what it finds.
bool Decoder::locateStartOfImage() noexcept {
    std::uint32_t previous = readByte();
    std::uint32_t current = readByte();
    if (previous == 0xFF && current == marker::soi)
        return !stopped();

    // The pair of bytes slides by one each step, so FF FF D8 is found too: the second FF becomes
    // `previous` and D8 completes the marker. At most 4095 further bytes are read.
    for (int bytesLeft = maxBytesBeforeSoi;; --bytesLeft) {
        if (bytesLeft == 0 || stopped()) {
            stop(Status::noStartOfImage);
            return false;
        }
        previous = current;
        current = readByte();
        if (previous != 0xFF)
            continue;
        if (current == marker::soi)
            break;
        // An end of image ahead of any start means there is no image to look for further on.
        if (current == marker::eoi) {
            stop(Status::noStartOfImage);
            return false;
        }
    }
    // Found in the middle of other data, SOI counts only when a marker follows.
    if (reader.nextByteInWindow() != 0xFF) {
        stop(Status::noStartOfImage);
        return false;
    }
    return !stopped();
}

// Reads up to and including the frame header, storing the tables and densities met on the way. The
// frame's marker fixes whether the image is progressive, which readScanHeader depends on later.
bool Decoder::locateFrameHeader() noexcept {
    if (!locateStartOfImage())
        return false;
    const int code = processMarkers(false);
    switch (code) {
    // The loop has already failed, so no second status is set over the first.
    case 0:
        return false;
    case marker::sof0:
    case marker::sof1:
        break;
    case marker::sof2:
        isProgressive = true;
        break;
    case marker::sof9:
        stop(Status::arithmeticCoding);
        return false;
    // Besides the other frame types, this takes an SOI, EOI or SOS that arrives before any frame
    // header.
    default:
        stop(Status::unsupportedFrame);
        return false;
    }
    return readFrameHeader();
}

// Returns the marker that ended the loop, leaving its segment to the caller, or 0 when a segment
// reader refused or the decoder stopped. 0 cannot be mistaken for a marker, as a zero code is
// passed over below.
int Decoder::processMarkers(bool allowRestartMarkers) noexcept {
    for (;;) {
        const std::uint32_t code = readMarkerCode();
        // This must come before the test for zero: a stopped read also gives 0, and going on with
        // it would loop without end.
        if (stopped())
            return 0;
        // FF 00 stands for a data byte FF, not for a marker, so the search goes on.
        if (code == 0)
            continue;
        if (endsMarkerLoop(code))
            return static_cast<int>(code);
        if (!readSegment(code, allowRestartMarkers) || stopped())
            return 0;
    }
}

std::uint32_t Decoder::readMarkerCode() noexcept {
    // Bytes other than FF between segments, and FF fill bytes, are passed over.
    std::uint32_t code;
    // The stop test belongs inside the loop, because a source that has ended need not supply
    // another FF.
    do {
        code = readByte();
        if (stopped())
            return 0;
    } while (code != 0xFF);
    // Fill bytes are skipped here: FF FF FF DB gives the code DB.
    do {
        code = readByte();
    } while (code == 0xFF);
    return code;
}

// Handles one segment whose marker has just been read. The readers it calls take the length word
// themselves and, on success, leave the stream at the segment's end, where the marker search
// resumes. False ends the marker loop.
bool Decoder::readSegment(std::uint32_t code, bool allowRestartMarkers) noexcept {
    switch (code) {
    case marker::dht:
        return readHuffmanTables();
    case marker::dqt:
        return readQuantizationTables();
    case marker::dri:
        return readRestartInterval();
    case marker::app0:
        return readJfif();
    case marker::app1:
        return readExif();
    case marker::dac:
        stop(Status::arithmeticCoding);
        return false;
    case marker::tem:
    case marker::jpg:
        return false;
    default:
        break;
    }
    // Restart markers stand alone, without a length word, so nothing may be read for them.
    if (code >= marker::rst0 && code <= marker::rst7)
        return allowRestartMarkers;
    // A segment's length counts its own two bytes: a length of 16 leaves 14 to skip, and anything
    // below 2 would make the skip negative.
    const std::uint32_t length = readWord();
    if (length < 2) {
        stop(Status::badSegmentLength);
        return false;
    }
    return skipBytes(static_cast<int>(length) - 2);
}

bool Decoder::skipBytes(int count) noexcept {
    for (int i = 0; i < count; ++i)
        readByte();
    return !stopped();
}

// One segment may hold several tables, each a selector byte, 16 counts of codes by length, and the
// symbols in code order. They are only stored here as definitions.
bool Decoder::readHuffmanTables() noexcept {
    std::uint32_t left = readWord();
    if (left < 2) {
        stop(Status::badHuffmanTable);
        return false;
    }
    left -= 2;

    // Symbols beyond a table's count keep what an earlier table of this segment left.
    std::array<std::uint8_t, 256> symbols{};
    while (left > 0) {
        const std::uint32_t index = readByte();
        std::array<std::uint8_t, 17> counts{};
        std::uint32_t total = 0;
        for (int length = 1; length <= 16; ++length) {
            counts[length] = static_cast<std::uint8_t>(readByte());
            total += counts[length];
        }
        // Keeps the symbol loop within the 256 entries.
        if (total > 255) {
            stop(Status::tooManyHuffmanCodes);
            return false;
        }
        for (std::uint32_t i = 0; i < total; ++i)
            symbols[i] = static_cast<std::uint8_t>(readByte());
        if (stopped())
            return false;
        // Without this test the unsigned subtraction would wrap and the loop would run on into the
        // following data.
        if (left < 17 + total) {
            stop(Status::badHuffmanTable);
            return false;
        }
        left -= 17 + total;

        // Bit 4 of the selector marks an AC table, and those follow the four DC slots: 0x00 is
        // slot 0 and 0x11 is slot 5. readScanHeader adds the same 4 to its AC selectors, so the
        // two must change together.
        const std::uint32_t slot = (index & 0x0F) + ((index & 0x10) != 0 ? 4 : 0);
        if (slot >= huffmanDefinitions.size()) {
            stop(Status::badHuffmanSlot);
            return false;
        }
        // Such counts would place codes beyond the look-up tables and the tree.
        if (!fitsCodeSpace(counts)) {
            stop(Status::badHuffmanTable);
            return false;
        }
        // Memory is taken once per slot; a later definition of the same slot overwrites the
        // earlier one in place.
        if (!huffmanDefinitions[slot]) {
            huffmanDefinitions[slot] = arena.allocateArray<HuffmanDefinition>(1, false);
            if (!huffmanDefinitions[slot]) {
                stop(Status::outOfMemory);
                return false;
            }
        }
        huffmanDefinitions[slot]->counts = counts;
        huffmanDefinitions[slot]->symbols = symbols;
    }
    return true;
}

bool Decoder::readQuantizationTables() noexcept {
    std::uint32_t left = readWord();
    if (left < 2) {
        stop(Status::badQuantizationLength);
        return false;
    }
    left -= 2;

    // An 8-bit table takes 65 bytes and a 16-bit one 129. A segment of length 132 thus leaves 130
    // and holds two 8-bit tables.
    while (left > 0) {
        const std::uint32_t header = readByte();
        const bool sixteenBit = (header >> 4) != 0;
        const std::uint32_t id = header & 0x0F;
        if (id >= quantTables.size()) {
            stop(Status::badQuantizationTable);
            return false;
        }
        if (!quantTables[id]) {
            quantTables[id] = arena.allocateArray<std::int16_t>(blockSize, false);
            if (!quantTables[id]) {
                stop(Status::outOfMemory);
                return false;
            }
        }
        for (int i = 0; i < blockSize; ++i) {
            std::uint32_t value = readByte();
            if (sixteenBit)
                value = value << 8 | readByte();
            // Values stay in the order of the stream, which is zig-zag. The progressive output
            // pass relies on this when it multiplies entry k by the coefficient at zig-zag
            // position k.
            quantTables[id][i] = static_cast<std::int16_t>(value);
        }
        const std::uint32_t tableBytes = 1 + (sixteenBit ? 128 : 64);
        if (stopped())
            return false;
        if (left < tableBytes) {
            stop(Status::shortQuantizationTable);
            return false;
        }
        left -= tableBytes;
    }
    return true;
}

bool Decoder::readRestartInterval() noexcept {
    // The length is fixed: two bytes for itself and two for the interval. An interval of 0 means
    // that scans have no restarts.
    if (readWord() != 4) {
        stop(Status::badRestartLength);
        return false;
    }
    restartInterval = static_cast<int>(readWord());
    return !stopped();
}

bool Decoder::readJfif() noexcept {
    constexpr std::uint32_t signatureBytes = 5;
    constexpr std::uint32_t densityBytes = 7; // version, unit, horizontal and vertical density
    std::uint32_t length = readWord();
    // The segment must hold its length word and all five signature bytes, so 7 is the least that
    // passes and the subtraction after the signature cannot wrap.
    if (length <= 2 + signatureBytes - 1) {
        stop(Status::badSegmentLength);
        return false;
    }
    std::array<std::uint8_t, signatureBytes> signature;
    for (std::uint8_t& byte : signature)
        byte = static_cast<std::uint8_t>(readByte());
    length -= 2 + signatureBytes;

    // The comparison takes in the string's terminating zero as the fifth byte. An APP0 segment of
    // another kind is not an error; its bytes are skipped at the end.
    if (std::memcmp(signature.data(), "JFIF", signatureBytes) == 0 && length >= densityBytes) {
        readWord(); // version
        const std::uint32_t unit = readByte();
        const std::uint32_t horizontal = readWord();
        const std::uint32_t vertical = readWord();
        length -= densityBytes;

        // The ratio holds whatever the unit, since the unit cancels out. An unknown unit leaves
        // dpiY unchanged.
        pixelAspect = ratioOrUnstated(horizontal, vertical);
        if (unit == jfifAspectOnly)
            dpiY = -1;
        else if (unit == jfifPerInch)
            dpiY = densityOrUnstated(vertical);
        else if (unit == jfifPerCentimetre)
            dpiY = perCentimetreToDpi(vertical);
    }
    // Passes over what follows the densities, such as a thumbnail. A length of 16 is 9 after the
    // signature and 2 after the densities, so 2 bytes are skipped.
    return skipBytes(static_cast<int>(length));
}

bool Decoder::readExif() noexcept {
    const std::uint32_t length = readWord();
    if (length < 2) {
        stop(Status::badSegmentLength);
        return false;
    }
    const std::uint32_t payloadBytes = length - 2;
    // The extra byte keeps the request above zero: for an empty payload malloc(0) may return null,
    // which would be taken for a lack of memory.
    const std::unique_ptr<std::uint8_t, FreeBlock> payload(
        static_cast<std::uint8_t*>(std::malloc(payloadBytes + 1)));
    if (!payload) {
        stop(Status::outOfMemory);
        return false;
    }
    for (std::uint32_t i = 0; i < payloadBytes; ++i)
        payload.get()[i] = static_cast<std::uint8_t>(readByte());
    if (stopped())
        return false;

    // Four letters and two zero bytes, the second being the literal's own terminator. APP1 also
    // carries other kinds of data, which are ignored without an error; their bytes have been
    // consumed by now.
    constexpr std::uint32_t signatureBytes = 6;
    if (payloadBytes < signatureBytes || std::memcmp(payload.get(), "Exif\0", signatureBytes) != 0)
        return true;
    return readExifResolution(payload.get() + signatureBytes, payloadBytes - signatureBytes);
}

// Offsets in the structure count from `tiff`, which is why the caller passes the address behind
// the signature. Values found here replace those of an earlier JFIF segment, and a damaged
// structure stops the decoder.
bool Decoder::readExifResolution(const std::uint8_t* tiff, std::uint32_t length) noexcept {
    std::uint32_t ifd = 0;
    const std::optional<TiffReader> file = openTiff(tiff, length, ifd);
    if (!file) {
        stop(Status::corruptData);
        return false;
    }
    // Offset 0 means that there is no IFD, so the default resolution applies in both directions.
    if (ifd == 0) {
        dpiY = static_cast<float>(exifDefaultResolution);
        pixelAspect = 1;
        return true;
    }

    ExifResolution resolution;
    if (!readIfdChain(*file, ifd, resolution)) {
        stop(Status::corruptData);
        return false;
    }
    // With any other unit the density and aspect keep their earlier values.
    if (resolution.unit == exifPerInch) {
        dpiY = densityOrUnstated(resolution.vertical);
        pixelAspect = ratioOrUnstated(resolution.horizontal, resolution.vertical);
    } else if (resolution.unit == exifPerCentimetre) {
        dpiY = perCentimetreToDpi(resolution.vertical);
        pixelAspect = ratioOrUnstated(resolution.horizontal, resolution.vertical);
    }
    return true;
}

// Stores the image size and each component's id, sampling factors and quantisation table number.
// Whether that table exists is not asked here, as it may still be defined after the frame header.
bool Decoder::readFrameHeader() noexcept {
    constexpr std::uint32_t maxSide = 16384;
    const std::uint32_t length = readWord();
    if (readByte() != 8) {
        stop(Status::badPrecision);
        return false;
    }
    const std::uint32_t rows = readWord();
    if (rows < 1 || rows > maxSide) {
        stop(Status::badHeight);
        return false;
    }
    const std::uint32_t columns = readWord();
    if (columns < 1 || columns > maxSide) {
        stop(Status::badWidth);
        return false;
    }
    const std::uint32_t count = readByte();
    // Bounds the loop that fills the per-component arrays.
    if (count > maxComponents) {
        stop(Status::tooManyComponents);
        return false;
    }
    // Eight bytes cover length, precision, height, width and count, and each component adds three:
    // 17 for three components. The length can be judged only now that the count is known.
    if (length != 8 + 3 * count) {
        stop(Status::badFrameLength);
        return false;
    }
    imageHeight = static_cast<int>(rows);
    imageWidth = static_cast<int>(columns);
    frameComponentCount = static_cast<int>(count);
    for (int c = 0; c < frameComponentCount; ++c) {
        componentId[c] = static_cast<int>(readByte());
        const std::uint32_t factors = readByte();
        // The high four bits are the horizontal factor and the low four the vertical one: 0x21
        // means two blocks across and one down.
        componentH[c] = static_cast<int>(factors >> 4);
        componentV[c] = static_cast<int>(factors & 15);
        componentQuant[c] = static_cast<int>(readByte());
    }
    return !stopped();
}

// Translates the scan's component ids into frame indices and stores the table slots, spectral band
// and bit positions for the scan. It needs the component ids that readFrameHeader stored.
bool Decoder::readScanHeader() noexcept {
    const std::uint32_t length = readWord();
    const std::uint32_t count = readByte();
    if (count < 1 || count > maxComponents || length != 6 + 2 * count) {
        stop(Status::badScanHeader);
        return false;
    }
    scanComponentCount = static_cast<int>(count);
    for (int i = 0; i < scanComponentCount; ++i) {
        const int id = static_cast<int>(readByte());
        const std::uint32_t selectors = readByte();
        int c = 0;
        // The search ends at frameComponentCount when no component has this id, and
        // `scanComponents` then receives an index, never the file's id.
        while (c < frameComponentCount && componentId[c] != id)
            ++c;
        if (c == frameComponentCount) {
            stop(Status::unknownScanComponent);
            return false;
        }
        // A component named twice would overrun the MCU's block arrays.
        for (int j = 0; j < i; ++j) {
            if (scanComponents[j] == c) {
                stop(Status::badScanHeader);
                return false;
            }
        }
        scanComponents[i] = c;
        componentDcSlot[c] = static_cast<int>(selectors >> 4);
        // Selectors of 0x11 give DC slot 1 and AC slot 5, matching the slots that
        // readHuffmanTables fills.
        componentAcSlot[c] = static_cast<int>(selectors & 15) + 4;
    }
    // The band is stored as the file gives it; for a progressive image checkProgressiveScan tests
    // it before any block is decoded.
    spectralFirst = static_cast<int>(readByte());
    spectralLast = static_cast<int>(readByte());
    const std::uint32_t approximation = readByte();
    // 0x21 gives high 2 and low 1, a scan that refines. A high value of 0 marks the first scan of
    // its coefficients.
    approxHigh = static_cast<int>(approximation >> 4);
    approxLow = static_cast<int>(approximation & 15);

    if (!isProgressive) {
        // A sequential scan carries whole blocks, so the band is set to all 64 positions whatever
        // the file states.
        spectralFirst = 0;
        spectralLast = 63;
        // The row decoder reads one interleaved scan of every component in frame order.
        bool complete = scanComponentCount == frameComponentCount;
        for (int i = 0; complete && i < scanComponentCount; ++i)
            complete = scanComponents[i] == i;
        if (!complete) {
            stop(Status::badScanHeader);
            return false;
        }
    }
    return !stopped();
}

} // namespace ocrin::jpeg
