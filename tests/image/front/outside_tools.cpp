/*
 * Gives a test a temporary folder and runs command-line tools in it. The constructor makes the
 * folder, write and read exchange whole files with it, run starts a tool there and captures its
 * text, and the destructor deletes everything.
 */
#include "outside_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test {

ScratchFolder::ScratchFolder() : folder(testing::TempDir() + "velmora-image-XXXXXX") {
    // mkdtemp replaces the X's inside the string itself, so folder holds the real name from here
    // on.
    if (!mkdtemp(folder.data()))
        ADD_FAILURE() << "cannot make " << folder;
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void ScratchFolder::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream file(path(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ScratchFolder::read(const std::string& name) const {
    // A file that cannot be opened gives empty bytes, not an error, so callers need to compare or
    // check the size.
    std::ifstream file(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool ScratchFolder::run(const char* tool, const std::string& arguments) {
    // The arguments stay unquoted so that the shell splits them. Joining the error output to the
    // pipe puts a tool's complaints into output.
    const std::string command = "cd '" + folder + "' && '" + tool + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    output.clear();
    if (!pipe)
        return false;
    // Reads to the end before pclose, so the tool can finish writing. The int keeps a byte of 0xFF
    // distinct from EOF.
    for (int c = 0; (c = std::fgetc(pipe)) != EOF;)
        output += static_cast<char>(c);
    return pclose(pipe) == 0;
}

} // namespace test
