#include "image/sqz/sqz_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ocrin {
namespace {

// Stand-ins for the band start and the bit-plane routines: every band codes two bit planes and no
// bit is read. Each start is written down as "+", each plane as "plane level band".
SQZ_context_t* visited = nullptr;
std::string* visits = nullptr;

std::string nameOf(const SQZ_dwt_subband_t& band) {
    for (int p = 0; p < SQZ_max_planes; ++p)
        for (int l = 0; l < SQZ_max_levels; ++l)
            for (int b = 0; b < SQZ_bands_per_level; ++b)
                if (&visited->planes[p].bands[l][b] == &band)
                    return std::to_string(p) + std::to_string(l) + std::to_string(b);
    return "?";
}

int startTwoPlanes(SQZ_dwt_subband_t& band, SQZ_scan_context_t&, SQZ_bit_buffer_t&) {
    band.max_bitplane = band.bitplane = 2;
    *visits += "+";
    return 0;
}

int codeOnePlane(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t&) {
    --band.bitplane;
    *visits += nameOf(band) + " ";
    return 1;
}

TEST(SqzSchedule, BandsStartByLevelLumaFirstAndCodeOnePlanePerRound) {
    auto context = std::make_unique<SQZ_context_t>();
    // Two levels of three planes, chroma delayed: luma bands start in rounds 0, 1, 1, 2 (level
    // 0) and 2, 2, 3 (level 1); chroma ones two rounds later.
    context->descriptor = {SQZ_ycocg_r, SQZ_raster, 16, 16, 2, 3, 1};
    ASSERT_EQ(SQZ_common_init_context(*context), 0);
    const std::uint8_t data = 0;
    SQZ_bit_buffer_init(context->bit_buffer, &data, 1);
    std::string log;
    visited = context.get();
    visits = &log;
    EXPECT_EQ(SQZ_schedule_task(*context, startTwoPlanes, codeOnePlane), 0);
    EXPECT_EQ(log, "+000 "                                              // round 0
                   "000 +001 +002 "                                     // 1
                   "001 002 +003 +011 +012 +100 +200 "                  // 2
                   "003 011 012 +013 100 200 +101 +201 +102 +202 "      // 3
                   "013 101 201 102 202 +103 +203 +111 +211 +112 +212 " // 4
                   "103 203 111 211 112 212 +113 +213 "                 // 5
                   "113 213 ");                                         // 6
    SQZ_common_free_context(*context);
}

int endOfData(SQZ_dwt_subband_t& band, SQZ_bit_buffer_t&) {
    *visits += nameOf(band) + " ";
    return 0;
}

TEST(SqzSchedule, RunningOutOfDataEndsInTheMiddleOfARound) {
    auto context = std::make_unique<SQZ_context_t>();
    context->descriptor = {SQZ_grayscale, SQZ_raster, 16, 16, 2, 1, 1};
    ASSERT_EQ(SQZ_common_init_context(*context), 0);
    const std::uint8_t data = 0;
    SQZ_bit_buffer_init(context->bit_buffer, &data, 1);
    std::string log;
    visited = context.get();
    visits = &log;
    EXPECT_EQ(SQZ_schedule_task(*context, startTwoPlanes, endOfData), 0);
    EXPECT_EQ(log, "+000 ");
    SQZ_common_free_context(*context);
}

} // namespace
} // namespace ocrin
