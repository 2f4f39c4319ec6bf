#pragma once

#include "core/function_ref.h"

#include <array>
#include <cstdint>

// The input side of the JPEG decoder: a buffer filled through a read function, a raw byte reader
// for marker segments and a bit reader for entropy-coded data that removes stuffed bytes and stops
// in front of markers.

namespace ocrin::jpeg {

/// Copies up to `maxBytes` into `buffer` and answers how many it copied, or -1 for an error. Sets
/// `endOfStream` when the stream has no more bytes; a call that copies nothing must set it.
using ReadFunction = varno::FunctionRef<int(std::uint8_t* buffer, int maxBytes, bool& endOfStream)>;

/// Past the end of the input the reader invents the pair FF D9 for ever, so a truncated stream
/// decodes on 1-bits and every marker search meets an end-of-image marker.
///
/// The bit window `bits` holds 16 valid bits at its top and `bitsLeft` more below them (1..16
/// between calls, 0 at most right after a read of more than 16 bits); the bits below those are 0.
class BitReader {
public:
    static constexpr int fillBytes = 8192;

    /// Fills the buffer and loads the first four bytes into the window. False when the first read
    /// fails.
    bool start(ReadFunction read) noexcept;

    /// Calls the read function no more; the input ends where the buffer does.
    void closeInput() noexcept { inputOpen = false; }
    /// The read function reported an error, or gave nothing without ending the stream.
    bool readFailed() const noexcept { return failed; }

    /// The next byte of the stream as it stands.
    std::uint8_t rawByte() noexcept {
        if (inLeft == 0) [[unlikely]]
            return rawByteAfterRefill();
        --inLeft;
        return *inPos++;
    }

    /// The next byte of entropy-coded data: FF 00 gives FF; at a marker it gives FF and leaves the
    /// marker in the input, so the data runs on 1-bits from there.
    std::uint8_t entropyByte() noexcept;

    /// The next `n` (0..16) bits of raw bytes, for marker segments.
    std::uint32_t getBits(int n) noexcept {
        if (n == 0)
            return 0;
        const std::uint32_t result = bits >> (32 - n);
        const int oldLeft = bitsLeft;
        bitsLeft -= n;
        if (bitsLeft > 0) {
            bits <<= n;
        } else {
            bits <<= oldLeft;
            const std::uint32_t high = rawByte();
            const std::uint32_t low = rawByte();
            bits = ((bits & 0xFFFF0000u) | high << 8 | low) << -bitsLeft;
            bitsLeft += 16;
        }
        return result;
    }

    /// The bit window apart from the reader, so that a hot loop can keep it in registers: take
    /// it with `borrowWindow`, pass it to the calls that take one, and give it back before any
    /// other call.
    struct Window {
        std::uint32_t bits; // the next bit is bit 31
        int bitsLeft;
    };

    Window borrowWindow() const noexcept { return {bits, bitsLeft}; }
    void returnWindow(Window window) noexcept {
        bits = window.bits;
        bitsLeft = window.bitsLeft;
    }

    /// The next `n` bits of entropy-coded data. `n` may exceed 16 (up to 31) when at least that
    /// many bits are in the window (`availableBits`).
    std::uint32_t getBitsNoMarkers(Window& window, int n) noexcept {
        if (n == 0)
            return 0;
        const std::uint32_t result = window.bits >> (32 - n);
        window.bits <<= n;
        window.bitsLeft -= n;
        if (window.bitsLeft <= 0) {
            // Two more bytes right below the bits that are left.
            window.bits |= nextTwoEntropyBytes() << -window.bitsLeft;
            window.bitsLeft += 16;
        }
        return result;
    }

    std::uint32_t getBitsNoMarkers(int n) noexcept {
        Window window = borrowWindow();
        const std::uint32_t result = getBitsNoMarkers(window, n);
        returnWindow(window);
        return result;
    }

    /// Bits that can be taken at once without a refill in between.
    static int availableBits(const Window& window) noexcept { return window.bitsLeft + 16; }

    /// The next 8 bits of the window, unread.
    std::uint32_t nextByteInWindow() const noexcept { return bits >> 24; }

    /// Moves from marker segments to entropy-coded data: the bytes already in the window go back
    /// into the input and come again through the stuffing-aware reader.
    void enterEntropyData() noexcept;
    /// Drops the window and reloads it from entropy-coded data (after a restart marker).
    void reloadEntropy() noexcept;
    /// Drops the window and reloads it from raw bytes, so that the marker that ended the
    /// entropy-coded data is read as a marker.
    void reloadRaw() noexcept;

private:
    static constexpr int pushBackRoom = 128; // bytes before the fill area
    static constexpr int fillerBytes = 128;  // FF D9 pairs behind the data

    std::uint8_t rawByteAfterRefill() noexcept;
    /// Two bytes of entropy-coded data, the first in bits 8..15.
    std::uint32_t nextTwoEntropyBytes() noexcept {
        if (inLeft >= 2 && inPos[0] != 0xFF && inPos[1] != 0xFF) [[likely]] {
            const std::uint32_t both = std::uint32_t{inPos[0]} << 8 | inPos[1];
            inPos += 2;
            inLeft -= 2;
            return both;
        }
        const std::uint32_t high = entropyByte();
        return high << 8 | entropyByte();
    }
    /// Reads the next block of input into the fill area. False on a read error.
    bool refill() noexcept;
    void pushBack(std::uint8_t byte) noexcept {
        *--inPos = byte;
        ++inLeft;
    }

    ReadFunction read;
    bool inputOpen = false;
    bool endOfStream = false;
    bool failed = false;
    std::uint32_t padToggle = 0; // 0: the next invented byte is FF, 1: D9
    std::uint8_t* inPos = nullptr;
    int inLeft = 0; // unread bytes from `inPos` on
    int bitsLeft = 0;
    std::uint32_t bits = 0;
    std::array<std::uint8_t, pushBackRoom + fillBytes + fillerBytes + 128> buffer{};
};

} // namespace ocrin::jpeg
