#pragma once

#include <cstddef>

namespace test {

/// Counts what the calling thread asks of the heap from its construction on. Freeing is not
/// subtracted, so `bytes` is an upper bound for what is held.
class AllocationCounter {
public:
    AllocationCounter() noexcept;

    std::size_t calls() const noexcept;
    std::size_t bytes() const noexcept;

private:
    std::size_t callsBefore;
    std::size_t bytesBefore;
};

} // namespace test
