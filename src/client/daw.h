#pragma once

#include <string_view>

namespace varno {

/// The host applications that we can tell apart.
enum class DAW {
    unknown = 0,
    reaper = 1,
    protools = 2,
    cubase = 3,
    nuendo = 4,
    cakewalk = 5,
    fruity = 7,
    samplitude = 8,
    live = 9,
    melodyne = 12,
    vstmanlib = 13,
    aulab = 14,
    forte = 15,
    chainer = 16,
    audition = 17,
    orion = 18,
    sawstudio = 20,
    logic = 21,
    garageband = 22,
    digital = 23,
    standalone = 24,
    audiomulch = 25,
    presonus = 26,
    vsthost = 27,
    vst3plugintesthost = 28,
    ardour = 29,
    clapValidator = 30,
    clapInfo = 31,
    bitwig = 33,
};

/// Recognises a host by a word in its name, which the caller has put into lower case.
DAW identifyDAW(std::string_view lowerCaseName) noexcept;

} // namespace varno
