#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace devhost {

/// Ends the program with a message for its user.
[[noreturn]] inline void fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    std::exit(EXIT_FAILURE);
}

} // namespace devhost
