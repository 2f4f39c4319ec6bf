#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs ImageMagick and qoiconv in a folder of their own, to make test files and to read ours.

namespace test {

using Bytes = std::vector<std::uint8_t>;

/// Where the tools are, found when the build was configured; empty for a missing one.
inline constexpr const char* convertTool = VELMORA_CONVERT;
inline constexpr const char* qoiconvTool = VELMORA_QOICONV;

/// A fresh folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    std::string path(const std::string& name) const { return folder + "/" + name; }

    void write(const std::string& name, const Bytes& bytes) const;
    Bytes read(const std::string& name) const;

    /// Runs `tool` with `arguments` (in the shell's syntax) from this folder. True for an exit
    /// status of 0; what it printed is in `output`.
    bool run(const char* tool, const std::string& arguments);

    std::string output;

private:
    std::string folder;
};

} // namespace test
