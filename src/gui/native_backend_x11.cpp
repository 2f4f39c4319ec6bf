/*
 * Accepts autodetect and x11, and answers false for other backends.
 */
#include "gui/native_backend.h"

namespace varno {

bool platformServesBackend(GraphicsBackend backend) noexcept {
    return backend == GraphicsBackend::autodetect || backend == GraphicsBackend::x11;
}

} // namespace varno
