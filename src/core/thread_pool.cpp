/*
 * Hands out the indices of one batch to a fixed set of waiting workers. The caller posts a batch
 * under the mutex and wakes workers, which claim indices one by one and count the finished ones;
 * the last wakes the caller. A new batch overwrites the old, so the previous one must be complete
 * before the next is posted.
 */
#include "core/thread_pool.h"

#include <algorithm>

namespace varno {

ThreadPool::ThreadPool(int numThreads, int maxThreads, std::size_t stackSize) {
    int count = numThreads > 0 ? numThreads : processorCount();
    if (maxThreads > 0)
        count = std::min(count, maxThreads);

    // Must precede the workers, which lock the mutex as soon as they start.
    mutex.lazyThreadSafeInitialization();
    workers.reserve(count);
    for (int i = 0; i < count; ++i)
        workers.pushBack(NativeThread([this, i] { workerThreadFunc(i); }, stackSize));
}

ThreadPool::~ThreadPool() {
    const ScopedLock lock(mutex);
    stopping = true;
    workPosted.notifyAll();
}

void ThreadPool::parallelFor(int count, Job job) {
    if (count == 1) {
        job(0, 0);
        return;
    }
    parallelForAsync(count, job);
    waitForCompletion();
}

void ThreadPool::parallelForAsync(int count, Job job) {
    if (count <= 0)
        return;
    {
        const ScopedLock lock(mutex);
        batch = {.job = job, .count = count};
    }
    if (count >= numThreads()) {
        workPosted.notifyAll();
        return;
    }
    for (int i = 0; i < count; ++i)
        workPosted.notifyOne();
}

void ThreadPool::waitForCompletion() {
    const ScopedLock lock(mutex);
    while (batch.finished < batch.count)
        batchFinished.wait(mutex);
}

void ThreadPool::workerThreadFunc(int threadIndex) {
    const ScopedLock lock(mutex);
    for (;;) {
        if (batch.started < batch.count) {
            const Job job = batch.job;
            const int jobIndex = batch.started++;
            // Jobs run unlocked, or they would run one after another.
            mutex.unlock();
            job(jobIndex, threadIndex);
            mutex.lock();
            if (++batch.finished == batch.count)
                batchFinished.notifyOne();
        } else if (stopping) {
            return;
        } else {
            workPosted.wait(mutex);
        }
    }
}

} // namespace varno
