/*
 * Wraps a callable as two plain pointers: its address, and a function made for its type that casts
 * the address back and calls it.
 */
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

namespace varno {

template <class Signature>
class FunctionRef;

/// Borrows a callable object, which must outlive every call. Never allocates.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
public:
    // Both pointers are null, so assign a callable before calling.
    FunctionRef() = default;

    // A temporary lambda lives until the end of the full expression, long enough for a call that
    // takes it as an argument.
    template <std::invocable<Args...> Callable>
    FunctionRef(const Callable& callable) noexcept
        : target(&callable), trampoline([](const void* borrowed, Args... args) -> Result {
              return (*static_cast<const Callable*>(borrowed))(std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const {
        return trampoline(target, std::forward<Args>(args)...);
    }

private:
    const void* target = nullptr;
    Result (*trampoline)(const void*, Args...) = nullptr;
};

} // namespace varno
