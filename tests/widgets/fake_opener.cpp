/*
 * Places a shell script named xdg-open in a fresh temporary folder and puts that folder first on
 * PATH, so that a program started by that name is the script. Script and fixture speak only
 * through files there: a run leaves "args." plus its process number, waits for "release", then
 * leaves "released." plus the number, and the waiting methods poll for those names. PATH belongs
 * to the whole process, so fixtures that overlap must end in the reverse order of their start.
 */
#include "fake_opener.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace test {

FakeOpener::FakeOpener() {
    // mkdtemp writes the folder's real name over the X's, hence a writable string rather than a
    // constant.
    std::string pattern = (std::filesystem::temp_directory_path() / "fake-opener-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    const std::string script = dir + "/xdg-open";
    std::ofstream out(script);
    // The arguments go to a temporary name and are then renamed, so a reader finds either no
    // "args." file or a complete one. The loop gives up after 400 sleeps of 0.05 s, which makes 20
    // s, and a run that gives up leaves no "released." file.
    out << "#!/bin/sh\n"
        << "d='" << dir << "'\n"
        << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
           "> \"$d/args.tmp.$$\"\n"
        << "mv \"$d/args.tmp.$$\" \"$d/args.$$\"\n"
        << "n=0\n"
        << "while [ ! -e \"$d/release\" ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done\n"
        << "if [ -e \"$d/release\" ]; then : > \"$d/released.$$\"; fi\n";
    out.close();
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
}

FakeOpener::~FakeOpener() {
    setenv("PATH", oldPath.c_str(), 1);
    // Runs that still wait may now end early. Removal takes an error code because such a run can
    // still be writing in the folder, and a destructor must not throw.
    std::ofstream(dir + "/release").close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::size_t FakeOpener::countFiles(const std::string& prefix) const {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            ++count;
    return count;
}

std::vector<std::vector<std::string>> FakeOpener::runs() const {
    std::vector<std::vector<std::string>> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("args.", 0) != 0 ||
            entry.path().filename().string().rfind("args.tmp", 0) == 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string count;
        std::getline(in, count);
        std::vector<std::string> args;
        std::string arg;
        while (std::getline(in, arg, '\0'))
            args.push_back(arg);
        // A difference between the script's own count and the arguments read back becomes an extra
        // entry: a first line of 2 with one argument read adds "<count 2>", so a comparison with
        // the expected list fails.
        if (std::to_string(args.size()) != count)
            args.push_back("<count " + count + ">");
        all.push_back(args);
    }
    return all;
}

bool FakeOpener::waitForRuns(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs().size() < count)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

bool FakeOpener::releaseAndWait(std::size_t count) const {
    std::ofstream(dir + "/release").close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (countFiles("released.") < count)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

bool FakeOpener::shellInjected() const {
    return std::filesystem::exists(dir + "/injected");
}

} // namespace test
