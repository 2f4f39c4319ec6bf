#pragma once

namespace varno {

/// Formats like `printf` into at most 255 characters and hands the text to the system's channel for
/// debuggers. Nothing else happens. Only the Windows build has it.
[[gnu::format(printf, 1, 2)]] void debugOutput(const char* format, ...) noexcept;

} // namespace varno
