#include "widgets/open_link.h"

#include "core/vec.h"

#include <windows.h>

#include <shellapi.h>

namespace varno {

void openLink(std::string_view link) noexcept {
    if (link.empty())
        return;
    Vec<char> terminated;
    terminated.append(std::span(link.data(), link.size()));
    terminated.pushBack('\0');
    // The shell starts the browser and returns; its answer has nothing for us to do.
    ShellExecuteA(nullptr, "open", terminated.data(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace varno
