#include "support/virtual_screen.h"

#include <X11/Xlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// NOLINTNEXTLINE(readability-redundant-declaration): not every unistd.h declares it
extern char** environ;

namespace test {
namespace {

// The system's ImageMagick by its full path: a stand-in of the same name may come first on PATH.
constexpr const char* imageMagick = "/usr/bin/convert";
constexpr int serverStartMilliseconds = 20'000;

/// Starts a program found on PATH; -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

bool waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The next number of a PNM header, past white space and comments.
int readHeaderNumber(std::istream& file) {
    while (file && (std::isspace(file.peek()) || file.peek() == '#'))
        if (file.get() == '#')
            file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    int number = 0;
    file >> number;
    return number;
}

/// A P6 file of ImageMagick's, with maximum value 255.
std::optional<Screenshot> readPPM(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic(2, ' ');
    file.read(magic.data(), 2);
    Screenshot shot;
    shot.width = readHeaderNumber(file);
    shot.height = readHeaderNumber(file);
    const int maximum = readHeaderNumber(file);
    file.get();
    if (!file || magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0)
        return std::nullopt;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    file.read(reinterpret_cast<char*>(shot.pixels.data()),
              static_cast<std::streamsize>(shot.pixels.size() * 3));
    if (!file)
        return std::nullopt;
    return shot;
}

std::string findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder + "/" + std::string(name);
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

bool haveProgram(std::string_view name) {
    return !findProgram(name).empty();
}

bool runProgram(const std::vector<std::string>& arguments) {
    const pid_t pid = spawn(arguments);
    return pid > 0 && waitForExit(pid);
}

VirtualScreen::VirtualScreen(int depth) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return;
    // Everything the child needs is made beforehand: in a process with threads, it may only make
    // async-signal-safe calls until it runs the server.
    const std::string program = findProgram("Xvfb");
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    const std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                                screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid = program.empty() ? -1 : fork();
    if (pid == 0) {
        // The server dies with the test, also with one that crashes or that Xlib exits.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        // It writes its display number to descriptor 3 once it takes connections.
        const int nothing = open("/dev/null", O_WRONLY);
        if (dup2(ready[1], 3) < 0 || fcntl(3, F_SETFD, 0) < 0 || dup2(nothing, 1) < 0 ||
            dup2(nothing, 2) < 0)
            _exit(1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(ready[1]);

    std::string number;
    pollfd readable{ready[0], POLLIN, 0};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(serverStartMilliseconds);
    while (pid > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        char bytes[16];
        if (poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t count = read(ready[0], bytes, sizeof bytes);
        if (count <= 0)
            break;
        number.append(bytes, static_cast<std::size_t>(count));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        kill();
        return;
    }
    number.resize(number.find('\n'));
    displayName = ':';
    displayName += number;
    setenv("DISPLAY", displayName.c_str(), 1);
}

VirtualScreen::~VirtualScreen() {
    kill();
}

void VirtualScreen::kill() {
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    waitForExit(pid);
    pid = -1;
}

HostWindow::HostWindow(const VirtualScreen& screen, int x, int y, int width, int height)
    : display(XOpenDisplay(screen.name().c_str())) {
    if (!display)
        return;
    // Like ours, this connection must outlive a server that a test kills.
    XSetIOErrorExitHandler(
        display, [](Display*, void*) {}, nullptr);
    window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, background);
    XMapWindow(display, window);
    XSync(display, False);
}

HostWindow::~HostWindow() {
    if (!display)
        return;
    destroy();
    XCloseDisplay(display);
}

void* HostWindow::handle() const {
    // Hosts take the window id as a pointer.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

void HostWindow::destroy() {
    if (window == 0)
        return;
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
}

std::optional<Screenshot> grabScreen(const VirtualScreen& screen, std::string_view name) {
    std::filesystem::create_directories("pictures");
    const std::string base = "pictures/" + std::string(name);
    if (!runProgram({"xwd", "-root", "-silent", "-display", screen.name(), "-out", base + ".xwd"}))
        return std::nullopt;
    const bool converted = runProgram({imageMagick, base + ".xwd", base + ".ppm"}) &&
                           runProgram({imageMagick, base + ".xwd", base + ".png"});
    std::optional<Screenshot> shot = converted ? readPPM(base + ".ppm") : std::nullopt;
    std::filesystem::remove(base + ".xwd");
    std::filesystem::remove(base + ".ppm");
    return shot;
}

} // namespace test
