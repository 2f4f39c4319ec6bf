#include "core/allocation.h"
#include "objc_stand_in.h"
#include "window/cocoa/audio_unit.h"
#include "window/cocoa/core_foundation.h"
#include "window/cocoa/core_graphics.h"
#include "window/cocoa/core_services.h"
#include "window/cocoa/objc_runtime.h"
#include "window/cocoa/shared_lib_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using Stored = std::vector<std::pair<std::string, const void*>>;

// What a loader's pointers hold, by the name of each, in the order its table gives.
#define STORED(symbol)                                                                             \
    std::pair<std::string, const void*>(#symbol, reinterpret_cast<const void*>(varno::symbol))

Stored coreGraphicsPointers() {
    return {STORED(CGContextDrawImage), STORED(CGImageCreate), STORED(CGImageRelease),
            STORED(CGDataProviderCreateWithData), STORED(CGDataProviderRelease)};
}

Stored cocoaPointers() {
    return {STORED(objc_registerClassPair),
            STORED(class_addIvar),
            STORED(class_addMethod),
            STORED(objc_allocateClassPair),
            STORED(objc_disposeClassPair),
            STORED(objc_getClass),
            STORED(objc_lookUpClass),
            STORED(objc_msgSend),
            STORED(objc_msgSendSuper),
            STORED(objc_msgSend_stret),
            STORED(object_getClassName),
            STORED(object_getInstanceVariable),
            STORED(object_setInstanceVariable),
            STORED(sel_registerName),
            STORED(class_getInstanceMethod),
            STORED(method_setImplementation),
            STORED(class_addProtocol),
            STORED(objc_getProtocol),
            STORED(objc_allocateProtocol),
            STORED(objc_registerProtocol),
            STORED(class_conformsToProtocol),
            STORED(protocol_addMethodDescription),
            STORED(NSLog),
            STORED(NSAllocateMemoryPages),
            STORED(NSDeallocateMemoryPages),
            STORED(NSApplicationLoad)};
}

Stored coreServicesPointers() {
    return {STORED(SetComponentInstanceStorage), STORED(GetComponentInstanceStorage),
            STORED(GetComponentInfo)};
}

Stored coreFoundationPointers() {
    return {STORED(CFRetain),
            STORED(CFRelease),
            STORED(CFEqual),
            STORED(CFHash),
            STORED(CFCopyDescription),
            STORED(CFArrayCreate),
            STORED(CFArrayCreateMutable),
            STORED(CFArrayAppendValue),
            STORED(CFAllocatorAllocate),
            STORED(CFAllocatorDeallocate),
            STORED(CFBundleGetMainBundle),
            STORED(CFBundleGetBundleWithIdentifier),
            STORED(CFBundleCopyBundleURL),
            STORED(CFBundleCopyResourcesDirectoryURL),
            STORED(CFURLGetFileSystemRepresentation),
            STORED(CFStringCreateWithCString),
            STORED(CFStringGetLength),
            STORED(CFStringGetCString),
            STORED(CFStringCreateCopy),
            STORED(CFStringCompare),
            STORED(CFStringCreateWithFormat),
            STORED(CFDataCreate),
            STORED(CFDataGetLength),
            STORED(CFDataGetBytePtr),
            STORED(CFDictionaryCreateMutable),
            STORED(CFDictionaryGetValue),
            STORED(CFDictionarySetValue),
            STORED(CFNumberCreate),
            STORED(CFNumberGetValue)};
}

Stored audioUnitPointers() {
    return {STORED(AudioUnitGetProperty), STORED(AudioUnitRender)};
}

Stored audioToolboxPointers() {
    return {STORED(AUEventListenerNotify)};
}

#undef STORED

struct LoaderCase {
    const char* name;
    std::function<varno::Owned<varno::SharedLibLoader>()> make;
    std::function<Stored()> pointers;
    std::vector<std::string> constants; // looked up after the functions
};

std::vector<LoaderCase> loaderCases() {
    return {
        {"CoreGraphics",
         [] { return varno::mallocNew<varno::CoreGraphicsLoader>(); },
         coreGraphicsPointers,
         {}},
        {"Cocoa",
         [] { return varno::mallocNew<varno::CocoaLoader>(); },
         cocoaPointers,
         {"NSRunLoopCommonModes", "kCAContentsFormatRGBA8Uint"}},
        {"CoreServices",
         [] { return varno::mallocNew<varno::CoreServicesLoader>(); },
         coreServicesPointers,
         {}},
        {"CoreFoundation",
         [] { return varno::mallocNew<varno::CoreFoundationLoader>(); },
         coreFoundationPointers,
         {}},
        {"AudioUnit",
         [] { return varno::mallocNew<varno::AudioUnitLoader>(); },
         audioUnitPointers,
         {}},
        {"AudioToolbox",
         [] { return varno::mallocNew<varno::AudioToolboxLoader>(); },
         audioToolboxPointers,
         {}},
    };
}

/// Distinct addresses that nothing calls; each holds an object pointer, as the constants do.
varno::ObjcId symbolSlots[64];

/// A library that has exactly the given names, each at an address of its own.
test::StandInLibrary libraryWith(const std::vector<std::string>& names) {
    test::StandInLibrary library;
    for (std::size_t i = 0; i < names.size(); ++i)
        library.symbols[names[i]] = &symbolSlots[i];
    return library;
}

std::vector<std::string> namesOf(const Stored& stored) {
    std::vector<std::string> names;
    for (const auto& [name, pointer] : stored)
        names.push_back(name);
    return names;
}

TEST(SharedLibLoader, ResolvesItsTableInOrderIntoPointersOfTheSameNames) {
    for (const LoaderCase& c : loaderCases()) {
        std::vector<std::string> expected = namesOf(c.pointers());
        expected.insert(expected.end(), c.constants.begin(), c.constants.end());
        test::StandInLibrary library = libraryWith(expected);
        const auto loader = c.make();
        loader->adoptLibrary(c.name, &library, test::findStandInSymbol);
        loader->loadSymbols();

        EXPECT_EQ(library.asked, expected) << c.name;
        for (const auto& [name, pointer] : c.pointers())
            EXPECT_EQ(pointer, library.symbols[name]) << name;
        EXPECT_EQ(loader->libraryName(), c.name);
    }
}

TEST(SharedLibLoader, ConstantsAreReadOutOfTheLibrary) {
    std::vector<std::string> names = namesOf(cocoaPointers());
    names.emplace_back("NSRunLoopCommonModes");
    names.emplace_back("kCAContentsFormatRGBA8Uint");
    test::StandInLibrary library = libraryWith(names);
    int commonModes = 0;
    int contentsFormat = 0;
    *static_cast<varno::ObjcId*>(library.symbols["NSRunLoopCommonModes"]) =
        reinterpret_cast<varno::ObjcId>(&commonModes);
    *static_cast<varno::ObjcId*>(library.symbols["kCAContentsFormatRGBA8Uint"]) =
        reinterpret_cast<varno::ObjcId>(&contentsFormat);

    varno::CocoaLoader loader;
    loader.adoptLibrary("Cocoa", &library, test::findStandInSymbol);
    loader.loadSymbols();
    EXPECT_EQ(varno::NSRunLoopCommonModes, reinterpret_cast<varno::ObjcId>(&commonModes));
    EXPECT_EQ(varno::kCAContentsFormatRGBA8Uint, reinterpret_cast<varno::ObjcId>(&contentsFormat));
}

TEST(SharedLibLoaderDeathTest, AMissingNameStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const LoaderCase& c : loaderCases()) {
        // Every name but one: the last function of the table, or the loader's last constant.
        std::vector<std::string> names = namesOf(c.pointers());
        names.insert(names.end(), c.constants.begin(), c.constants.end());
        const std::string missing = names.back();
        names.pop_back();
        test::StandInLibrary library = libraryWith(names);
        const auto loader = c.make();
        loader->adoptLibrary(c.name, &library, test::findStandInSymbol);
        EXPECT_DEATH(loader->loadSymbols(), "") << c.name << " without " << missing;
    }
}

TEST(SharedLibLoaderDeathTest, ALoaderWithoutALibraryStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    varno::AudioToolboxLoader loader;
    EXPECT_TRUE(loader.libraryName().empty());
    EXPECT_DEATH(loader.loadSymbols(), "");
}

std::vector<const void*> retained;
std::vector<const void*> released;

varno::CFTypeRef recordRetain(varno::CFTypeRef object) {
    retained.push_back(object);
    return object;
}

void recordRelease(varno::CFTypeRef object) {
    released.push_back(object);
}

TEST(CoreFoundationLoader, FillsRetainingCallbacksThatCallTheLibrary) {
    test::StandInLibrary library = libraryWith(namesOf(coreFoundationPointers()));
    library.symbols["CFRetain"] = reinterpret_cast<void*>(recordRetain);
    library.symbols["CFRelease"] = reinterpret_cast<void*>(recordRelease);
    varno::CoreFoundationLoader loader;
    loader.adoptLibrary("CoreFoundation", &library, test::findStandInSymbol);
    loader.loadSymbols();

    const auto at = [&library](const char* name) { return library.symbols[name]; };
    const auto address = [](auto function) { return reinterpret_cast<void*>(function); };
    const varno::CFArrayCallBacks& array = varno::retainingArrayCallBacks;
    const varno::CFDictionaryKeyCallBacks& keys = varno::retainingDictionaryKeyCallBacks;
    const varno::CFDictionaryValueCallBacks& values = varno::retainingDictionaryValueCallBacks;
    EXPECT_EQ(array.version, 0);
    EXPECT_EQ(keys.version, 0);
    EXPECT_EQ(values.version, 0);
    for (auto retain : {array.retain, keys.retain, values.retain})
        EXPECT_EQ(retain, &varno::myRetainCallBack);
    for (auto release : {array.release, keys.release, values.release})
        EXPECT_EQ(release, &varno::myReleaseCallBack);
    for (auto describe : {array.copyDescription, keys.copyDescription, values.copyDescription})
        EXPECT_EQ(address(describe), at("CFCopyDescription"));
    for (auto equal : {array.equal, keys.equal, values.equal})
        EXPECT_EQ(address(equal), at("CFEqual"));
    EXPECT_EQ(address(keys.hash), at("CFHash"));

    int object = 0;
    retained.clear();
    released.clear();
    EXPECT_EQ(array.retain(nullptr, &object), &object);
    keys.release(nullptr, &object);
    EXPECT_EQ(retained, std::vector<const void*>{&object});
    EXPECT_EQ(released, std::vector<const void*>{&object});
}

} // namespace
