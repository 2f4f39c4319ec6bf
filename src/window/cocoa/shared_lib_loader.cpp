/*
 * Gives the framework pointers their storage and fills them, one table per loader. Control runs
 * from `adoptLibrary`, which only records where to look, to a loader's `loadSymbols`, which sends
 * each name through `resolve` and stores the address in the pointer of the same name. The pointers
 * are shared by the whole process and belong to no loader object. A new function needs a
 * declaration in its header, a definition here and a line in the matching loader; without the last
 * its pointer stays null.
 */
#include "window/cocoa/shared_lib_loader.h"

#include "core/fatal.h"
#include "window/cocoa/audio_unit.h"
#include "window/cocoa/core_foundation.h"
#include "window/cocoa/core_graphics.h"
#include "window/cocoa/core_services.h"
#include "window/cocoa/objc_runtime.h"

// Each pointer is null until its loader has run.
// NOLINTNEXTLINE(bugprone-macro-parentheses): a declarator name takes no parentheses
#define VARNO_DEFINE_SYMBOL(symbol) decltype(symbol) symbol = nullptr
// The symbol's name is the pointer's own.
#define VARNO_RESOLVE(symbol) resolveInto(symbol, #symbol)

namespace varno {

// `decltype` takes each type from the header's declaration, so the two cannot drift apart. These
// are variables inside the namespace, so they do not clash with the system's symbols of the same
// names. Null is a constant initializer, in place before any constructor of a global object runs.
VARNO_DEFINE_SYMBOL(CGContextDrawImage);
VARNO_DEFINE_SYMBOL(CGImageCreate);
VARNO_DEFINE_SYMBOL(CGImageRelease);
VARNO_DEFINE_SYMBOL(CGDataProviderCreateWithData);
VARNO_DEFINE_SYMBOL(CGDataProviderRelease);

VARNO_DEFINE_SYMBOL(objc_registerClassPair);
VARNO_DEFINE_SYMBOL(class_addIvar);
VARNO_DEFINE_SYMBOL(class_addMethod);
VARNO_DEFINE_SYMBOL(objc_allocateClassPair);
VARNO_DEFINE_SYMBOL(objc_disposeClassPair);
VARNO_DEFINE_SYMBOL(objc_getClass);
VARNO_DEFINE_SYMBOL(objc_lookUpClass);
VARNO_DEFINE_SYMBOL(objc_msgSend);
VARNO_DEFINE_SYMBOL(objc_msgSendSuper);
// Stays null except on x86_64, where `CocoaLoader` resolves it, so calls to it need the same
// architecture check.
VARNO_DEFINE_SYMBOL(objc_msgSend_stret);
VARNO_DEFINE_SYMBOL(object_getClassName);
VARNO_DEFINE_SYMBOL(object_getInstanceVariable);
VARNO_DEFINE_SYMBOL(object_setInstanceVariable);
VARNO_DEFINE_SYMBOL(sel_registerName);
VARNO_DEFINE_SYMBOL(class_getInstanceMethod);
VARNO_DEFINE_SYMBOL(method_setImplementation);
VARNO_DEFINE_SYMBOL(class_addProtocol);
VARNO_DEFINE_SYMBOL(objc_getProtocol);
VARNO_DEFINE_SYMBOL(objc_allocateProtocol);
VARNO_DEFINE_SYMBOL(objc_registerProtocol);
VARNO_DEFINE_SYMBOL(class_conformsToProtocol);
VARNO_DEFINE_SYMBOL(protocol_addMethodDescription);
VARNO_DEFINE_SYMBOL(NSLog);
VARNO_DEFINE_SYMBOL(NSAllocateMemoryPages);
VARNO_DEFINE_SYMBOL(NSDeallocateMemoryPages);
VARNO_DEFINE_SYMBOL(NSApplicationLoad);
// This and the next are objects, not functions, and `CocoaLoader` fills them by reading a variable
// in the library.
VARNO_DEFINE_SYMBOL(NSRunLoopCommonModes);
VARNO_DEFINE_SYMBOL(kCAContentsFormatRGBA8Uint);

VARNO_DEFINE_SYMBOL(SetComponentInstanceStorage);
VARNO_DEFINE_SYMBOL(GetComponentInstanceStorage);
VARNO_DEFINE_SYMBOL(GetComponentInfo);

VARNO_DEFINE_SYMBOL(CFRetain);
VARNO_DEFINE_SYMBOL(CFRelease);
VARNO_DEFINE_SYMBOL(CFEqual);
VARNO_DEFINE_SYMBOL(CFHash);
VARNO_DEFINE_SYMBOL(CFCopyDescription);
VARNO_DEFINE_SYMBOL(CFArrayCreate);
VARNO_DEFINE_SYMBOL(CFArrayCreateMutable);
VARNO_DEFINE_SYMBOL(CFArrayAppendValue);
VARNO_DEFINE_SYMBOL(CFAllocatorAllocate);
VARNO_DEFINE_SYMBOL(CFAllocatorDeallocate);
VARNO_DEFINE_SYMBOL(CFBundleGetMainBundle);
VARNO_DEFINE_SYMBOL(CFBundleGetBundleWithIdentifier);
VARNO_DEFINE_SYMBOL(CFBundleCopyBundleURL);
VARNO_DEFINE_SYMBOL(CFBundleCopyResourcesDirectoryURL);
VARNO_DEFINE_SYMBOL(CFURLGetFileSystemRepresentation);
VARNO_DEFINE_SYMBOL(CFStringCreateWithCString);
VARNO_DEFINE_SYMBOL(CFStringGetLength);
VARNO_DEFINE_SYMBOL(CFStringGetCString);
VARNO_DEFINE_SYMBOL(CFStringCreateCopy);
VARNO_DEFINE_SYMBOL(CFStringCompare);
VARNO_DEFINE_SYMBOL(CFStringCreateWithFormat);
VARNO_DEFINE_SYMBOL(CFDataCreate);
VARNO_DEFINE_SYMBOL(CFDataGetLength);
VARNO_DEFINE_SYMBOL(CFDataGetBytePtr);
VARNO_DEFINE_SYMBOL(CFDictionaryCreateMutable);
VARNO_DEFINE_SYMBOL(CFDictionaryGetValue);
VARNO_DEFINE_SYMBOL(CFDictionarySetValue);
VARNO_DEFINE_SYMBOL(CFNumberCreate);
VARNO_DEFINE_SYMBOL(CFNumberGetValue);

// Two loaders share this group: `AudioUnitLoader` fills the first two and `AudioToolboxLoader` the
// last.
VARNO_DEFINE_SYMBOL(AudioUnitGetProperty);
VARNO_DEFINE_SYMBOL(AudioUnitRender);
VARNO_DEFINE_SYMBOL(AUEventListenerNotify);

// All three records start with null callbacks and get their contents at the end of
// `CoreFoundationLoader::loadSymbols`.
CFArrayCallBacks retainingArrayCallBacks;
CFDictionaryKeyCallBacks retainingDictionaryKeyCallBacks;
CFDictionaryValueCallBacks retainingDictionaryValueCallBacks;

// The collection stores what this returns, so it has to hand back `value` itself. `CFRetain` is
// read at the time of the call, not when the record is filled.
const void* myRetainCallBack(CFAllocatorRef, const void* value) {
    CFRetain(value);
    return value;
}

// Undoes one `myRetainCallBack`, when the collection drops the value or is itself destroyed.
void myReleaseCallBack(CFAllocatorRef, const void* value) {
    CFRelease(value);
}

// Looks nothing up yet. Adopting another library later affects only later lookups; pointers
// already filled keep their addresses.
void SharedLibLoader::adoptLibrary(std::string_view libraryName, void* handle,
                                   SymbolLookup lookup) noexcept {
    name = libraryName;
    libraryHandle = handle;
    findSymbol = lookup;
}

void* SharedLibLoader::resolve(const char* symbol) const noexcept {
    // Without a library there is nothing to find either.
    void* address = findSymbol ? findSymbol(libraryHandle, symbol) : nullptr;
    // Catches both a missing symbol and a loader that never adopted a library. Stopping here names
    // the moment of the failure; a null pointer stored now would only crash at its first call, far
    // from the cause.
    require(address != nullptr);
    return address;
}

void CoreGraphicsLoader::loadSymbols() {
    VARNO_RESOLVE(CGContextDrawImage);
    VARNO_RESOLVE(CGImageCreate);
    VARNO_RESOLVE(CGImageRelease);
    VARNO_RESOLVE(CGDataProviderCreateWithData);
    VARNO_RESOLVE(CGDataProviderRelease);
}

void CocoaLoader::loadSymbols() {
    VARNO_RESOLVE(objc_registerClassPair);
    VARNO_RESOLVE(class_addIvar);
    VARNO_RESOLVE(class_addMethod);
    VARNO_RESOLVE(objc_allocateClassPair);
    VARNO_RESOLVE(objc_disposeClassPair);
    VARNO_RESOLVE(objc_getClass);
    VARNO_RESOLVE(objc_lookUpClass);
    VARNO_RESOLVE(objc_msgSend);
    VARNO_RESOLVE(objc_msgSendSuper);
#if defined(__x86_64__)
    // The other architectures return every structure through the plain dispatcher and have no
    // such symbol.
    VARNO_RESOLVE(objc_msgSend_stret);
#endif
    VARNO_RESOLVE(object_getClassName);
    VARNO_RESOLVE(object_getInstanceVariable);
    VARNO_RESOLVE(object_setInstanceVariable);
    // `sendMessage` needs this as well as `objc_msgSend`, so no message can be sent before both
    // are resolved.
    VARNO_RESOLVE(sel_registerName);
    VARNO_RESOLVE(class_getInstanceMethod);
    VARNO_RESOLVE(method_setImplementation);
    VARNO_RESOLVE(class_addProtocol);
    VARNO_RESOLVE(objc_getProtocol);
    VARNO_RESOLVE(objc_allocateProtocol);
    VARNO_RESOLVE(objc_registerProtocol);
    VARNO_RESOLVE(class_conformsToProtocol);
    VARNO_RESOLVE(protocol_addMethodDescription);
    VARNO_RESOLVE(NSLog);
    VARNO_RESOLVE(NSAllocateMemoryPages);
    VARNO_RESOLVE(NSDeallocateMemoryPages);
    VARNO_RESOLVE(NSApplicationLoad);
    // For a data symbol the lookup yields the address of the library's variable, so one
    // dereference is needed to get the string object stored in it. `resolveInto` would keep the
    // variable's address instead, and AppKit would be handed that as if it were an object. The
    // dereference relies on `resolve` never returning null.
    NSRunLoopCommonModes = *static_cast<ObjcId*>(resolve("NSRunLoopCommonModes"));
    kCAContentsFormatRGBA8Uint = *static_cast<ObjcId*>(resolve("kCAContentsFormatRGBA8Uint"));
}

void CoreServicesLoader::loadSymbols() {
    VARNO_RESOLVE(SetComponentInstanceStorage);
    VARNO_RESOLVE(GetComponentInstanceStorage);
    VARNO_RESOLVE(GetComponentInfo);
}

void CoreFoundationLoader::loadSymbols() {
    VARNO_RESOLVE(CFRetain);
    VARNO_RESOLVE(CFRelease);
    VARNO_RESOLVE(CFEqual);
    VARNO_RESOLVE(CFHash);
    VARNO_RESOLVE(CFCopyDescription);
    VARNO_RESOLVE(CFArrayCreate);
    VARNO_RESOLVE(CFArrayCreateMutable);
    VARNO_RESOLVE(CFArrayAppendValue);
    VARNO_RESOLVE(CFAllocatorAllocate);
    VARNO_RESOLVE(CFAllocatorDeallocate);
    VARNO_RESOLVE(CFBundleGetMainBundle);
    VARNO_RESOLVE(CFBundleGetBundleWithIdentifier);
    VARNO_RESOLVE(CFBundleCopyBundleURL);
    VARNO_RESOLVE(CFBundleCopyResourcesDirectoryURL);
    VARNO_RESOLVE(CFURLGetFileSystemRepresentation);
    VARNO_RESOLVE(CFStringCreateWithCString);
    VARNO_RESOLVE(CFStringGetLength);
    VARNO_RESOLVE(CFStringGetCString);
    VARNO_RESOLVE(CFStringCreateCopy);
    VARNO_RESOLVE(CFStringCompare);
    VARNO_RESOLVE(CFStringCreateWithFormat);
    VARNO_RESOLVE(CFDataCreate);
    VARNO_RESOLVE(CFDataGetLength);
    VARNO_RESOLVE(CFDataGetBytePtr);
    VARNO_RESOLVE(CFDictionaryCreateMutable);
    VARNO_RESOLVE(CFDictionaryGetValue);
    VARNO_RESOLVE(CFDictionarySetValue);
    VARNO_RESOLVE(CFNumberCreate);
    VARNO_RESOLVE(CFNumberGetValue);

    // Must follow the lookups above: `CFCopyDescription` and `CFEqual` are copied by value here,
    // and earlier they would still be null. The initializers go by position: version, retain,
    // release, copyDescription, equal.
    retainingArrayCallBacks = {0, myRetainCallBack, myReleaseCallBack, CFCopyDescription, CFEqual};
    // `CFEqual` and `CFHash` make keys match by content: a value stored under one string is found
    // with a separately created string of the same text.
    retainingDictionaryKeyCallBacks = {
        0, myRetainCallBack, myReleaseCallBack, CFCopyDescription, CFEqual, CFHash};
    retainingDictionaryValueCallBacks = {0, myRetainCallBack, myReleaseCallBack, CFCopyDescription,
                                         CFEqual};
}

void AudioUnitLoader::loadSymbols() {
    VARNO_RESOLVE(AudioUnitGetProperty);
    VARNO_RESOLVE(AudioUnitRender);
}

// Separate from `AudioUnitLoader` because each loader searches the one library it adopted. Running
// only one of the two leaves the other's pointers null.
void AudioToolboxLoader::loadSymbols() {
    VARNO_RESOLVE(AUEventListenerNotify);
}

} // namespace varno
