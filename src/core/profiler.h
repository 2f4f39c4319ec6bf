#pragma once

#include "core/allocation.h"
#include "core/mutex.h"
#include "core/vec.h"

#include <atomic>
#include <span>
#include <string_view>

namespace varno {

/// Times sections of code, on any number of threads. Calls can be chained.
class IProfiler {
public:
    virtual ~IProfiler() = default;

    /// Sets the category of the calling thread's following events.
    virtual IProfiler& category(std::string_view name) = 0;
    virtual IProfiler& instant(std::string_view name) = 0;
    virtual IProfiler& begin(std::string_view name) = 0;
    /// Closes the calling thread's innermost open section.
    virtual IProfiler& end() = 0;

    /// Finishes the profile: later calls give the same bytes. No thread may still be recording.
    virtual std::span<const char> toBytes() = 0;
};

class NullProfiler final : public IProfiler {
public:
    IProfiler& category(std::string_view) override { return *this; }
    IProfiler& instant(std::string_view) override { return *this; }
    IProfiler& begin(std::string_view) override { return *this; }
    IProfiler& end() override { return *this; }
    std::span<const char> toBytes() override { return {}; }
};

/// Records a JSON array of trace events. Each thread writes to a log of its own, and takes the
/// lock only for its first event.
class TraceProfiler final : public IProfiler {
public:
    TraceProfiler();
    ~TraceProfiler() override;

    IProfiler& category(std::string_view name) override;
    IProfiler& instant(std::string_view name) override;
    IProfiler& begin(std::string_view name) override;
    IProfiler& end() override;
    std::span<const char> toBytes() override;

private:
    struct ThreadLog;

    ThreadLog& logOfThisThread();

    UncheckedMutex mutex;                        // guards `logs` and `output`
    Vec<Owned<ThreadLog>> logs;                  // in the order of their first use
    std::atomic<ThreadLog*> newestLog = nullptr; // a chain through `logs` that needs no lock
    Vec<char> output;                            // empty until the profile is finished
};

} // namespace varno
