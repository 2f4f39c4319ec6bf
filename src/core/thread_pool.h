#pragma once

#include "core/function_ref.h"
#include "core/mutex.h"
#include "core/thread.h"
#include "core/vec.h"

namespace varno {

/// A fixed set of workers that runs one numbered batch of jobs at a time, for one calling thread.
/// Only the constructor allocates.
class ThreadPool {
public:
    /// `threadIndex` is below `numThreads()` and no two running jobs share it, so it can pick
    /// per-thread scratch memory.
    using Job = FunctionRef<void(int jobIndex, int threadIndex)>;

    /// 0 stands for, in turn: one worker per processor, no upper limit, the default stack.
    explicit ThreadPool(int numThreads = 0, int maxThreads = 0, std::size_t stackSize = 0);

    /// Lets a posted batch finish first.
    ~ThreadPool();

    /// Runs `job` for every index below `count` and waits. A single job runs on the calling thread.
    void parallelFor(int count, Job job);

    /// Posts a batch and returns. What `job` borrows must live until `waitForCompletion` returns.
    void parallelForAsync(int count, Job job);

    /// Returns at once when no batch is running.
    void waitForCompletion();

    int numThreads() const noexcept { return static_cast<int>(workers.size()); }

private:
    struct Batch {
        Job job;
        int count = 0;
        int started = 0;
        int finished = 0;
    };

    void workerThreadFunc(int threadIndex);

    UncheckedMutex mutex; // guards `batch` and `stopping`
    ConditionVariable workPosted;
    ConditionVariable batchFinished;
    Batch batch;
    bool stopping = false;
    Vec<NativeThread> workers; // last, so that they are joined before the rest goes away
};

} // namespace varno
