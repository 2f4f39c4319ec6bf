#pragma once

#include "core/allocation.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

namespace varno {

/// A growable array with one owner. It never gives memory back while it lives, so one that is
/// emptied and refilled stops allocating once it has seen its largest size.
///
/// An `alignment` of 1 stands for the C heap's own.
template <class T, std::size_t alignment = 1>
class Vec {
public:
    Vec() = default;
    Vec(std::initializer_list<T> values) { append(values); }
    Vec(Vec&& other) noexcept { swap(other); }

    Vec& operator=(Vec&& other) noexcept {
        Vec(std::move(other)).swap(*this);
        return *this;
    }

    ~Vec() {
        clear();
        alignedRelease(items, alignment);
    }

    std::size_t size() const noexcept { return length; }
    std::size_t capacity() const noexcept { return allocated; }
    bool empty() const noexcept { return length == 0; }

    T* data() noexcept { return items; }
    T* begin() noexcept { return items; }
    T* end() noexcept { return items + length; }
    const T* data() const noexcept { return items; }
    const T* begin() const noexcept { return items; }
    const T* end() const noexcept { return items + length; }

    T& operator[](std::size_t index) noexcept {
        assert(index < length);
        return items[index];
    }

    const T& operator[](std::size_t index) const noexcept {
        assert(index < length);
        return items[index];
    }

    T& back() noexcept { return (*this)[length - 1]; }
    const T& back() const noexcept { return (*this)[length - 1]; }

    /// Takes its value by copy, so that an element of this very array can be appended.
    void pushBack(T value) {
        growToHold(length + 1);
        std::construct_at(end(), std::move(value));
        ++length;
    }

    /// `values` must lie outside this array.
    void append(std::span<const T> values) {
        growToHold(length + values.size());
        std::uninitialized_copy(values.begin(), values.end(), end());
        length += values.size();
    }

    void popBack() noexcept {
        std::destroy_at(&back());
        --length;
    }

    /// Moves the rest down, in order.
    void removeFirst(std::size_t count) noexcept {
        assert(count <= length);
        std::destroy(std::shift_left(begin(), end(), count), end());
        length -= count;
    }

    /// Grows to exactly `count`, with no spare room. New plain values are left uninitialised.
    void resize(std::size_t count) {
        reserve(count);
        if (count > length)
            std::uninitialized_default_construct(end(), items + count);
        else
            std::destroy(items + count, end());
        length = count;
    }

    void clear() noexcept {
        std::destroy(begin(), end());
        length = 0;
    }

    void reserve(std::size_t count) {
        if (count <= allocated)
            return;
        const std::size_t bytes = byteSizeOf<T>(count);
        if constexpr (std::is_trivially_copyable_v<T>) {
            items = static_cast<T*>(alignedReallocImpl(items, bytes, alignment));
        } else {
            T* moved = static_cast<T*>(alignedReallocImpl(nullptr, bytes, alignment));
            std::uninitialized_move(begin(), end(), moved);
            std::destroy(begin(), end());
            alignedRelease(std::exchange(items, moved), alignment);
        }
        allocated = count;
    }

    void swap(Vec& other) noexcept {
        std::swap(items, other.items);
        std::swap(length, other.length);
        std::swap(allocated, other.allocated);
    }

private:
    /// Small arrays triple; beyond a page they grow by five eighths.
    void growToHold(std::size_t count) {
        constexpr std::size_t pageBytes = 4096;
        if (count > allocated)
            reserve(byteSizeOf<T>(count) <= pageBytes ? 3 * count : count + count / 2 + count / 8);
    }

    T* items = nullptr;
    std::size_t length = 0;
    std::size_t allocated = 0;
};

/// Samples, pixels or tables that vector code runs over. They start on a cache line.
template <class T>
using AlignedBuffer = Vec<T, 64>;

} // namespace varno
