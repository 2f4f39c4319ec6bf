/*
 * Maps a host's name to a DAW value by searching it for known words in table order.
 */
#include "client/daw.h"

namespace varno {
namespace {

// The word must be in lower case, because the search compares characters exactly.
struct Signature {
    std::string_view word;
    DAW daw;
};

/// The first word that occurs in the name wins.
constexpr Signature signatures[] = {
    {"reaper", DAW::reaper},
    {"cubase", DAW::cubase},
    {"nuendo", DAW::nuendo},
    {"cakewalk", DAW::cakewalk},
    {"samplitude", DAW::samplitude},
    {"fruity", DAW::fruity},
    {"live", DAW::live},
    {"melodyne", DAW::melodyne},
    {"vstmanlib", DAW::vstmanlib},
    {"aulab", DAW::aulab},
    {"garageband", DAW::garageband},
    {"forte", DAW::forte},
    {"chainer", DAW::chainer},
    {"audition", DAW::audition},
    {"orion", DAW::orion},
    {"sawstudio", DAW::sawstudio},
    {"logic", DAW::logic},
    {"digital", DAW::digital},
    {"audiomulch", DAW::audiomulch},
    {"presonus", DAW::presonus},
    {"vst3plugintesthost", DAW::vst3plugintesthost},
    {"vsthost", DAW::vsthost},
    {"protools", DAW::protools},
    {"ardour", DAW::ardour},
    {"standalone", DAW::standalone},
    {"clap-validator", DAW::clapValidator},
    {"clap-info", DAW::clapInfo},
    {"bitwig", DAW::bitwig},
};

} // namespace

// A word may sit anywhere in the name. If two occur, the earlier row decides and not the earlier
// position: "live samplitude" gives samplitude. An empty name matches no row and ends as unknown.
DAW identifyDAW(std::string_view lowerCaseName) noexcept {
    for (const auto& [word, daw] : signatures)
        if (lowerCaseName.find(word) != std::string_view::npos)
            return daw;
    return DAW::unknown;
}

} // namespace varno
