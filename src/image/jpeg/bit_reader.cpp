/*
 * Feeds the JPEG decoder bytes and bits from a buffer that is refilled on demand. Raw and
 * entropy-coded reads share one buffer and one bit window, so a change of mode must reload the
 * window. Bytes read too far are pushed back in front of the unread input.
 */
#include "image/jpeg/bit_reader.h"

namespace ocrin::jpeg {

bool BitReader::start(ReadFunction readFunction) noexcept {
    read = readFunction;
    inputOpen = true;
    endOfStream = false;
    failed = false;
    padToggle = 0;
    if (!refill())
        return false;
    // The window is declared empty; each 16-bit read then discards two stale bytes and brings in
    // two new ones.
    bitsLeft = 16;
    bits = 0;
    getBits(16);
    getBits(16);
    return !failed;
}

bool BitReader::refill() noexcept {
    std::uint8_t* fillArea = buffer.data() + pushBackRoom;
    inLeft = 0;
    inPos = fillArea;
    if (endOfStream || !inputOpen)
        return true;

    do {
        const int wanted = fillBytes - inLeft;
        const int count = read(fillArea + inLeft, wanted, endOfStream);
        // A read that brings nothing and does not end the stream would be asked again for ever.
        if (count < 0 || count > wanted || (count == 0 && !endOfStream)) {
            // With the stream marked as ended, later refills succeed with no bytes and the reader
            // goes on inventing FF D9.
            failed = true;
            inputOpen = false;
            endOfStream = true;
            return false;
        }
        inLeft += count;
    } while (inLeft < fillBytes && !endOfStream);

    for (int i = 0; i < fillerBytes; i += 2) {
        fillArea[inLeft + i] = 0xFF;
        fillArea[inLeft + i + 1] = 0xD9;
    }
    return true;
}

std::uint8_t BitReader::rawByteAfterRefill() noexcept {
    if (!refill())
        return 0;
    if (inLeft == 0) {
        const std::uint8_t invented = padToggle != 0 ? 0xD9 : 0xFF;
        padToggle ^= 1;
        return invented;
    }
    --inLeft;
    return *inPos++;
}

std::uint8_t BitReader::entropyByte() noexcept {
    const std::uint8_t first = rawByte();
    if (first != 0xFF)
        return first;
    const std::uint8_t second = rawByte();
    if (second == 0x00)
        return 0xFF;
    // Pushed in reverse, so the marker reads FF first again and the next call stops at it too.
    pushBack(second);
    pushBack(0xFF);
    return 0xFF;
}

void BitReader::enterEntropyData() noexcept {
    // Between marker segments the window is always a whole number of unread bytes.
    if (bitsLeft == 16)
        pushBack(static_cast<std::uint8_t>(bits));
    // Bytes return last to first: with `bitsLeft` 8 the window holds three, and bits 8 to 15 are
    // the last of them.
    if (bitsLeft >= 8)
        pushBack(static_cast<std::uint8_t>(bits >> 8));
    pushBack(static_cast<std::uint8_t>(bits >> 16));
    pushBack(static_cast<std::uint8_t>(bits >> 24));
    reloadEntropy();
}

void BitReader::reloadEntropy() noexcept {
    bitsLeft = 16;
    getBitsNoMarkers(16);
    getBitsNoMarkers(16);
}

void BitReader::reloadRaw() noexcept {
    bitsLeft = 16;
    getBits(16);
    getBits(16);
}

} // namespace ocrin::jpeg
