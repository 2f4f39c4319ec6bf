#pragma once

#include "client/graphics.h"

namespace varno {

/// True for the backends whose window this platform's `createWindow` makes.
bool platformServesBackend(GraphicsBackend backend) noexcept;

} // namespace varno
