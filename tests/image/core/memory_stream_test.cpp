/*
 * Pins down the in-memory stream and the signature probe built on such streams. memoryStream is a
 * table of stdio-like functions, and a MemoryStreamState passed to each call carries the bytes,
 * size and cursor. A state made by over() views the caller's bytes and refuses writes, while one
 * made by growing() owns a buffer that writes extend. Since the cursor lives in the state, the
 * calls within a test depend on the ones before them.
 */
#include "image/core/io_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ocrin {
namespace {

constexpr std::uint8_t ten[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Of the 12 bytes asked for, 10 exist, which is 10 / 4 = 2 whole items. The cursor stops at 8 and
// buffer[8] stays 0, so the two odd bytes are not copied. They remain unread: a request for one
// more item of 4 gets nothing, but single bytes still get both.
TEST(MemoryStream, ReadsWholeItemsOnly) {
    MemoryStreamState state = MemoryStreamState::over(ten);
    std::array<std::uint8_t, 12> buffer{};
    EXPECT_EQ(memoryStream.read(buffer.data(), 4, 3, &state), 2u);
    EXPECT_EQ(state.cursor, 8u);
    EXPECT_EQ(buffer[7], 7);
    EXPECT_EQ(buffer[8], 0);
    EXPECT_EQ(memoryStream.read(buffer.data(), 4, 1, &state), 0u);
    EXPECT_EQ(memoryStream.read(buffer.data(), 1, 5, &state), 2u);
    EXPECT_EQ(memoryStream.read(buffer.data(), 1, 1, &state), 0u);
}

TEST(MemoryStream, AnOverflowingRequestReadsNothing) {
    MemoryStreamState state = MemoryStreamState::over(ten);
    // The wrapped product of 8 would fit both this buffer and the stream, so a check made on the
    // product alone would accept the request and claim four items.
    std::uint8_t buffer[10];
    // size x count wraps around to 8.
    EXPECT_EQ(memoryStream.read(buffer, (std::uint64_t{1} << 62) + 2, 4, &state), 0u);
    // Items of size 0 count as none read, not as five, and must not lead to a division by zero.
    EXPECT_EQ(memoryStream.read(buffer, 0, 5, &state), 0u);
    EXPECT_EQ(state.cursor, 0u);
}

TEST(MemoryStream, SeeksStayWithinTheBytes) {
    MemoryStreamState state = MemoryStreamState::over(ten);
    // The rows share one state and run in order, so each starts at the cursor the previous one
    // left. Origins 0, 1 and 2 count from the start, the cursor and the end. A refused seek
    // returns -1 and leaves the cursor alone: from 7, an offset of -8 would land on -1, so the
    // cursor stays at 7. The last two rows add the extreme offsets to a cursor of 5, where the
    // largest one would overflow a signed sum.
    const struct {
        std::int64_t offset;
        int origin;
        int result;
        std::uint64_t cursor;
    } steps[] = {
        {10, 0, 0, 10}, // to the very end
        {1, 1, -1, 10}, // one further
        {-3, 1, 0, 7},
        {-8, 1, -1, 7}, // before the start
        {-10, 2, 0, 0},
        {-11, 2, -1, 0},
        {5, 7, 0, 5}, // an unknown origin counts from the start
        {std::numeric_limits<std::int64_t>::min(), 1, -1, 5},
        {std::numeric_limits<std::int64_t>::max(), 1, -1, 5},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(memoryStream.seek(&state, s.offset, s.origin), s.result) << s.offset;
        EXPECT_EQ(state.cursor, s.cursor) << s.offset;
    }
    // The cursor is at 5 here. Unlike stdio, which reports the end after a read has run into it,
    // this stream reports it as soon as the cursor equals the size.
    EXPECT_EQ(memoryStream.eof(&state), 0);
    ASSERT_EQ(memoryStream.seek(&state, 0, 2), 0);
    EXPECT_EQ(memoryStream.eof(&state), 1);
    EXPECT_EQ(memoryStream.tell(&state), 10);
}

// Seeking works with 64-bit positions, but tell reports 2^31 - 2 at most. One byte further, at
// 2^31 - 1, it returns -1 although the seek succeeded, so callers that use tell to measure a
// stream must treat -1 as failure.
TEST(MemoryStream, TellsOnlyPositionsBelowTwoGigabytes) {
    MemoryStreamState state; // never read: no bytes are behind the size
    // 3 GiB puts both positions well inside the stream, so neither seek can fail for lack of
    // bytes.
    state.size = std::uint64_t{3} << 30;
    ASSERT_EQ(memoryStream.seek(&state, 2'147'483'646, 0), 0);
    EXPECT_EQ(memoryStream.tell(&state), 2'147'483'646);
    ASSERT_EQ(memoryStream.seek(&state, 1, 1), 0);
    EXPECT_EQ(memoryStream.tell(&state), -1);
}

TEST(MemoryStream, TheCallersBytesAreNeverWritten) {
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    {
        // The inner scope destroys the state before the bytes are checked. The array is on the
        // stack, so a destructor that tried to free it would be noticed here.
        MemoryStreamState state = MemoryStreamState::over(bytes);
        EXPECT_EQ(memoryStream.write("ab", 1, 2, &state), 0u);
        EXPECT_EQ(state.bytes, bytes);
        EXPECT_EQ(state.cursor, 0u);
    }
    EXPECT_EQ(bytes[0], 1);
}

// Writing inside the existing bytes overwrites them and keeps the size: "EL" at 1 turns "hello"
// into "hELlo", still 5 bytes. Writing at the end adds 2 items of 3 bytes, giving 11. The capacity
// may be larger than the size, so only the first size bytes have meaning.
TEST(MemoryStream, AGrowingStreamRaisesItsSize) {
    MemoryStreamState state = MemoryStreamState::growing();
    EXPECT_EQ(memoryStream.write("hello", 1, 5, &state), 5u);
    EXPECT_EQ(state.size, 5u);
    ASSERT_EQ(memoryStream.seek(&state, 1, 0), 0);
    EXPECT_EQ(memoryStream.write("EL", 2, 1, &state), 1u);
    EXPECT_EQ(state.size, 5u);
    ASSERT_EQ(memoryStream.seek(&state, 0, 2), 0);
    EXPECT_EQ(memoryStream.write(" world", 3, 2, &state), 2u);
    EXPECT_EQ(state.size, 11u);
    EXPECT_GE(state.capacity, 11u);
    EXPECT_EQ(std::memcmp(state.bytes, "hELlo world", 11), 0);
    // 2^63 times 2 wraps around to 0, which would look like a write that needs no room. It has to
    // be refused with nothing written.
    EXPECT_EQ(memoryStream.write("x", std::uint64_t{1} << 63, 2, &state), 0u);
    EXPECT_EQ(state.size, 11u);

    // What was written can be read back.
    MemoryStreamState moved(std::move(state));
    ASSERT_EQ(memoryStream.seek(&moved, 6, 0), 0);
    // The sixth byte stays zero and ends the string for the comparison below.
    char word[6] = {};
    EXPECT_EQ(memoryStream.read(word, 1, 5, &moved), 5u);
    EXPECT_STREQ(word, "world");
    // NOLINTNEXTLINE(bugprone-use-after-move): what a move leaves behind is under test
    EXPECT_EQ(state.bytes, nullptr);
}

// A probe compares at the cursor and does not search ahead: "qoif" is in the stream, but from 0
// the probe sees "xqoi". Match or not, the cursor returns to where it was, so several probes can
// be tried one after another at the same place.
TEST(SignatureProbe, MatchesOnlyWholeSignaturesAndGoesBack) {
    const std::uint8_t bytes[] = {'x', 'q', 'o', 'i', 'f'};
    const std::uint8_t qoif[] = {'q', 'o', 'i', 'f'};
    const std::uint8_t qoifx[] = {'q', 'o', 'i', 'f', 'x'};
    MemoryStreamState state = MemoryStreamState::over(bytes);
    EXPECT_FALSE(probeSignature(memoryStream, &state, qoif));
    EXPECT_EQ(state.cursor, 0u);
    ASSERT_EQ(memoryStream.seek(&state, 1, 0), 0);
    EXPECT_TRUE(probeSignature(memoryStream, &state, qoif));
    EXPECT_EQ(state.cursor, 1u);
    EXPECT_FALSE(probeSignature(memoryStream, &state, qoifx)); // the stream ends first
    EXPECT_EQ(state.cursor, 1u);
}

// The signature does match the only byte, yet the answer is no, because a detector that cannot
// restore the position would leave the stream moved for whoever reads next.
TEST(SignatureProbe, AStreamThatCannotGoBackDoesNotMatch) {
    IOStream forwardOnly = memoryStream;
    forwardOnly.seek = [](void*, std::int64_t, int) { return -1; };
    const std::uint8_t sqz[] = {0xA5};
    MemoryStreamState state = MemoryStreamState::over(sqz);
    EXPECT_FALSE(probeSignature(forwardOnly, &state, sqz));
    // Restoring the whole table first leaves tell as the one broken function.
    forwardOnly = memoryStream;
    forwardOnly.tell = [](void*) -> std::int64_t { return -1; };
    EXPECT_FALSE(probeSignature(forwardOnly, &state, sqz));
}

} // namespace
} // namespace ocrin
