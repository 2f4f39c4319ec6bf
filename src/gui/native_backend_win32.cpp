/*
 * Accepts autodetect and win32, and answers false for other backends.
 */
#include "gui/native_backend.h"

namespace varno {

bool platformServesBackend(GraphicsBackend backend) noexcept {
    return backend == GraphicsBackend::autodetect || backend == GraphicsBackend::win32;
}

} // namespace varno
