#include "widgets/open_link.h"

#include "core/vec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// NOLINTNEXTLINE(readability-redundant-declaration): not every unistd.h declares it
extern char** environ;

namespace varno {
namespace {

constexpr std::string_view opener = "xdg-open";

/// A zero-terminated copy of `text` in `out`.
void terminatedCopy(std::string_view text, Vec<char>& out) {
    out.clear();
    out.append(std::span(text.data(), text.size()));
    out.pushBack('\0');
}

/// The first executable `name` along the search path, in `path`; false when there is none. Done
/// before forking, since the forked process may only make async-signal-safe calls.
bool findProgram(std::string_view name, Vec<char>& path) {
    const char* searchPath = std::getenv("PATH");
    std::string_view rest = searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        if (folder.empty())
            folder = "."; // an empty entry stands for the working folder
        path.clear();
        path.append(std::span(folder.data(), folder.size()));
        path.pushBack('/');
        path.append(std::span(name.data(), name.size()));
        path.pushBack('\0');
        if (access(path.data(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

} // namespace

void openLink(std::string_view link) noexcept {
    if (link.empty())
        return;
    Vec<char> program;
    if (!findProgram(opener, program))
        return;
    Vec<char> argument;
    terminatedCopy(link, argument);
    char* const argv[] = {program.data(), argument.data(), nullptr};

    // Two forks: the middle process exits at once, so the opener is adopted and reaped by the
    // system, and the host's own child handling never sees it.
    const pid_t middle = fork();
    if (middle < 0)
        return;
    if (middle == 0) {
        if (fork() == 0) {
#ifdef SYS_close_range
            // The host's files, sockets and devices are none of the browser's business.
            syscall(SYS_close_range, 3u, ~0u, 0u);
#endif
            execve(argv[0], argv, environ);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace varno
