#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Hand-made JPEG streams for the decoder's tests: marker segments written byte by byte and
// entropy-coded data written bit by bit.

namespace test {

/// Writes bits most significant first, stuffs a 00 after every FF and pads the last byte with
/// 1-bits, as entropy-coded data must be.
class EntropyWriter {
public:
    void put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current = static_cast<std::uint8_t>(current << 1 | ((bits >> i) & 1));
            if (++filled == 8)
                flushByte();
        }
    }

    std::vector<std::uint8_t> finish() {
        while (filled != 0)
            put(1, 1);
        return bytes;
    }

private:
    void flushByte() {
        bytes.push_back(current);
        if (current == 0xFF)
            bytes.push_back(0x00);
        current = 0;
        filled = 0;
    }

    std::vector<std::uint8_t> bytes;
    std::uint8_t current = 0;
    int filled = 0;
};

struct FrameComponent {
    int id;
    int h;
    int v;
    int quant;
};

struct ScanComponent {
    int id;
    int dc;
    int ac;
};

/// Appends segments to a stream. Lengths are written as JPEG counts them, including themselves.
class JpegBuilder {
public:
    JpegBuilder& bytes(std::initializer_list<int> values) {
        for (const int value : values)
            stream.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }

    JpegBuilder& append(const std::vector<std::uint8_t>& values) {
        stream.insert(stream.end(), values.begin(), values.end());
        return *this;
    }

    JpegBuilder& word(int value) { return bytes({value >> 8, value & 0xFF}); }

    JpegBuilder& startOfImage() { return bytes({0xFF, 0xD8}); }
    JpegBuilder& endOfImage() { return bytes({0xFF, 0xD9}); }

    /// A marker and its payload, with the length in front.
    JpegBuilder& segment(int code, const std::vector<std::uint8_t>& payload) {
        bytes({0xFF, code});
        word(static_cast<int>(payload.size()) + 2);
        return append(payload);
    }

    /// A table of 64 equal 8-bit values.
    JpegBuilder& quantTable(int id, int value) {
        std::vector<std::uint8_t> payload(65, static_cast<std::uint8_t>(value));
        payload[0] = static_cast<std::uint8_t>(id);
        return segment(0xDB, payload);
    }

    /// A table of 64 equal 16-bit values.
    JpegBuilder& quantTable16(int id, int value) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(0x10 | id)};
        for (int i = 0; i < 64; ++i) {
            payload.push_back(static_cast<std::uint8_t>(value >> 8));
            payload.push_back(static_cast<std::uint8_t>(value));
        }
        return segment(0xDB, payload);
    }

    JpegBuilder& frame(int code, int width, int height,
                       const std::vector<FrameComponent>& components, int precision = 8) {
        std::vector<std::uint8_t> payload = {
            static_cast<std::uint8_t>(precision), static_cast<std::uint8_t>(height >> 8),
            static_cast<std::uint8_t>(height),    static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(width),     static_cast<std::uint8_t>(components.size())};
        for (const FrameComponent& c : components) {
            payload.push_back(static_cast<std::uint8_t>(c.id));
            payload.push_back(static_cast<std::uint8_t>(c.h << 4 | c.v));
            payload.push_back(static_cast<std::uint8_t>(c.quant));
        }
        return segment(code, payload);
    }

    /// `counts[L - 1]` codes of L bits, for the symbols in order.
    JpegBuilder& huffmanTable(int tableClass, int id, const std::vector<int>& counts,
                              const std::vector<int>& symbols) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(tableClass << 4 | id)};
        for (int length = 0; length < 16; ++length)
            payload.push_back(static_cast<std::uint8_t>(
                length < static_cast<int>(counts.size()) ? counts[length] : 0));
        for (const int symbol : symbols)
            payload.push_back(static_cast<std::uint8_t>(symbol));
        return segment(0xC4, payload);
    }

    /// DC table `id` whose codes are 4 bits, the symbol's own value: category s is code s.
    JpegBuilder& dcTable(int id) {
        std::vector<int> symbols;
        for (int s = 0; s < 16; ++s)
            symbols.push_back(s);
        return huffmanTable(0, id, {0, 0, 0, 16}, symbols);
    }

    /// AC table `id` whose codes are 8 bits, the symbol's own value (symbols 0..254).
    JpegBuilder& acTable(int id) {
        std::vector<int> symbols;
        for (int s = 0; s < 255; ++s)
            symbols.push_back(s);
        return huffmanTable(1, id, {0, 0, 0, 0, 0, 0, 0, 255}, symbols);
    }

    JpegBuilder& scan(const std::vector<ScanComponent>& components, int spectralFirst = 0,
                      int spectralLast = 63, int approximation = 0) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(components.size())};
        for (const ScanComponent& c : components) {
            payload.push_back(static_cast<std::uint8_t>(c.id));
            payload.push_back(static_cast<std::uint8_t>(c.dc << 4 | c.ac));
        }
        payload.push_back(static_cast<std::uint8_t>(spectralFirst));
        payload.push_back(static_cast<std::uint8_t>(spectralLast));
        payload.push_back(static_cast<std::uint8_t>(approximation));
        return segment(0xDA, payload);
    }

    /// SOI, quantisation table 0 of ones, DC and AC tables 0 and a baseline frame of one grey
    /// component (id 1) of `width` x `height`.
    JpegBuilder& greyHeader(int width = 8, int height = 8) {
        return startOfImage()
            .quantTable(0, 1)
            .frame(0xC0, width, height, {{1, 1, 1, 0}})
            .dcTable(0)
            .acTable(0);
    }

    std::vector<std::uint8_t> stream;
};

/// The magnitude category of a coefficient and its bits as T.81 codes them: negative values as
/// value + 2^size - 1.
struct Magnitude {
    int size;
    std::uint32_t bits;
};

inline Magnitude magnitudeOf(int value) {
    int size = 0;
    while ((value < 0 ? -value : value) >> size)
        ++size;
    const int bits = value >= 0 ? value : value + (1 << size) - 1;
    return {size, static_cast<std::uint32_t>(bits)};
}

/// Writes coefficients with the tables of `JpegBuilder::dcTable` and `JpegBuilder::acTable`.
class BlockWriter {
public:
    BlockWriter& dc(int difference) {
        const Magnitude m = magnitudeOf(difference);
        bits.put(static_cast<std::uint32_t>(m.size), 4);
        bits.put(m.bits, m.size);
        return *this;
    }

    BlockWriter& ac(int run, int value) {
        const Magnitude m = magnitudeOf(value);
        bits.put(static_cast<std::uint32_t>(run << 4 | m.size), 8);
        bits.put(m.bits, m.size);
        return *this;
    }

    BlockWriter& symbol(int value) {
        bits.put(static_cast<std::uint32_t>(value), 8);
        return *this;
    }

    BlockWriter& endOfBlock() { return symbol(0x00); }
    BlockWriter& zeroRun() { return symbol(0xF0); }
    BlockWriter& raw(std::uint32_t value, int count) {
        bits.put(value, count);
        return *this;
    }

    std::vector<std::uint8_t> finish() { return bits.finish(); }

private:
    EntropyWriter bits;
};

/// A grey 8 x 8 block of DC category 0 and an end of block: every sample 128.
inline std::vector<std::uint8_t> flatGreyBlock() {
    EntropyWriter bits;
    bits.put(0, 4); // DC difference 0
    bits.put(0, 8); // end of block
    return bits.finish();
}

} // namespace test
