#pragma once

#include <string>
#include <vector>

namespace test {

/// An "xdg-open" first on the search path for the life of the fixture, which writes down the
/// arguments of every run and then waits until `release` is called (or 20 s pass).
class FakeOpener {
public:
    FakeOpener();
    ~FakeOpener();

    /// The arguments of every run that has started so far, each run's in order.
    std::vector<std::vector<std::string>> runs() const;
    /// Waits up to 10 s for `count` runs to have written their arguments.
    bool waitForRuns(std::size_t count) const;
    /// Lets every run end; true when they all saw it within 10 s, which they cannot when the
    /// caller waited for them to end.
    bool releaseAndWait(std::size_t count) const;
    /// Whether a shell ever ran the link's text.
    bool shellInjected() const;
    const std::string& folder() const noexcept { return dir; }

private:
    std::size_t countFiles(const std::string& prefix) const;

    std::string dir;
    std::string oldPath;
};

} // namespace test
