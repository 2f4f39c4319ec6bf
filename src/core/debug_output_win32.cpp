/*
 * Formats into a stack buffer, where vsnprintf cuts long text but still terminates it, for
 * OutputDebugStringA.
 */
#include "core/debug_output.h"

#include <cstdarg>
#include <cstdio>

#include <windows.h>

namespace varno {

void debugOutput(const char* format, ...) noexcept {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    OutputDebugStringA(line);
}

} // namespace varno
