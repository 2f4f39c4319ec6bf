/*
 * Feeds hand-built JPEG byte streams to the decoder and checks the success flag, status, pixels
 * and density that come back. Most tests are tables: a row pairs a stream with its expected
 * result, and a loop passes the stream through test::decodeBytes and prints the row's name on a
 * mismatch. The streams start from a small grey image that decodes to samples of 128.
 * greyImageWith slips extra segments in ahead of its tables, while headerOf and withFlatScan vary
 * the frame header instead. The density tests build their segments with jfif and exif, which also
 * produce the damaged Exif structures. The rows share no state, so their order does not matter.
 */
#include "decode_helpers.h"
#include "jpeg_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Marker segments, the frame and scan headers, and the failures each of them can report.

namespace {

using ocrin::jpeg::Status;
using test::JpegBuilder;

/// A grey 8 x 8 image around `segments`, which come right after SOI.
std::vector<std::uint8_t> greyImageWith(const std::vector<std::uint8_t>& segments) {
    // What follows the inserted bytes is a complete image, and the density test decodes it with
    // nothing inserted. A failure with `segments` present therefore comes from those bytes, and a
    // harmless segment must leave the pixels at 128.
    JpegBuilder jpeg;
    jpeg.startOfImage().append(segments);
    jpeg.quantTable(0, 1).frame(0xC0, 8, 8, {{1, 1, 1, 0}}).dcTable(0).acTable(0);
    jpeg.scan({{1, 0, 0}}).append(test::flatGreyBlock()).endOfImage();
    return jpeg.stream;
}

std::vector<std::uint8_t> segment(int code, const std::vector<std::uint8_t>& payload) {
    return JpegBuilder().segment(code, payload).stream;
}

/// A frame header of `code` and the tables, without any scan.
JpegBuilder headerOf(int code, int width, int height,
                     const std::vector<test::FrameComponent>& components, int precision = 8) {
    // Only slot 0 of the quantisation, DC and AC tables is filled, so components and scans have to
    // refer to slot 0 unless a missing table is the point of the case. A component is given as id,
    // horizontal factor, vertical factor and quantisation slot: {1, 1, 2, 0} is component 1
    // sampled 1x2. The builder is returned instead of its bytes so that callers can append a scan
    // of their own.
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, 1).dcTable(0).acTable(0);
    jpeg.frame(code, width, height, components, precision);
    return jpeg;
}

// The scan names component 1 alone, even when the frame declares more. The rows with several
// components that use it expect a status about the frame, not about the scan.
std::vector<std::uint8_t> withFlatScan(JpegBuilder jpeg) {
    jpeg.scan({{1, 0, 0}}).append(test::flatGreyBlock()).endOfImage();
    return jpeg.stream;
}

// Requires the exact status for each fault, not just a failed decode. A row should carry one fault
// in an otherwise complete stream, since with two of them the status would depend on which the
// decoder meets first.
TEST(JpegMarkers, SegmentsThatCannotBeReadStopTheDecoder) {
    const std::vector<std::uint8_t> tooManyCodes = [] {
        // The counts run from length 1 upwards, so this asks for 128 codes of 9 bits and 128 of 10
        // bits. They fit a prefix code, as 128/512 + 128/1024 is only 3/8, and each count fits its
        // byte. What remains to be refused is the total of 256.
        std::vector<int> symbols(256, 1);
        return JpegBuilder().huffmanTable(0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 128, 128}, symbols).stream;
    }();
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
        Status status;
    } cases[] = {
        {"lossless frame", withFlatScan(headerOf(0xC3, 8, 8, {{1, 1, 1, 0}})),
         Status::unsupportedFrame},
        {"differential frame", withFlatScan(headerOf(0xC5, 8, 8, {{1, 1, 1, 0}})),
         Status::unsupportedFrame},
        {"arithmetic frame", withFlatScan(headerOf(0xC9, 8, 8, {{1, 1, 1, 0}})),
         Status::arithmeticCoding},
        {"arithmetic progressive frame", withFlatScan(headerOf(0xCA, 8, 8, {{1, 1, 1, 0}})),
         Status::unsupportedFrame},
        {"arithmetic conditioning", greyImageWith(segment(0xCC, {0x00, 0x11})),
         Status::arithmeticCoding},
        {"12-bit samples", withFlatScan(headerOf(0xC1, 8, 8, {{1, 1, 1, 0}}, 12)),
         Status::badPrecision},
        {"no rows", withFlatScan(headerOf(0xC0, 8, 0, {{1, 1, 1, 0}})), Status::badHeight},
        {"16385 rows", withFlatScan(headerOf(0xC0, 8, 16385, {{1, 1, 1, 0}})), Status::badHeight},
        {"16385 columns", withFlatScan(headerOf(0xC0, 16385, 8, {{1, 1, 1, 0}})), Status::badWidth},
        {"5 components",
         withFlatScan(headerOf(
             0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}, {5, 1, 1, 0}})),
         Status::tooManyComponents},
        {"frame length off by one",
         [] {
             // The length follows the two marker bytes, high byte first, so frame[3] is its low
             // byte. One component gives 8 + 3 = 11, which becomes 12 and no longer matches the
             // component count.
             auto stream = withFlatScan(headerOf(0xC0, 8, 8, {{1, 1, 1, 0}}));
             static constexpr std::uint8_t startOfFrame[] = {0xFF, 0xC0};
             const auto frame = std::search(stream.begin(), stream.end(), std::begin(startOfFrame),
                                            std::end(startOfFrame));
             frame[3] = static_cast<std::uint8_t>(frame[3] + 1);
             return stream;
         }(),
         Status::badFrameLength},
        {"256 codes in one table", greyImageWith(tooManyCodes), Status::tooManyHuffmanCodes},
        {"AC table 4", greyImageWith(JpegBuilder().huffmanTable(1, 4, {1}, {0}).stream),
         Status::badHuffmanSlot},
        {"Huffman length 1", greyImageWith({0xFF, 0xC4, 0x00, 0x01}), Status::badHuffmanTable},
        {"Huffman table cut short", greyImageWith([] {
             // Room for the counts and one of the two symbols.
             std::vector<std::uint8_t> payload(17, 0);
             // Byte 0 is the class and slot, and bytes 1 to 16 count the codes of each length, so
             // this announces two codes of 1 bit.
             payload[1] = 2;
             payload.push_back(0x00);
             std::vector<std::uint8_t> stream = segment(0xC4, payload);
             // The second symbol lies just behind the segment. A reader that ignored the segment
             // length would find it and carry on, so the row shows that the length is what counts.
             stream.push_back(0x01);
             return stream;
         }()),
         Status::badHuffmanTable},
        {"quantisation length 1", greyImageWith({0xFF, 0xDB, 0x00, 0x01}),
         Status::badQuantizationLength},
        {"quantisation table 4", greyImageWith(JpegBuilder().quantTable(4, 1).stream),
         Status::badQuantizationTable},
        {"quantisation table cut short", greyImageWith({0xFF, 0xDB, 0x00, 0x05, 0x00, 1, 1}),
         Status::shortQuantizationTable},
        {"16-bit quantisation table in 8-bit room", greyImageWith([] {
             // One byte of precision and slot, then 64 bytes of values. The 0x10 below announces
             // 16-bit values for slot 0, which would need 128 bytes.
             std::vector<std::uint8_t> payload(65, 1);
             payload[0] = 0x10;
             return segment(0xDB, payload);
         }()),
         Status::shortQuantizationTable},
        {"comment of length 1", greyImageWith({0xFF, 0xFE, 0x00, 0x01}), Status::badSegmentLength},
        {"APP0 of length 6", greyImageWith({0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'}),
         Status::badSegmentLength},
        {"APP1 of length 1", greyImageWith({0xFF, 0xE1, 0x00, 0x01}), Status::badSegmentLength},
        {"restart interval of length 5", greyImageWith({0xFF, 0xDD, 0x00, 0x05, 0, 1, 0}),
         Status::badRestartLength},
        {"scan of no components",
         [] {
             JpegBuilder jpeg = headerOf(0xC0, 8, 8, {{1, 1, 1, 0}});
             // Written as a raw segment to get a component count of 0. The remaining bytes are the
             // usual spectral range 0 to 63 and no successive approximation, so only the count is
             // wrong.
             jpeg.segment(0xDA, {0, 0, 63, 0}).append(test::flatGreyBlock()).endOfImage();
             return jpeg.stream;
         }(),
         Status::badScanHeader},
        {"scan of an unknown component",
         [] {
             JpegBuilder jpeg = headerOf(0xC0, 8, 8, {{1, 1, 1, 0}});
             // The frame declares component 1 only, so id 2 has nothing to refer to, although the
             // tables the scan selects do exist.
             jpeg.scan({{2, 0, 0}}).append(test::flatGreyBlock()).endOfImage();
             return jpeg.stream;
         }(),
         Status::unknownScanComponent},
        {"end of image before the scan",
         [] {
             JpegBuilder jpeg = headerOf(0xC0, 8, 8, {{1, 1, 1, 0}});
             jpeg.endOfImage();
             return jpeg.stream;
         }(),
         Status::unexpectedMarker},
        {"a second frame where the scan belongs",
         [] {
             JpegBuilder jpeg = headerOf(0xC0, 8, 8, {{1, 1, 1, 0}});
             jpeg.frame(0xC0, 8, 8, {{1, 1, 1, 0}}).endOfImage();
             return jpeg.stream;
         }(),
         Status::unexpectedMarker},
        {"no start of image", {0x00, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF}, Status::noStartOfImage},
        {"start of image too late",
         [] {
             // A whole, decodable image follows 4096 bytes of filler and must still be refused.
             // The counterpart in StreamsThatBendTheRulesStillDecode has 4000 bytes in front and
             // must decode, so the search limit lies between the two.
             std::vector<std::uint8_t> stream(4096, 0x55);
             const auto image = greyImageWith({});
             stream.insert(stream.end(), image.begin(), image.end());
             return stream;
         }(),
         Status::noStartOfImage},
        {"start of image not followed by a marker",
         {0x12, 0xFF, 0xD8, 0x00, 0xFF, 0xD9},
         Status::noStartOfImage},
        {"2 components", withFlatScan(headerOf(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}})),
         Status::unsupportedComponentCount},
        {"4 components",
         withFlatScan(
             headerOf(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}})),
         Status::unsupportedComponentCount},
        {"chroma sampled 2x1",
         withFlatScan(headerOf(0xC0, 8, 8, {{1, 2, 2, 0}, {2, 2, 1, 0}, {3, 1, 1, 0}})),
         Status::unsupportedSampling},
        {"grey sampled 2x2", withFlatScan(headerOf(0xC0, 8, 8, {{1, 2, 2, 0}})),
         Status::unsupportedSampling},
        {"luma sampled 4x1",
         withFlatScan(headerOf(0xC0, 8, 8, {{1, 4, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}})),
         Status::unsupportedSampling},
        {"AC table that is defined after the scan",
         [] {
             JpegBuilder jpeg;
             jpeg.startOfImage().quantTable(0, 1).dcTable(0);
             jpeg.frame(0xC0, 8, 8, {{1, 1, 1, 0}}).scan({{1, 0, 0}});
             // The AC table does arrive, but behind the entropy-coded data that needs it. Tables
             // count only if they are defined before the scan that selects them.
             jpeg.append(test::flatGreyBlock()).acTable(0).endOfImage();
             return jpeg.stream;
         }(),
         Status::undefinedHuffmanTable},
        {"DC table selector 9",
         [] {
             JpegBuilder jpeg = headerOf(0xC0, 8, 8, {{1, 1, 1, 0}});
             // A selector beyond the four table slots is reported like an empty slot. A table
             // definition for a slot out of range, as in the row "AC table 4", has its own status,
             // badHuffmanSlot.
             jpeg.scan({{1, 9, 0}}).append(test::flatGreyBlock()).endOfImage();
             return jpeg.stream;
         }(),
         Status::undefinedHuffmanTable},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(c.stream);
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.status, c.status) << c.name;
    }
}

// These failures leave the status at ok, so callers have to go by the success flag and cannot take
// Status::ok to mean that an image was decoded.
TEST(JpegMarkers, MarkersOutOfPlaceFailWithoutAStatus) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
    } cases[] = {
        {"TEM", greyImageWith({0xFF, 0x01})},
        {"JPG", greyImageWith({0xFF, 0xC8})},
        {"restart marker in the header", greyImageWith({0xFF, 0xD3})},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(c.stream);
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.status, Status::ok) << c.name;
    }
}

// Unusual streams that must give the same picture as the plain one: 8 x 8 grey samples, one byte
// each, all 128.
TEST(JpegMarkers, StreamsThatBendTheRulesStillDecode) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
    } cases[] = {
        {"start of image after other data",
         [] {
             // 0xFF may be repeated as fill before a marker code. The 0x12 at index 100 ends the
             // first run with a code that is not SOI, so the search has to go on, and the second
             // run leads straight into the image's own FF D8.
             std::vector<std::uint8_t> stream(4000, 0xFF);
             stream[100] = 0x12;
             const auto image = greyImageWith({});
             stream.insert(stream.end(), image.begin(), image.end());
             return stream;
         }()},
        {"fill bytes and stray bytes between segments",
         greyImageWith({0x00, 0x17, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0x00})},
        {"restart interval 0", greyImageWith({0xFF, 0xDD, 0x00, 0x04, 0x00, 0x00})},
        {"DC table 5 as AC table 1",
         [] {
             JpegBuilder jpeg;
             jpeg.startOfImage().quantTable(0, 1).dcTable(0);
             // Class 0 with slot 5 has to land where class 1 with slot 1 does. No table is defined
             // under the AC class here, so the scan, which selects AC table 1, decodes only if the
             // two are the same place.
             jpeg.huffmanTable(0, 5, {0, 0, 0, 0, 0, 0, 0, 1}, {0x00}); // EOB alone
             jpeg.frame(0xC0, 8, 8, {{1, 1, 1, 0}}).scan({{1, 0, 1}});
             test::EntropyWriter bits;
             // The first 4 bits are the DC part of the block. The 8 zero bits after them are the
             // only code of the table above, whose single entry stands at length 8, and they end
             // the block.
             bits.put(0, 4);
             bits.put(0, 8);
             jpeg.append(bits.finish()).endOfImage();
             return jpeg.stream;
         }()},
        {"16-bit quantisation table",
         [] {
             JpegBuilder jpeg;
             // 300 does not fit in a byte, so both bytes of an entry matter. The pixels stay at
             // 128 as they do with a divisor of 1, because the flat block has no coefficient to
             // scale; the row therefore checks that the table is read in full length, not its
             // values.
             jpeg.startOfImage().quantTable16(0, 300).dcTable(0).acTable(0);
             jpeg.frame(0xC1, 8, 8, {{1, 1, 1, 0}});
             return withFlatScan(jpeg);
         }()},
        {"segments after the scan",
         [] {
             JpegBuilder jpeg = headerOf(0xC0, 8, 8, {{1, 1, 1, 0}});
             jpeg.scan({{1, 0, 0}}).append(test::flatGreyBlock());
             // A restart marker without any restart interval and a comment both stand between the
             // scan data and EOI. Neither may disturb the finished picture.
             jpeg.bytes({0xFF, 0xD0}).segment(0xFE, {'x'}).endOfImage();
             return jpeg.stream;
         }()},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(c.stream);
        EXPECT_TRUE(outcome.succeeded) << c.name << ": status " << static_cast<int>(outcome.status);
        EXPECT_EQ(outcome.lines, std::vector<std::uint8_t>(64, 128)) << c.name;
    }
}

TEST(JpegMarkers, AWide1x2FrameFillsItsRowOfBlocksExactly) {
    // 16384 columns of 8 x 16 MCUs of 4 blocks: 8192 blocks in an MCU row, the most there is.
    JpegBuilder jpeg = headerOf(0xC0, 16384, 16, {{1, 1, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}});
    // No entropy-coded data follows the scan header; EOI comes at once. The decoder must still
    // report success and deliver every row.
    jpeg.scan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}).endOfImage();
    const test::DecodeOutcome outcome = test::decodeBytes(jpeg.stream);
    EXPECT_TRUE(outcome.succeeded) << static_cast<int>(outcome.status);
    // Colour comes out with 4 bytes per pixel, unlike the single byte of the grey cases: 16384 *
    // 16 * 4 = 1048576 bytes.
    EXPECT_EQ(outcome.lines.size(), std::size_t{16384} * 16 * 4);
}

// Density segments.

std::vector<std::uint8_t> jfif(int unit, int horizontal, int vertical) {
    // The payload is the identifier with its zero, version 1.2, the unit, both densities with the
    // high byte first, and a thumbnail of 0 x 0. A density of 300 is written as 0x01 0x2C; the
    // casts keep 16 bits, so larger values than 65535 would be cut.
    return segment(0xE0,
                   {'J', 'F', 'I', 'F', 0, 1, 2, static_cast<std::uint8_t>(unit),
                    static_cast<std::uint8_t>(horizontal >> 8),
                    static_cast<std::uint8_t>(horizontal), static_cast<std::uint8_t>(vertical >> 8),
                    static_cast<std::uint8_t>(vertical), 0, 0});
}

struct Rational {
    std::uint32_t numerator;
    std::uint32_t denominator;
};

/// One IFD entry: a rational value, or a short value in the entry itself.
struct TiffEntry {
    // The tag decides which member exif writes: 282 and 283 take `rational`, other tags take
    // `shortValue`, and the member not chosen is ignored.
    int tag;
    Rational rational{};
    int shortValue = 0;
};

/// An Exif APP1 segment: the IFDs one after another from offset 8 of the TIFF structure, chained
/// in order, and their rationals behind them. `nextOfLast` ends the chain (0) or sends it
/// elsewhere; `keep` cuts the TIFF structure short.
std::vector<std::uint8_t> exif(bool bigEndian, const std::vector<std::vector<TiffEntry>>& ifds,
                               std::uint32_t nextOfLast = 0, std::size_t keep = SIZE_MAX) {
    std::vector<std::uint8_t> tiff;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Big-endian starts with the highest byte, little-endian with the lowest. For put(42,
            // 2) the shifts are 8, 0 and give 0, 42 in the first case, and 0, 8 giving 42, 0 in
            // the second.
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            tiff.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    // The offset of the first IFD: 8 is the byte right after this header, and 0 says that there is
    // none.
    put(ifds.empty() ? 0 : 8, 4);

    std::uint32_t ifdStart = 8;
    // The entries need the offsets of their rationals before those are written, so the size of all
    // IFDs is added up first. An IFD takes 2 bytes for the count, 12 per entry and 4 for the link:
    // one IFD of three entries puts the rationals at 8 + 2 + 36 + 4 = 50.
    std::uint32_t rationalStart = 8;
    for (const auto& ifd : ifds)
        rationalStart += 2 + 12 * static_cast<std::uint32_t>(ifd.size()) + 4;
    std::vector<Rational> rationals;
    for (std::size_t i = 0; i < ifds.size(); ++i) {
        put(static_cast<std::uint32_t>(ifds[i].size()), 2);
        for (const TiffEntry& entry : ifds[i]) {
            put(static_cast<std::uint32_t>(entry.tag), 2);
            const bool rational = entry.tag == 282 || entry.tag == 283;
            // TIFF type 5 is a rational and type 3 a short; the count of 1 follows.
            put(rational ? 5 : 3, 2);
            put(1, 4);
            if (rational) {
                // A rational is 8 bytes, too long for the 4-byte value field, so the field holds
                // its offset. The size is read before the push and is thus the index of the new
                // one: with the rationals at 50, the second gets 58.
                put(rationalStart + 8 * static_cast<std::uint32_t>(rationals.size()), 4);
                rationals.push_back(entry.rational);
            } else {
                // A short fills the first two bytes of the value field in either byte order, and
                // the padding comes after it. Writing it as one 4-byte number would misplace it in
                // big-endian files.
                put(static_cast<std::uint32_t>(entry.shortValue), 2);
                put(0, 2);
            }
        }
        // Moved past the current IFD before the link is written, so it holds the start of the next
        // one. After a first IFD of three entries it goes from 8 to 50.
        ifdStart += 2 + 12 * static_cast<std::uint32_t>(ifds[i].size()) + 4;
        put(i + 1 < ifds.size() ? ifdStart : nextOfLast, 4);
    }
    // Must keep the order in which the offsets were handed out above.
    for (const Rational& r : rationals) {
        put(r.numerator, 4);
        put(r.denominator, 4);
    }
    // The minimum keeps resize from padding with zeros when `keep` exceeds the size. The cut comes
    // before the segment is built, so the damage is inside the TIFF structure and the marker
    // segment around it stays whole.
    tiff.resize(std::min(keep, tiff.size()));

    std::vector<std::uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    return segment(0xE1, payload);
}

std::vector<TiffEntry> resolution(Rational x, Rational y, int unit) {
    // TIFF tags for horizontal resolution, vertical resolution and their unit, where 1 is no unit,
    // 2 the inch and 3 the centimetre.
    return {{282, x}, {283, y}, {296, {}, unit}};
}

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The dpi is the vertical density and the aspect ratio is horizontal over vertical: 300 by 150 per
// inch gives 150 and 2. Values per centimetre are multiplied by 2.54, so 28 becomes 71.12. A
// result of -1 means not known, and a zero in one density need not spoil the other value. Of
// several segments the last one decides, even an Exif segment without resolution tags, which
// brings 72 and 1.
TEST(JpegMarkers, DensitySegmentsGiveResolutionAndAspectRatio) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> segments;
        float dpi;
        float aspect;
    } cases[] = {
        {"nothing stated", {}, -1, -1},
        {"JFIF per inch", jfif(1, 72, 72), 72, 1},
        {"JFIF per centimetre", jfif(2, 28, 28), 71.12f, 1},
        {"JFIF aspect only", jfif(0, 2, 1), -1, 2},
        {"JFIF of an unknown unit", jfif(7, 3, 4), -1, 0.75f},
        {"a JFXX extension", segment(0xE0, {'J', 'F', 'X', 'X', 0, 0x10, 1, 2, 3, 4, 5, 6}), -1,
         -1},
        {"Exif without IFDs", exif(false, {}), 72, 1},
        {"Exif without resolution tags", exif(true, {{{274, {}, 1}}}), 72, 1},
        {"Exif with unit 1", exif(false, {resolution({300, 1}, {150, 1}, 1)}), -1, -1},
        {"Exif big-endian", exif(true, {resolution({300, 1}, {150, 1}, 2)}), 150, 2},
        {"Exif little-endian", exif(false, {resolution({300, 1}, {150, 1}, 2)}), 150, 2},
        {"Exif per centimetre", exif(true, {resolution({56, 2}, {28, 1}, 3)}), 71.12f, 1},
        {"Exif, the later IFD wins",
         exif(false, {resolution({96, 1}, {96, 1}, 2), resolution({300, 1}, {200, 1}, 2)}), 200,
         1.5f},
        {"Exif, then JFIF",
         concat(exif(false, {resolution({300, 1}, {300, 1}, 2)}), jfif(1, 96, 48)), 48, 2},
        {"JFIF, then Exif", concat(jfif(1, 96, 48), exif(false, {})), 72, 1},
        {"a zero JFIF density", jfif(1, 0, 72), 72, -1},
        {"zero JFIF densities", jfif(2, 0, 0), -1, -1},
        {"a zero Exif denominator", exif(false, {resolution({300, 1}, {150, 0}, 2)}), -1, -1},
        {"a zero Exif resolution", exif(true, {resolution({0, 1}, {30, 1}, 3)}), 76.2f, -1},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(greyImageWith(c.segments));
        // Zero densities and denominators are not errors: they cost the density, never the
        // picture.
        EXPECT_TRUE(outcome.succeeded) << c.name;
        EXPECT_FLOAT_EQ(outcome.verticalDpi, c.dpi) << c.name;
        EXPECT_FLOAT_EQ(outcome.aspectRatio, c.aspect) << c.name;
    }
}

TEST(JpegMarkers, DamagedExifSegmentsAreRefused) {
    // With this one IFD the TIFF structure has its count at 8, entries from 10, the link at 46 and
    // the rationals at 50 and 58, 66 bytes in all. The cuts below aim at those places: keeping 34
    // bytes loses the third entry, 48 halves the link, and 62 leaves the second rational with 4 of
    // its 8 bytes.
    const std::vector<TiffEntry> plain = resolution({300, 1}, {300, 1}, 2);
    const struct {
        const char* name;
        std::vector<std::uint8_t> segment;
    } cases[] = {
        {"unknown byte order",
         segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'M', 42, 0, 0, 0, 0, 0})},
        {"not 42", segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 43, 0, 0, 0, 0, 0})},
        {"TIFF header cut short", exif(false, {plain}, 0, 6)},
        {"first IFD beyond the end",
         segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0x10, 0})},
        {"entries cut short", exif(true, {plain}, 0, 8 + 2 + 12 * 2)},
        {"next IFD offset cut short", exif(false, {plain}, 0, 8 + 2 + 12 * 3 + 2)},
        {"rational beyond the end", exif(false, {plain}, 0, 8 + 2 + 12 * 3 + 4 + 12)},
        {"IFD that names itself as the next", exif(false, {plain}, 8)},
        {"two IFDs in a loop", exif(true, {plain, plain}, 8)},
        {"IFD beyond the end of the chain", exif(false, {plain}, 4000)},
    };
    // An image that is intact by itself follows each segment, yet the decode has to fail. The rows
    // whose link leads back to offset 8 also need the decoder to notice the loop, or this test
    // would not end.
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(greyImageWith(c.segment));
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.status, Status::corruptData) << c.name;
    }
}

TEST(JpegMarkers, SegmentsReadAlikeWhateverPiecesTheInputComesIn) {
    // Exif comes second and overrides JFIF, so 150 is expected below and 48 would mean that the
    // later segment was lost.
    const auto stream =
        greyImageWith(concat(jfif(1, 96, 48), exif(true, {resolution({300, 1}, {150, 1}, 2)})));
    // The decoder receives the stream in pieces of this size. With 1 every multi-byte field is
    // split, and the odd sizes move the breaks to other places within the segments.
    for (const std::size_t piece : {1, 2, 3, 7, 100}) {
        const test::DecodeOutcome outcome = test::decodeBytes(stream, piece);
        EXPECT_TRUE(outcome.succeeded) << piece;
        EXPECT_FLOAT_EQ(outcome.verticalDpi, 150) << piece;
        EXPECT_EQ(outcome.lines, std::vector<std::uint8_t>(64, 128)) << piece;
    }
}

} // namespace
