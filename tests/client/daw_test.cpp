/*
 * Checks how a host's name is turned into a DAW value.
 */
#include "client/daw.h"

#include <gtest/gtest.h>

namespace varno {
namespace {

// The order of the list decides, not the place in the name: reaper beats live, and live beats
// ardour. Case matters, so REAPER is unknown.
TEST(HostIdentification, FirstListedSubstringWins) {
    const struct {
        const char* name;
        DAW expected;
    } cases[] = {
        {"my bitwig studio 5", DAW::bitwig},
        {"vst3plugintesthost", DAW::vst3plugintesthost},
        {"clap-validator", DAW::clapValidator},
        {"ardour live", DAW::live},
        {"live in reaper", DAW::reaper},
        {"REAPER", DAW::unknown},
        {"", DAW::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identifyDAW(c.name), c.expected) << c.name;
}

} // namespace
} // namespace varno
