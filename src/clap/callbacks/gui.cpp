/*
 * Passes the host's window calls on to the instance's editor. Just one kind of window is accepted,
 * X11 embedded in a parent of the host's. Creation merely selects the backend, and the parent and
 * the showing come in calls of their own. Questions about size and resizing run as small functions
 * handed to the editor's ask, which supplies the IGraphics to query. Sizes are checked on the way
 * in and out, and one that doesn't fit makes the call fail.
 */
#include "clap/callbacks/tables.h"
#include "clap/clap_client.h"
#include "core/text.h"

#include <utility>

namespace varno {
namespace {

// The host's sizes are unsigned and the editor's are signed: only what both can hold gets across.

std::optional<GUISize> sizeFromHost(std::uint32_t width, std::uint32_t height) noexcept {
    // A width of 3,000,000,000 fits the host's type but not a 32-bit int, and the cast below would
    // turn it negative.
    if (!std::in_range<int>(width) || !std::in_range<int>(height))
        return std::nullopt;
    return GUISize{static_cast<int>(width), static_cast<int>(height)};
}

// Writes both results or neither. Without the test, a width of -1 would reach the host as
// 4294967295.
bool sizeToHost(GUISize size, std::uint32_t* width, std::uint32_t* height) noexcept {
    if (size.width < 0 || size.height < 0)
        return false;
    *width = size.width;
    *height = size.height;
    return true;
}

bool plugin_gui_is_api_supported(CLAPClient&, const char* api, bool isFloating) {
    // Compares the text and not the pointers, because the host passes its own copy of the API's
    // name.
    return !isFloating && textOf(api) == CLAP_WINDOW_API_X11;
}

// Has to name a pair that plugin_gui_is_api_supported accepts, or a host following the advice
// would be refused by plugin_gui_create.
bool plugin_gui_get_preferred_api(CLAPClient&, const char** api, bool* isFloating) {
    *api = CLAP_WINDOW_API_X11;
    *isFloating = false;
    return true;
}

bool plugin_gui_create(CLAPClient& instance, const char* api, bool isFloating) {
    // Asks again instead of relying on the host to have done so; a refusal leaves the editor as it
    // was.
    if (!plugin_gui_is_api_supported(instance, api, isFloating))
        return false;
    instance.editor().setBackend(GraphicsBackend::x11);
    return true;
}

void plugin_gui_destroy(CLAPClient& instance) {
    instance.editor().destroy();
}

/// The editor's size in pixels is the user's choice alone.
bool plugin_gui_set_scale(CLAPClient&, double) {
    return false;
}

bool plugin_gui_get_size(CLAPClient& instance, std::uint32_t* width, std::uint32_t* height) {
    return instance.editor().ask(
        [&](IGraphics& graphics) { return sizeToHost(graphics.getGUISize(), width, height); });
}

bool plugin_gui_can_resize(CLAPClient& instance) {
    return instance.editor().ask([](IGraphics& graphics) { return graphics.isResizeable(); });
}

bool plugin_gui_get_resize_hints(CLAPClient& instance, clap_gui_resize_hints_t* hints) {
    return instance.editor().ask([&](IGraphics& graphics) {
        // A pair that only has meaning as a proportion, such as 4 and 3, and only when
        // preserve_aspect_ratio is set.
        const GUISize ratio = graphics.getPreservedAspectRatio();
        *hints = {.can_resize_horizontally = graphics.isResizeableHorizontally(),
                  .can_resize_vertically = graphics.isResizeableVertically(),
                  .preserve_aspect_ratio = graphics.isAspectRatioPreserved(),
                  .aspect_ratio_width = static_cast<std::uint32_t>(ratio.width),
                  .aspect_ratio_height = static_cast<std::uint32_t>(ratio.height)};
        return true;
    });
}

// The two pointers carry the proposal in and the answer out, so the proposal is copied before
// anything is written. On failure the host's numbers stay as they were.
bool plugin_gui_adjust_size(CLAPClient& instance, std::uint32_t* width, std::uint32_t* height) {
    const std::optional<GUISize> available = sizeFromHost(*width, *height);
    return available && instance.editor().ask([&](IGraphics& graphics) {
        return sizeToHost(graphics.getMaxSmallerValidSize(*available), width, height);
    });
}

bool plugin_gui_set_size(CLAPClient& instance, std::uint32_t width, std::uint32_t height) {
    const std::optional<GUISize> size = sizeFromHost(width, height);
    // A size outside int's range fails here and never reaches the editor.
    return size && instance.editor().setSize(*size);
}

bool plugin_gui_set_parent(CLAPClient& instance, const clap_window_t* window) {
    // Reads the X11 member of the window's union, which is the right one because plugin_gui_create
    // lets no other API through.
    instance.editor().setParent(window->x11);
    return true;
}

// The next two are for floating windows, which we never make.

bool plugin_gui_set_transient(CLAPClient&, const clap_window_t*) {
    return false;
}

void plugin_gui_suggest_title(CLAPClient&, const char*) {}

bool plugin_gui_show(CLAPClient& instance) {
    return instance.editor().show();
}

// Reports success whatever happens, unlike plugin_gui_show, which passes on the editor's own
// result.
bool plugin_gui_hide(CLAPClient& instance) {
    instance.editor().hide();
    return true;
}

} // namespace

// Being constinit, the table is complete before any start-up code runs, so it can be handed out at
// any time. It holds no instance; callback() finds that in each call.
constinit const clap_plugin_gui_t guiExtension = {
    .is_api_supported = callback<plugin_gui_is_api_supported>,
    .get_preferred_api = callback<plugin_gui_get_preferred_api>,
    .create = callback<plugin_gui_create>,
    .destroy = callback<plugin_gui_destroy>,
    .set_scale = callback<plugin_gui_set_scale>,
    .get_size = callback<plugin_gui_get_size>,
    .can_resize = callback<plugin_gui_can_resize>,
    .get_resize_hints = callback<plugin_gui_get_resize_hints>,
    .adjust_size = callback<plugin_gui_adjust_size>,
    .set_size = callback<plugin_gui_set_size>,
    .set_parent = callback<plugin_gui_set_parent>,
    .set_transient = callback<plugin_gui_set_transient>,
    .suggest_title = callback<plugin_gui_suggest_title>,
    .show = callback<plugin_gui_show>,
    .hide = callback<plugin_gui_hide>,
};

} // namespace varno
