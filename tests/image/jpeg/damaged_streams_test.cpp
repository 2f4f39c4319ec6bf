/*
 * Feeds the JPEG decoder streams built in memory with bad tables, bad scan headers, failing or
 * stalling readers and missing ends, and checks both the outcome and the reported status.
 * colourScan makes tiny colour frames whose scan and table numbers a case can choose;
 * largeGreyImage makes data big enough to need more than one read. The streams go through
 * test::decodeBytes, or through test::decodeWith where the reader itself has to misbehave. Streams
 * that must succeed stand beside the failing ones, so a decoder that refused everything would not
 * pass. The last test exercises the arena alone.
 */
#include "decode_helpers.h"
#include "jpeg_builder.h"

#include "image/jpeg/arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Damaged and hostile streams that must fail cleanly, or decode as far as they go, and never
// overrun, loop or overflow.

namespace {

using ocrin::jpeg::Status;
using test::BlockWriter;
using test::JpegBuilder;

/// A colour frame of 8 x 8 pixels and 1x1 sampling, with `components` as its scan.
std::vector<std::uint8_t> colourScan(const std::vector<test::ScanComponent>& components,
                                     int frameType = 0xC0, int chromaQuant = 0) {
    // Only quantisation table 0 is defined, so a chromaQuant other than 0 makes components 2 and 3
    // refer to a table that does not exist.
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, 1).dcTable(0).acTable(0);
    jpeg.frame(frameType, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, chromaQuant}, {3, 1, 1, chromaQuant}});
    // A DC scan of a progressive frame (0xC2) has to end at coefficient 0, while a sequential scan
    // covers 0 to 63. The loop below follows the same split: a progressive block is its DC
    // difference alone, without an end-of-block code.
    jpeg.scan(components, 0, frameType == 0xC2 ? 0 : 63);
    BlockWriter bits;
    for (std::size_t i = 0; i < components.size(); ++i) {
        bits.dc(0);
        if (frameType != 0xC2)
            bits.endOfBlock();
    }
    return jpeg.append(bits.finish()).endOfImage().stream;
}

// Each stream has a single fault, so the exact status matters as much as the failure. Three codes
// of one bit cannot exist, as one bit has two values. The progressive case with table 1 names
// component 1 alone in its scan; the missing table of components 2 and 3 must still be noticed
// although no scan carries them.
TEST(JpegDamagedStreams, HostileHeadersFailWithTheirStatus) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
        Status status;
    } cases[] = {
        {"over-subscribed 1-bit codes",
         JpegBuilder().greyHeader().huffmanTable(1, 1, {3}, {0, 1, 2}).stream,
         Status::badHuffmanTable},
        {"over-subscribed long codes",
         [] {
             // 120 codes of 7 bits leave 32 of the 512 9-bit codes; 40 do not fit.
             std::vector<int> symbols(160, 0);
             JpegBuilder jpeg;
             // The 7-bit codes fit by themselves, 120 of 128, so the excess only shows once the
             // 9-bit codes are counted as well.
             jpeg.greyHeader().huffmanTable(0, 1, {0, 0, 0, 0, 0, 0, 120, 0, 40}, symbols);
             return jpeg.stream;
         }(),
         Status::badHuffmanTable},
        {"DC symbol 16",
         [] {
             JpegBuilder jpeg;
             // The only code of this table is a single 0 bit, so the zero bytes after the scan
             // header select symbol 16 at once. The table is well formed as a set of codes, which
             // is why the expected status is corruptData and not badHuffmanTable.
             jpeg.startOfImage().quantTable(0, 1).huffmanTable(0, 0, {1}, {16}).acTable(0);
             jpeg.frame(0xC0, 8, 8, {{1, 1, 1, 0}}).scan({{1, 0, 0}});
             return jpeg.bytes({0x00, 0x00}).endOfImage().stream;
         }(),
         Status::corruptData},
        {"progressive DC symbol 16",
         [] {
             JpegBuilder jpeg;
             jpeg.startOfImage().quantTable(0, 1).huffmanTable(0, 0, {1}, {16});
             jpeg.frame(0xC2, 8, 8, {{1, 1, 1, 0}}).scan({{1, 0, 0}}, 0, 0, 0);
             return jpeg.bytes({0x00, 0x00}).endOfImage().stream;
         }(),
         Status::corruptData},
        {"undefined quantisation table", colourScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0xC0, 1),
         Status::undefinedQuantizationTable},
        {"quantisation table 4", colourScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0xC0, 4),
         Status::undefinedQuantizationTable},
        {"progressive component that no scan defines a table for", colourScan({{1, 0, 0}}, 0xC2, 1),
         Status::undefinedQuantizationTable},
        {"component named twice", colourScan({{1, 0, 0}, {2, 0, 0}, {2, 0, 0}}),
         Status::badScanHeader},
        {"progressive component named twice", colourScan({{1, 0, 0}, {1, 0, 0}}, 0xC2),
         Status::badScanHeader},
        {"sequential scan without a component", colourScan({{1, 0, 0}, {2, 0, 0}}),
         Status::badScanHeader},
        {"sequential scan of luma alone", colourScan({{1, 0, 0}}), Status::badScanHeader},
        {"sequential scan in another order", colourScan({{1, 0, 0}, {3, 0, 0}, {2, 0, 0}}),
         Status::badScanHeader},
    };
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(c.stream);
        EXPECT_FALSE(outcome.succeeded) << c.name;
        EXPECT_EQ(outcome.status, c.status) << c.name;
    }
}

// Counterpart of the scan header failures above: a sequential scan must list the components in
// frame order, but a progressive DC scan may list them in another one.
TEST(JpegDamagedStreams, ScansThatAreFineStillDecode) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
    } cases[] = {
        {"sequential colour", colourScan({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}})},
        {"progressive DC of all, in another order",
         colourScan({{3, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0xC2)},
    };
    // All DC values are 0, so luma and both chroma samples are 128, which converts to neutral
    // grey. Colour lines hold four bytes per pixel, the last one 255.
    std::vector<std::uint8_t> grey;
    for (int pixel = 0; pixel < 64; ++pixel)
        grey.insert(grey.end(), {128, 128, 128, 255});
    for (const auto& c : cases) {
        const test::DecodeOutcome outcome = test::decodeBytes(c.stream);
        EXPECT_TRUE(outcome.succeeded) << c.name << ": " << static_cast<int>(outcome.status);
        EXPECT_EQ(outcome.lines, grey) << c.name;
    }
}

// The wrap works out because 32767 x 32767 = 1073676289, which is 1 modulo 65536. Were the product
// or the running DC sum kept in signed arithmetic that overflows, the behaviour would be
// undefined.
TEST(JpegDamagedStreams, CoefficientProductsWrapInsteadOfOverflowing) {
    // DC differences of 32767 with a quantisation value of 32767: block n has the DC value
    // n x 32767 x 32767, which is n modulo 65536.
    BlockWriter bits;
    // The differences add up in the prediction, so the fifth block already stands at 163835 before
    // it is multiplied, well beyond 16 bits.
    for (int block = 0; block < 5; ++block)
        bits.dc(32767).endOfBlock();
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable16(0, 32767).dcTable(0).acTable(0);
    jpeg.frame(0xC1, 40, 8, {{1, 1, 1, 0}}).scan({{1, 0, 0}});
    jpeg.append(bits.finish()).endOfImage();
    const test::DecodeOutcome outcome = test::decodeBytes(jpeg.stream);
    ASSERT_TRUE(outcome.succeeded);
    const int expected[] = {128, 128, 128, 129, 129}; // (n + 4) / 8 + 128
    // A grey line has one byte per pixel, so index block * 8 is the top left sample of each block.
    // The array starts at n = 1: block 3 has n = 4 and is the first to reach (4 + 4) / 8 = 1.
    for (int block = 0; block < 5; ++block)
        EXPECT_EQ(outcome.lines[block * 8], expected[block]) << block;
}

/// A grey image of 256 x 256 pixels with enough coefficients to need several reads.
std::vector<std::uint8_t> largeGreyImage(bool progressive) {
    JpegBuilder jpeg;
    jpeg.startOfImage().quantTable(0, 4).dcTable(0).acTable(0);
    jpeg.frame(progressive ? 0xC2 : 0xC0, 256, 256, {{1, 1, 1, 0}});
    constexpr int blocks = 32 * 32;
    if (!progressive) {
        jpeg.scan({{1, 0, 0}});
        BlockWriter bits;
        for (int block = 0; block < blocks; ++block) {
            // The differences run from -3 to 3 and add up to 0 over seven blocks, so the
            // prediction stays small however many blocks follow.
            bits.dc(block % 7 - 3);
            // Positions 1 to 23 are filled without gaps by values from -4 to 4. A 0 is replaced by
            // 1, because a zero coefficient has no code of its own and can only be part of a run.
            for (int k = 1; k < 24; ++k)
                bits.ac(0, (block + k) % 9 - 4 == 0 ? 1 : (block + k) % 9 - 4);
            bits.endOfBlock();
        }
        return jpeg.append(bits.finish()).endOfImage().stream;
    }
    // The progressive form carries the same coefficients in two scans, first the DC values of all
    // blocks, then positions 1 to 63. The DC prediction therefore runs through the first scan
    // only.
    jpeg.scan({{1, 0, 0}}, 0, 0, 0);
    BlockWriter dc;
    for (int block = 0; block < blocks; ++block)
        dc.dc(block % 7 - 3);
    jpeg.append(dc.finish());
    jpeg.scan({{1, 0, 0}}, 1, 63, 0);
    BlockWriter ac;
    for (int block = 0; block < blocks; ++block) {
        for (int k = 1; k < 24; ++k)
            ac.ac(0, (block + k) % 9 - 4 == 0 ? 1 : (block + k) % 9 - 4);
        ac.endOfBlock();
    }
    return jpeg.append(ac.finish()).endOfImage().stream;
}

// A reader that returns -1 must end decoding with readFailed, whether that happens on the very
// first call or in the middle of the entropy-coded data.
TEST(JpegDamagedStreams, ReadErrorsStopTheDecoder) {
    for (const bool progressive : {false, true}) {
        const std::vector<std::uint8_t> stream = largeGreyImage(progressive);
        // Half the stream has to be more than one buffer fill, or the failure at stream.size() / 2
        // could already fall into the first fill.
        ASSERT_GT(stream.size(), 2u * ocrin::jpeg::BitReader::fillBytes);
        for (const std::size_t failAt : {std::size_t{0}, std::size_t{100}, stream.size() / 2}) {
            SCOPED_TRACE(std::to_string(failAt) + (progressive ? ", progressive" : ""));
            std::size_t position = 0;
            const auto read = [&](std::uint8_t* buffer, int maxBytes, bool& end) {
                if (position >= failAt)
                    return -1;
                // Hands out at most 1000 bytes and stops exactly at failAt, so the decoder also
                // has to cope with reads shorter than it asked for. The call after the last good
                // byte is the one that fails.
                const auto count = std::min<std::size_t>(
                    {static_cast<std::size_t>(maxBytes), 1000, failAt - position});
                std::copy_n(stream.begin() + position, count, buffer);
                position += count;
                end = false;
                return static_cast<int>(count);
            };
            const test::DecodeOutcome outcome = test::decodeWith(read);
            EXPECT_FALSE(outcome.succeeded);
            EXPECT_EQ(outcome.status, Status::readFailed);
        }
    }
}

// Zero bytes without the end flag mean neither data nor a finished stream. A decoder that simply
// asked again would never return.
TEST(JpegDamagedStreams, AReadOfNothingBeforeTheEndStopsTheDecoder) {
    const std::vector<std::uint8_t> stream = largeGreyImage(false);
    for (const std::size_t stallAt : {std::size_t{0}, std::size_t{10}, stream.size() / 2}) {
        std::size_t position = 0;
        int calls = 0;
        const auto read = [&](std::uint8_t* buffer, int maxBytes, bool& end) {
            ++calls;
            // Once position reaches stallAt the count is 0 on every further call, while end stays
            // false.
            const auto count =
                std::min<std::size_t>(static_cast<std::size_t>(maxBytes), stallAt - position);
            std::copy_n(stream.begin() + position, count, buffer);
            position += count;
            end = false;
            return static_cast<int>(count);
        };
        const test::DecodeOutcome outcome = test::decodeWith(read);
        EXPECT_FALSE(outcome.succeeded) << stallAt;
        EXPECT_EQ(outcome.status, Status::readFailed) << stallAt;
        // The count includes the calls that did deliver data, so the limit leaves little room for
        // retries.
        EXPECT_LT(calls, 10) << stallAt;
    }
}

// Here the reader does report the end, unlike in the two tests above, and a missing tail is then
// no error: the image keeps its full size.
TEST(JpegDamagedStreams, TruncatedStreamsDecodeAsFarAsTheyGo) {
    for (const bool progressive : {false, true}) {
        const std::vector<std::uint8_t> stream = largeGreyImage(progressive);
        const test::DecodeOutcome whole = test::decodeBytes(stream);
        ASSERT_TRUE(whole.succeeded);
        // Cut inside the entropy-coded data: of the only scan, or of the AC scan.
        const std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + stream.size() * 3 / 4);
        const test::DecodeOutcome outcome = test::decodeBytes(cut);
        EXPECT_TRUE(outcome.succeeded) << progressive;
        ASSERT_EQ(outcome.lines.size(), whole.lines.size());
        // The first rows come before the cut; the last ones decode from 1-bits.
        const std::size_t firstRows = 256 * 8 * 8;
        // 256 * 8 * 8 samples are the first 64 of 256 lines, far enough above a cut at three
        // quarters of the stream.
        EXPECT_TRUE(
            std::equal(whole.lines.begin(), whole.lines.begin() + firstRows, outcome.lines.begin()))
            << progressive;
        // Without a difference somewhere the cut would have missed the coefficient data and the
        // test would show nothing.
        EXPECT_NE(whole.lines, outcome.lines) << progressive;
    }
}

TEST(JpegDamagedStreams, ArenaRecordsAreAligned) {
    ocrin::jpeg::Arena arena;
    struct Record {
        std::uintptr_t start;
        std::size_t size;
    };
    std::vector<Record> records;
    // Tiny, empty and very large requests are mixed so that alignment and separation are tested
    // across changes of size, not just for a row of equal records.
    for (const std::size_t size : {1, 3, 17, 64, 1, 0, 40000, 5, 100000, 7, 32000}) {
        auto* record = static_cast<std::uint8_t*>(arena.allocate(size, true));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 16, 0u) << size;
        EXPECT_TRUE(std::all_of(record, record + size, [](std::uint8_t b) { return b == 0; }));
        // Dirties the record after its zero check, so a later record that overlapped this one
        // would not find zeros there.
        std::fill_n(record, size, 0xAB);
        // An empty record counts as one byte, which demands that even a request for 0 bytes gets
        // an address no other record covers.
        const Record added{reinterpret_cast<std::uintptr_t>(record),
                           std::max<std::size_t>(size, 1)};
        // Two ranges are apart when one ends at or before the start of the other; records that
        // touch are fine.
        for (const Record& other : records)
            EXPECT_TRUE(added.start + added.size <= other.start ||
                        other.start + other.size <= added.start)
                << size;
        records.push_back(added);
    }
}

} // namespace
