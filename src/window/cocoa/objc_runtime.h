#pragma once

#include <cstddef>
#include <cstdint>

// The few types and functions of the macOS object runtime, Foundation and AppKit that the Cocoa
// window uses. Nothing here is linked against: `CocoaLoader` fills every pointer at run time, and
// until then they are all null.

namespace varno {

using ObjcId = struct ObjcObject*;
using ObjcClass = struct ObjcClassRecord*;
using ObjcSel = struct ObjcSelector*;
using ObjcIvar = struct ObjcIvarRecord*;
using ObjcMethod = struct ObjcMethodRecord*;
using ObjcProtocol = struct ObjcProtocolRecord;
/// A method's code. Cast to the method's own type to call it.
using ObjcImp = void (*)();

#if defined(__aarch64__)
using ObjcBool = bool;
#else
using ObjcBool = signed char;
#endif

using NSUInteger = unsigned long;
using NSInteger = long;

// The runtime. The three dispatchers have no type of their own: each call casts one to the type
// of the method it reaches (see `sendMessage`).
extern void (*objc_registerClassPair)(ObjcClass cls);
extern ObjcBool (*class_addIvar)(ObjcClass cls, const char* name, std::size_t size,
                                 std::uint8_t log2Alignment, const char* types);
extern ObjcBool (*class_addMethod)(ObjcClass cls, ObjcSel name, ObjcImp imp, const char* types);
extern ObjcClass (*objc_allocateClassPair)(ObjcClass superclass, const char* name,
                                           std::size_t extraBytes);
extern void (*objc_disposeClassPair)(ObjcClass cls);
extern ObjcClass (*objc_getClass)(const char* name);
extern ObjcClass (*objc_lookUpClass)(const char* name);
extern ObjcImp objc_msgSend;
extern ObjcImp objc_msgSendSuper; // takes an `ObjcSuper*` in place of the receiver
extern ObjcImp objc_msgSend_stret;
extern const char* (*object_getClassName)(ObjcId object);
extern ObjcIvar (*object_getInstanceVariable)(ObjcId object, const char* name, void** value);
extern ObjcIvar (*object_setInstanceVariable)(ObjcId object, const char* name, void* value);
extern ObjcSel (*sel_registerName)(const char* name);
extern ObjcMethod (*class_getInstanceMethod)(ObjcClass cls, ObjcSel name);
extern ObjcImp (*method_setImplementation)(ObjcMethod method, ObjcImp imp);
extern ObjcBool (*class_addProtocol)(ObjcClass cls, ObjcProtocol* protocol);
extern ObjcProtocol* (*objc_getProtocol)(const char* name);
extern ObjcProtocol* (*objc_allocateProtocol)(const char* name);
extern void (*objc_registerProtocol)(ObjcProtocol* protocol);
extern ObjcBool (*class_conformsToProtocol)(ObjcClass cls, ObjcProtocol* protocol);
extern void (*protocol_addMethodDescription)(ObjcProtocol* protocol, ObjcSel name,
                                             const char* types, ObjcBool isRequiredMethod,
                                             ObjcBool isInstanceMethod);

// Foundation and AppKit.
extern void (*NSLog)(ObjcId format, ...);
extern void* (*NSAllocateMemoryPages)(NSUInteger bytes);
extern void (*NSDeallocateMemoryPages)(void* pages, NSUInteger bytes);
extern ObjcBool (*NSApplicationLoad)();
// Two string constants, read out of the libraries: the values, not their addresses.
extern ObjcId NSRunLoopCommonModes;
extern ObjcId kCAContentsFormatRGBA8Uint;

/// What `objc_msgSendSuper` receives: the object, and the class whose superclass's method runs.
struct ObjcSuper {
    ObjcId receiver;
    ObjcClass superclass; // the class to start the method search at
};

inline ObjcId asObject(ObjcClass cls) noexcept {
    return reinterpret_cast<ObjcId>(cls);
}

/// Sends `selector` to `receiver` and returns what the method returns. The method must take
/// `Args` exactly and return no structure larger than two registers.
template <class Result = void, class... Args>
Result sendMessage(ObjcId receiver, const char* selector, Args... args) {
    using Method = Result (*)(ObjcId, ObjcSel, Args...);
    return reinterpret_cast<Method>(objc_msgSend)(receiver, sel_registerName(selector), args...);
}

/// Like `sendMessage`, for the implementation that `superclass` gives `receiver`.
template <class Result = void, class... Args>
Result sendSuperMessage(ObjcId receiver, ObjcClass superclass, const char* selector, Args... args) {
    using Method = Result (*)(ObjcSuper*, ObjcSel, Args...);
    ObjcSuper target{receiver, superclass};
    return reinterpret_cast<Method>(objc_msgSendSuper)(&target, sel_registerName(selector),
                                                       args...);
}

} // namespace varno
