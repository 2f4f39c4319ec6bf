#pragma once

#include "core/vec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <span>
#include <type_traits>

namespace varno {
namespace detail {

/// One sort in progress: the array's sorted prefix as a stack of neighbouring runs.
template <class T, class Less>
class TimSorter {
public:
    TimSorter(Vec<T>& mergeScratch, Less isLess) : scratch(mergeScratch), less(isLess) {}

    void sort(std::span<T> items) {
        const std::size_t minRun = minRunLength(items.size());
        while (!items.empty()) {
            const std::size_t sorted = tim_sort_count_run(items);
            const std::span<T> run = items.first(std::max(sorted, std::min(minRun, items.size())));
            tim_sort_binary_inversion_sort_start(run, sorted);
            runs[numRuns++] = run;
            tim_sort_collapse();
            items = items.subspan(run.size());
        }
        while (numRuns > 1)
            tim_sort_merge(numRuns - 2);
    }

private:
    /// The whole array below 64 items, else 32 to 64, chosen so that merges stay balanced.
    static std::size_t minRunLength(std::size_t count) {
        const int shift = std::max(static_cast<int>(std::bit_width(count)) - 6, 0);
        return (count + (std::size_t{1} << shift) - 1) >> shift;
    }

    /// The length of the run that `items` start with. A descending one is turned around; it has
    /// to descend strictly, or equal items would swap.
    std::size_t tim_sort_count_run(std::span<T> items) {
        if (items.size() < 2)
            return items.size();
        const bool descending = less(items[1], items[0]);
        std::size_t length = 2;
        while (length < items.size() && less(items[length], items[length - 1]) == descending)
            ++length;
        if (descending)
            std::reverse(items.begin(), items.begin() + length);
        return length;
    }

    /// Binary insertion sort of a run whose first `sorted` items are in order.
    void tim_sort_binary_inversion_sort_start(std::span<T> run, std::size_t sorted) {
        for (auto next = run.begin() + sorted; next != run.end(); ++next)
            std::rotate(std::upper_bound(run.begin(), next, *next, less), next, next + 1);
    }

    /// Merges until every run is longer than the two above it together, which keeps the stack's
    /// depth logarithmic.
    void tim_sort_collapse() {
        const auto fromTop = [this](std::size_t depth) { return runs[numRuns - 1 - depth].size(); };
        while (numRuns > 1) {
            if (fromTop(1) <= fromTop(0))
                tim_sort_merge(numRuns - 2);
            else if ((numRuns > 2 && fromTop(2) <= fromTop(1) + fromTop(0)) ||
                     (numRuns > 3 && fromTop(3) <= fromTop(2) + fromTop(1)))
                tim_sort_merge(numRuns - 3);
            else
                break;
        }
    }

    /// Merges the run at `index` with the next one, starting at the shorter one's outer end.
    void tim_sort_merge(std::size_t index) {
        const std::span<T> lower = runs[index];
        const std::span<T> upper = runs[index + 1];
        const std::span<T> both(lower.data(), lower.size() + upper.size());
        if (lower.size() < upper.size()) {
            mergeHead(both.begin(), both.end(), lower.size(), less);
        } else {
            const auto greater = [this](const T& a, const T& b) { return less(b, a); };
            mergeHead(both.rbegin(), both.rend(), upper.size(), greater);
        }
        runs[index] = both;
        std::copy(runs.begin() + index + 2, runs.begin() + numRuns, runs.begin() + index + 1);
        --numRuns;
    }

    /// Merges the first `headLength` items with the rest. The head wins ties.
    template <class Iterator, class Precedes>
    void mergeHead(Iterator out, Iterator end, std::size_t headLength, Precedes precedes) {
        Iterator tail = out + headLength;
        scratch.resize(headLength);
        std::copy(out, tail, scratch.begin());
        for (const T& head : scratch) {
            while (tail != end && precedes(*tail, head))
                *out++ = *tail++;
            *out++ = head;
        }
    }

    Vec<T>& scratch;
    Less less;
    std::array<std::span<T>, 64> runs;
    std::size_t numRuns = 0;
};

} // namespace detail

/// A stable merge sort that profits from order already present. `compare(a, b)` is negative when
/// `a` goes first and zero for equals. It allocates only by growing `scratch`, to at most half the
/// array and not at all below 64 items; keep that between calls.
template <class T, class Compare>
void timSort(std::type_identity_t<std::span<T>> items, Vec<T>& scratch, Compare compare) {
    const auto less = [&compare](const T& a, const T& b) { return compare(a, b) < 0; };
    detail::TimSorter(scratch, less).sort(items);
}

} // namespace varno
