#pragma once

#include <string_view>

namespace varno {

/// Opens `link` with the desktop's own opener (the default web browser for a web address) and
/// returns at once, without waiting for the opener and without leaving a process behind to reap.
/// The link reaches the opener whole, as one argument, and no shell ever reads it. Nothing is
/// reported: when no opener can be started, nothing happens. An empty link opens nothing.
void openLink(std::string_view link) noexcept;

} // namespace varno
