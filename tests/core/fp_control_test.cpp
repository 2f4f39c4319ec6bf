#include "core/fp_control.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>

namespace varno {
namespace {

TEST(FPControl, ShieldsOurCodeFromTheHostsStateAndHandsThatBack) {
    const ScopedFPControl restoreAfterTheTest;
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TOWARDZERO);
    feenableexcept(FE_DIVBYZERO);
    const unsigned hostSse = _mm_getcsr();
    const std::uint16_t hostX87 = getFPUControlState();

    volatile float smallestNormal = FLT_MIN;
    volatile long double zero = 0;
    {
        const ScopedFPControl ours;
        EXPECT_EQ(_mm_getcsr(), 0x9FFFu);
        EXPECT_EQ(getFPUControlState(), 0x037F);
        EXPECT_EQ(smallestNormal / 2, 0.0f);
        EXPECT_GT(1 / zero, LDBL_MAX); // leaves an exception pending that the host has unmasked
    }
    EXPECT_EQ(_mm_getcsr(), hostSse);
    EXPECT_EQ(getFPUControlState(), hostX87);
    EXPECT_EQ(zero + 1, 1); // would trap if it still were
}

} // namespace
} // namespace varno
