#pragma once

#include <cstdint>

#include <xmmintrin.h>

namespace varno {

/// The x87 control word.
inline std::uint16_t getFPUControlState() noexcept {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

/// Clears pending x87 exceptions first: the new word might unmask, and so raise, one of them.
inline void setFPUControlState(std::uint16_t word) noexcept {
    // Nearly always there is nothing to change, and the write takes far longer than the read.
    if (getFPUControlState() != word)
        asm volatile("fnclex\n\tfldcw %0" : : "m"(word) : "memory");
}

/// Gives the calling thread the floating-point state that our code is written for, and hands the
/// previous one back at the end of the scope. Every entry from a host starts with one.
class ScopedFPControl {
public:
    ScopedFPControl() noexcept {
        _mm_setcsr(sseState);
        setFPUControlState(x87State);
    }

    ScopedFPControl(const ScopedFPControl&) = delete;
    ScopedFPControl& operator=(const ScopedFPControl&) = delete;

    ~ScopedFPControl() {
        _mm_setcsr(savedSse);
        setFPUControlState(savedX87);
    }

private:
    /// Round to nearest, exceptions masked, denormals read and written as zero.
    static constexpr unsigned sseState = 0x9FFF;
    /// Round to nearest, exceptions masked, 64-bit significands.
    static constexpr std::uint16_t x87State = 0x037F;

    unsigned savedSse = _mm_getcsr();
    std::uint16_t savedX87 = getFPUControlState();
};

} // namespace varno
