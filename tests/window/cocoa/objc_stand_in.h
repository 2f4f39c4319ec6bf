#pragma once

#include "graphics/image_ref.h"
#include "window/cocoa/core_graphics.h"
#include "window/cocoa/objc_runtime.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A stand-in for the macOS object runtime, for the few AppKit classes that the Cocoa window talks
// to, and for CoreGraphics. Its dispatcher jumps to the method with the caller's arguments in
// place, as the real one does, and writes down every message: "receiver selector".

namespace test {

struct StandInClass;

struct StandInObject {
    virtual ~StandInObject() = default;

    StandInClass* isa = nullptr;
    std::string name; // how the message log calls it
    std::map<std::string, void*> variables;
    bool isClass = false;
};

struct StandInClass : StandInObject {
    StandInClass* superclass = nullptr;
    std::map<std::string, varno::ObjcImp> instanceMethods;
    std::map<std::string, varno::ObjcImp> classMethods;
    std::vector<std::string> variableNames;
    bool registered = false;
};

/// What an event of AppKit's carries.
struct StandInEvent : StandInObject {
    varno::CGPoint locationInWindow;
    long clickCount = 1;
    long buttonNumber = 0;
    unsigned long modifierFlags = 0;
    double deltaY = 0;
    StandInObject* characters = nullptr;
};

struct StandInString : StandInObject {
    std::u16string text;
};

/// One `CGContextDrawImage`, and the image it drew.
struct DrawnImage {
    varno::CGRect rect;
    std::size_t width, height, bitsPerComponent, bitsPerPixel, bytesPerRow;
    varno::CGBitmapInfo bitmapInfo;
    bool hadColorSpace;
};

/// The runtime, the AppKit classes and the screen. One at a time; it installs its functions into
/// the loaders' pointers through the real loaders.
class AppKitStandIn {
public:
    static constexpr int viewLeftInWindow = 5; // the content view's place in its window
    static constexpr int viewBottomInWindow = 7;

    AppKitStandIn();
    ~AppKitStandIn();

    static AppKitStandIn& current();

    /// An object of a class by name; the runtime owns it. Events and strings have their own.
    varno::ObjcId make(const char* className, const char* name);
    varno::ObjcId makeEvent(const char* name, varno::CGPoint inWindow);
    static StandInEvent& event(varno::ObjcId object);
    varno::ObjcId makeString(std::u16string text);

    StandInClass* findClass(const std::string& name);
    std::string nameOf(varno::ObjcId object) const;

    std::vector<std::string> messages; // "receiver selector", oldest first
    std::vector<varno::CGSize> framesGivenToNSView;
    std::vector<varno::CGRect> rectsMarkedForDisplay;
    std::vector<std::uint64_t> eventMasksAsked;
    std::vector<std::string> eventsSent;
    std::vector<DrawnImage> drawnImages;
    double secondsSinceReferenceDate = 0;
    unsigned long pressedMouseButtons = 0;
    varno::ObjcId nextEvent = nullptr; // what the window's "nextEventMatchingMask:" gives
    varno::ObjcId windowContentView = nullptr;
    int liveProviders = 0;
    int liveImages = 0;

    /// The view's pixels as drawn, top row first: B, G, R of each pixel, 0 where nothing drew.
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<varno::RGBA> screen;

    // The runtime's functions and the dispatchers' search.
    StandInClass* allocateClass(StandInClass* superclass, const char* name);
    varno::ObjcSel selector(const char* name);
    static const std::string& selectorName(varno::ObjcSel selector);
    varno::ObjcImp lookUp(varno::ObjcId receiver, varno::ObjcSel selector, StandInClass* from,
                          const char* how);

private:
    void defineAppKit();

    std::vector<std::unique_ptr<StandInObject>> objects;
    std::vector<std::unique_ptr<StandInClass>> classes;
    std::map<std::string, std::unique_ptr<std::string>> selectors;
};

/// A library by symbol names, and the look-up that the loaders are given. It writes down the
/// names asked for, in order.
struct StandInLibrary {
    std::map<std::string, void*> symbols;
    std::vector<std::string> asked;
    void* fallback = nullptr; // the address of every other name
};
void* findStandInSymbol(void* library, const char* name);

/// The stand-in's runtime and CoreGraphics functions by their names.
StandInLibrary standInSystemLibrary();

} // namespace test
