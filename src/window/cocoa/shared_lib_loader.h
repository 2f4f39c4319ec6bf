#pragma once

#include <string_view>

// Loaders of the macOS system frameworks. A loader resolves the functions that the macOS builds
// call into process-wide pointers of the same names (declared in objc_runtime.h, core_graphics.h,
// core_foundation.h, core_services.h and audio_unit.h). No library is linked: whoever opens a
// library hands the loader its handle and the function that finds a symbol in it.

namespace varno {

/// One opened system library and the symbols taken from it. Call `loadSymbols` once, before any
/// thread reads the pointers it fills.
class SharedLibLoader {
public:
    /// The address of `name` in the library behind `libraryHandle`, or null when it has none.
    using SymbolLookup = void* (*)(void* libraryHandle, const char* name);

    SharedLibLoader() = default;
    virtual ~SharedLibLoader() = default;

    SharedLibLoader(const SharedLibLoader&) = delete;
    SharedLibLoader& operator=(const SharedLibLoader&) = delete;

    /// Takes over a library that the caller opened. `name` must outlive the loader.
    void adoptLibrary(std::string_view name, void* handle, SymbolLookup lookup) noexcept;

    /// Resolves every symbol of the loader's table, in the table's order. A symbol that the
    /// library does not export stops the program.
    virtual void loadSymbols() = 0;

    std::string_view libraryName() const noexcept { return name; }

protected:
    /// The symbol's address; never null.
    void* resolve(const char* symbol) const noexcept;

    template <class Pointer>
    void resolveInto(Pointer& pointer, const char* symbol) const noexcept {
        pointer = reinterpret_cast<Pointer>(resolve(symbol));
    }

private:
    std::string_view name;
    void* libraryHandle = nullptr;
    SymbolLookup findSymbol = nullptr;
};

/// CoreGraphics: the drawing of a window's pixels.
class CoreGraphicsLoader final : public SharedLibLoader {
public:
    void loadSymbols() override;
};

/// The object runtime, Foundation and AppKit, opened as one library.
class CocoaLoader final : public SharedLibLoader {
public:
    void loadSymbols() override;
};

/// The Component Manager of CoreServices.
class CoreServicesLoader final : public SharedLibLoader {
public:
    void loadSymbols() override;
};

/// CoreFoundation. Also fills the retaining collection callbacks of core_foundation.h.
class CoreFoundationLoader final : public SharedLibLoader {
public:
    void loadSymbols() override;
};

class AudioUnitLoader final : public SharedLibLoader {
public:
    void loadSymbols() override;
};

class AudioToolboxLoader final : public SharedLibLoader {
public:
    void loadSymbols() override;
};

} // namespace varno
