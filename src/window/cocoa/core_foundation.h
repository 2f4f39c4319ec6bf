/*
 * Declares a run-time-bound slice of CoreFoundation: opaque reference types, function pointers
 * named after the framework's functions, and the records that tell a collection how to treat its
 * elements. Call sites read like ordinary framework calls but go through pointers, so none may run
 * before the loader has filled them. Ownership follows the framework's naming rule: a result of a
 * Create or Copy function belongs to the caller, who releases it, while a result of a Get function
 * is borrowed.
 */
#pragma once

#include <cstdint>

// The part of CoreFoundation that the macOS builds use, resolved at run time by
// `CoreFoundationLoader`, and the callback records that its collections of retained objects take.

namespace varno {

using CFTypeRef = const void*;
using CFIndex = long;
using CFHashCode = unsigned long;
using CFOptionFlags = unsigned long;
using CFStringEncoding = std::uint32_t;
using CFNumberType = CFIndex;
using CFComparisonResult = CFIndex;
using CFStringCompareFlags = CFOptionFlags;
using Boolean = unsigned char;

using CFAllocatorRef = const struct CFAllocatorRecord*;
using CFStringRef = const struct CFStringRecord*;
using CFArrayRef = const struct CFArrayRecord*;
using CFMutableArrayRef = struct CFArrayRecord*;
using CFDictionaryRef = const struct CFDictionaryRecord*;
using CFMutableDictionaryRef = struct CFDictionaryRecord*;
using CFBundleRef = struct CFBundleRecord*;
using CFURLRef = const struct CFURLRecord*;
using CFDataRef = const struct CFDataRecord*;
using CFNumberRef = const struct CFNumberRecord*;

using CFRetainCallBack = const void* (*)(CFAllocatorRef allocator, const void* value);
using CFReleaseCallBack = void (*)(CFAllocatorRef allocator, const void* value);
using CFCopyDescriptionCallBack = CFStringRef (*)(const void* value);
using CFEqualCallBack = Boolean (*)(const void* value1, const void* value2);
using CFHashCallBack = CFHashCode (*)(const void* value);

// The framework reads this record through a plain pointer, so the order and types of the fields
// are part of its binary interface. A callback left null turns that step off: without `retain` and
// `release` an array stores bare pointers and keeps nothing alive.
struct CFArrayCallBacks {
    CFIndex version = 0;
    CFRetainCallBack retain = nullptr;
    CFReleaseCallBack release = nullptr;
    CFCopyDescriptionCallBack copyDescription = nullptr;
    CFEqualCallBack equal = nullptr;
};

// `equal` and `hash` must agree: keys that compare equal need the same hash, or a lookup can miss
// an entry that is there.
struct CFDictionaryKeyCallBacks {
    CFIndex version = 0;
    CFRetainCallBack retain = nullptr;
    CFReleaseCallBack release = nullptr;
    CFCopyDescriptionCallBack copyDescription = nullptr;
    CFEqualCallBack equal = nullptr;
    // When null, the framework hashes the key's address, which only suits keys compared by address
    // too.
    CFHashCallBack hash = nullptr;
};

// Has no hash, because entries are found by key and never by value.
struct CFDictionaryValueCallBacks {
    CFIndex version = 0;
    CFRetainCallBack retain = nullptr;
    CFReleaseCallBack release = nullptr;
    CFCopyDescriptionCallBack copyDescription = nullptr;
    CFEqualCallBack equal = nullptr;
};

extern CFTypeRef (*CFRetain)(CFTypeRef object);
// Balances one `CFRetain`, Create or Copy. The framework crashes on null here, so test an optional
// reference first.
extern void (*CFRelease)(CFTypeRef object);
extern Boolean (*CFEqual)(CFTypeRef object1, CFTypeRef object2);
extern CFHashCode (*CFHash)(CFTypeRef object);
extern CFStringRef (*CFCopyDescription)(CFTypeRef object);
extern CFArrayRef (*CFArrayCreate)(CFAllocatorRef allocator, const void** values, CFIndex count,
                                   const CFArrayCallBacks* callBacks);
extern CFMutableArrayRef (*CFArrayCreateMutable)(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFArrayCallBacks* callBacks);
// With the retaining callbacks the array takes its own reference, so the caller still releases the
// one it holds.
extern void (*CFArrayAppendValue)(CFMutableArrayRef array, const void* value);
extern void* (*CFAllocatorAllocate)(CFAllocatorRef allocator, CFIndex size, CFOptionFlags hint);
extern void (*CFAllocatorDeallocate)(CFAllocatorRef allocator, void* block);
extern CFBundleRef (*CFBundleGetMainBundle)();
extern CFBundleRef (*CFBundleGetBundleWithIdentifier)(CFStringRef identifier);
extern CFURLRef (*CFBundleCopyBundleURL)(CFBundleRef bundle);
extern CFURLRef (*CFBundleCopyResourcesDirectoryURL)(CFBundleRef bundle);
extern Boolean (*CFURLGetFileSystemRepresentation)(CFURLRef url, Boolean resolveAgainstBase,
                                                   std::uint8_t* buffer, CFIndex bufferLength);
extern CFStringRef (*CFStringCreateWithCString)(CFAllocatorRef allocator, const char* text,
                                                CFStringEncoding encoding);
// Counts UTF-16 units, not bytes. The one-unit string "é" needs 3 bytes as a UTF-8 C string: 2 for
// the letter and 1 for the terminator.
extern CFIndex (*CFStringGetLength)(CFStringRef string);
// `bufferSize` includes the terminator. Returns false when the text does not fit or cannot be
// expressed in `encoding`, and the buffer is then not to be used.
extern Boolean (*CFStringGetCString)(CFStringRef string, char* buffer, CFIndex bufferSize,
                                     CFStringEncoding encoding);
extern CFStringRef (*CFStringCreateCopy)(CFAllocatorRef allocator, CFStringRef string);
// Zero means equal and the sign gives the order, so the result must not be tested as a Boolean.
extern CFComparisonResult (*CFStringCompare)(CFStringRef string1, CFStringRef string2,
                                             CFStringCompareFlags flags);
extern CFStringRef (*CFStringCreateWithFormat)(CFAllocatorRef allocator,
                                               CFDictionaryRef formatOptions, CFStringRef format,
                                               ...);
extern CFDataRef (*CFDataCreate)(CFAllocatorRef allocator, const std::uint8_t* bytes,
                                 CFIndex length);
extern CFIndex (*CFDataGetLength)(CFDataRef data);
// Points into the data object itself, so it must not be used after that object is released.
extern const std::uint8_t* (*CFDataGetBytePtr)(CFDataRef data);
extern CFMutableDictionaryRef (*CFDictionaryCreateMutable)(
    CFAllocatorRef allocator, CFIndex capacity, const CFDictionaryKeyCallBacks* keyCallBacks,
    const CFDictionaryValueCallBacks* valueCallBacks);
// The value is borrowed from the dictionary. Null means that the key is absent, or that null was
// stored for it.
extern const void* (*CFDictionaryGetValue)(CFDictionaryRef dictionary, const void* key);
extern void (*CFDictionarySetValue)(CFMutableDictionaryRef dictionary, const void* key,
                                    const void* value);
extern CFNumberRef (*CFNumberCreate)(CFAllocatorRef allocator, CFNumberType type,
                                     const void* value);
// `type` must describe the variable behind `value`, since it decides how many bytes are written
// there.
extern Boolean (*CFNumberGetValue)(CFNumberRef number, CFNumberType type, void* value);

/// Collections of CoreFoundation objects that retain what they hold. Filled by
/// `CoreFoundationLoader` once it has resolved the functions they call.
extern CFArrayCallBacks retainingArrayCallBacks;
extern CFDictionaryKeyCallBacks retainingDictionaryKeyCallBacks;
extern CFDictionaryValueCallBacks retainingDictionaryValueCallBacks;

/// Retains `value` with `CFRetain` and returns it; the allocator is not used.
const void* myRetainCallBack(CFAllocatorRef allocator, const void* value);
/// Releases `value` with `CFRelease`; the allocator is not used.
void myReleaseCallBack(CFAllocatorRef allocator, const void* value);

} // namespace varno
