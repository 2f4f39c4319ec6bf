/*
 * Plays the Objective-C runtime, a few AppKit classes and the CoreGraphics image functions, so
 * that the Cocoa code runs where none of them exist. standInSystemLibrary() maps the system's
 * function names to the functions here, and findStandInSymbol() serves them to the loaders. A
 * message enters an assembly dispatcher, which has AppKitStandIn::lookUp() log it and find the
 * method, then jumps there. The methods read prepared answers from the current AppKitStandIn and
 * record what they were given. One such object must be alive before any message is sent, and the
 * dispatchers are written for x86-64 with the System V calling convention.
 */
#include "objc_stand_in.h"

#include "window/cocoa/core_graphics.h"

#include <gtest/gtest.h>

#include <cstring>

using varno::CGColorSpaceRef;
using varno::CGContextRef;
using varno::CGDataProviderRef;
using varno::CGFloat;
using varno::CGImageRef;
using varno::CGPoint;
using varno::CGRect;
using varno::CGSize;
using varno::ObjcBool;
using varno::ObjcClass;
using varno::ObjcId;
using varno::ObjcImp;
using varno::ObjcIvar;
using varno::ObjcSel;
using varno::ObjcSuper;

namespace test {
namespace {

AppKitStandIn* installed = nullptr;

StandInObject* objectOf(ObjcId id) {
    return reinterpret_cast<StandInObject*>(id);
}

ObjcId idOf(StandInObject* object) {
    return reinterpret_cast<ObjcId>(object);
}

StandInClass* classOf(ObjcClass cls) {
    return reinterpret_cast<StandInClass*>(cls);
}

ObjcClass asClass(StandInClass* cls) {
    return reinterpret_cast<ObjcClass>(cls);
}

// The plus turns the lambda into a plain function pointer, which works only without captures. The
// cast drops the signature, so the sender must use the same argument and return types as the
// lambda; the compiler cannot check it.
template <class Lambda>
ObjcImp imp(Lambda lambda) {
    return reinterpret_cast<ObjcImp>(+lambda);
}

} // namespace
} // namespace test

// The dispatchers. Like the real ones they find the method for the receiver and the selector,
// then jump to it with every argument register as the caller left it, so that each method has its
// own C++ type. The receiver is in rdi and the selector in rsi; `objc_msgSendSuper` gets an
// `ObjcSuper*` in rdi and puts its receiver there before the jump. A nil receiver gets zeros.
extern "C" {
// C linkage gives these functions the unmangled names that the assembly calls and defines.
ObjcImp standInLookUp(ObjcId receiver, ObjcSel selector);
ObjcImp standInLookUpSuper(ObjcSuper* target, ObjcSel selector);
void standInMsgSend();
void standInMsgSendSuper();
void standInReturnZeros();
}

// Keeps the six integer and eight vector argument registers, since the lookup is ordinary C++ and
// may overwrite them. They take 6 x 8 + 8 x 16 = 176 bytes, 0xb0. After the push the stack is
// aligned to 16, and as 176 is a multiple of 16 it still is at the call, as the convention
// demands.
#define STAND_IN_SAVE_ARGUMENTS                                                                    \
    "push %rbp\n"                                                                                  \
    "mov %rsp, %rbp\n"                                                                             \
    "sub $0xb0, %rsp\n"                                                                            \
    "mov %rdi, 0x00(%rsp)\n"                                                                       \
    "mov %rsi, 0x08(%rsp)\n"                                                                       \
    "mov %rdx, 0x10(%rsp)\n"                                                                       \
    "mov %rcx, 0x18(%rsp)\n"                                                                       \
    "mov %r8, 0x20(%rsp)\n"                                                                        \
    "mov %r9, 0x28(%rsp)\n"                                                                        \
    "movdqu %xmm0, 0x30(%rsp)\n"                                                                   \
    "movdqu %xmm1, 0x40(%rsp)\n"                                                                   \
    "movdqu %xmm2, 0x50(%rsp)\n"                                                                   \
    "movdqu %xmm3, 0x60(%rsp)\n"                                                                   \
    "movdqu %xmm4, 0x70(%rsp)\n"                                                                   \
    "movdqu %xmm5, 0x80(%rsp)\n"                                                                   \
    "movdqu %xmm6, 0x90(%rsp)\n"                                                                   \
    "movdqu %xmm7, 0xa0(%rsp)\n"

// The method found is moved to r11 first, a scratch register that carries no argument. The final
// leave puts rsp and rbp back to their values on entry, so arguments on the stack, such as a
// CGRect of four doubles, are again where the method looks for them.
#define STAND_IN_RESTORE_ARGUMENTS                                                                 \
    "mov %rax, %r11\n"                                                                             \
    "mov 0x00(%rsp), %rdi\n"                                                                       \
    "mov 0x08(%rsp), %rsi\n"                                                                       \
    "mov 0x10(%rsp), %rdx\n"                                                                       \
    "mov 0x18(%rsp), %rcx\n"                                                                       \
    "mov 0x20(%rsp), %r8\n"                                                                        \
    "mov 0x28(%rsp), %r9\n"                                                                        \
    "movdqu 0x30(%rsp), %xmm0\n"                                                                   \
    "movdqu 0x40(%rsp), %xmm1\n"                                                                   \
    "movdqu 0x50(%rsp), %xmm2\n"                                                                   \
    "movdqu 0x60(%rsp), %xmm3\n"                                                                   \
    "movdqu 0x70(%rsp), %xmm4\n"                                                                   \
    "movdqu 0x80(%rsp), %xmm5\n"                                                                   \
    "movdqu 0x90(%rsp), %xmm6\n"                                                                   \
    "movdqu 0xa0(%rsp), %xmm7\n"                                                                   \
    "leave\n"

// Ending in a jump instead of a call makes the method return straight to the sender, with its
// result untouched. The super variant loads the receiver from offset 0, so it must stay the first
// member of ObjcSuper. Zeros go into rax, rdx, xmm0 and xmm1, enough for integers, pointers,
// doubles and a CGPoint. A larger struct would be returned through a hidden pointer in rdi, where
// the dispatchers expect the receiver, so methods must not return one.
asm(".pushsection .text\n"
    ".globl standInMsgSend\n"
    ".hidden standInMsgSend\n"
    ".type standInMsgSend, @function\n"
    "standInMsgSend:\n" STAND_IN_SAVE_ARGUMENTS
    "call standInLookUp@PLT\n" STAND_IN_RESTORE_ARGUMENTS "jmp *%r11\n"
    ".size standInMsgSend, . - standInMsgSend\n"

    ".globl standInMsgSendSuper\n"
    ".hidden standInMsgSendSuper\n"
    ".type standInMsgSendSuper, @function\n"
    "standInMsgSendSuper:\n" STAND_IN_SAVE_ARGUMENTS
    "call standInLookUpSuper@PLT\n" STAND_IN_RESTORE_ARGUMENTS "mov (%rdi), %rdi\n"
    "jmp *%r11\n"
    ".size standInMsgSendSuper, . - standInMsgSendSuper\n"

    ".globl standInReturnZeros\n"
    ".hidden standInReturnZeros\n"
    ".type standInReturnZeros, @function\n"
    "standInReturnZeros:\n"
    "xor %eax, %eax\n"
    "xor %edx, %edx\n"
    "pxor %xmm0, %xmm0\n"
    "pxor %xmm1, %xmm1\n"
    "ret\n"
    ".size standInReturnZeros, . - standInReturnZeros\n"
    ".popsection\n");

extern "C" ObjcImp standInLookUp(ObjcId receiver, ObjcSel selector) {
    return test::AppKitStandIn::current().lookUp(receiver, selector, nullptr, "");
}

// The receiver stays the object itself and only the search starts higher up, at the given
// superclass. The prefix makes the log read "view super setFrameSize:".
extern "C" ObjcImp standInLookUpSuper(ObjcSuper* target, ObjcSel selector) {
    return test::AppKitStandIn::current().lookUp(target->receiver, selector,
                                                 test::classOf(target->superclass), "super ");
}

namespace test {
namespace {

// The runtime's functions.

void registerClassPair(ObjcClass cls) {
    classOf(cls)->registered = true;
}

// Accepts pointer-sized variables: on x86-64 that is size 8 and a log2 alignment of 3. Only the
// name is kept, as values live in a map in each object.
ObjcBool addIvar(ObjcClass cls, const char* name, std::size_t size, std::uint8_t log2Alignment,
                 const char*) {
    EXPECT_EQ(size, sizeof(void*));
    EXPECT_EQ(std::size_t{1} << log2Alignment, alignof(void*));
    classOf(cls)->variableNames.emplace_back(name);
    return 1;
}

// emplace() leaves a method that is already there alone and the answer is then 0, as with the real
// class_addMethod.
ObjcBool addMethod(ObjcClass cls, ObjcSel selector, ObjcImp method, const char*) {
    const std::string& name = AppKitStandIn::selectorName(selector);
    return classOf(cls)->instanceMethods.emplace(name, method).second ? 1 : 0;
}

// Gives null when the name is taken, which is how a second definition of the same view class
// fails.
ObjcClass allocateClassPair(ObjcClass superclass, const char* name, std::size_t) {
    return asClass(AppKitStandIn::current().allocateClass(classOf(superclass), name));
}

ObjcClass getClass(const char* name) {
    return asClass(AppKitStandIn::current().findClass(name));
}

// Looks through the superclasses too, so an object also has the variables its ancestors declare.
bool hasVariable(const StandInClass* cls, const std::string& name) {
    for (; cls; cls = cls->superclass)
        for (const std::string& variable : cls->variableNames)
            if (variable == name)
                return true;
    return false;
}

/// Any non-null value stands for the runtime's description of the variable.
ObjcIvar variableFound(bool found) {
    static char description;
    return found ? reinterpret_cast<ObjcIvar>(&description) : nullptr;
}

// An unknown name gives null and leaves *value untouched. A declared variable that was not set yet
// reads as null, because the map creates an empty entry for it.
ObjcIvar getInstanceVariable(ObjcId object, const char* name, void** value) {
    StandInObject* o = objectOf(object);
    if (!hasVariable(o->isa, name))
        return variableFound(false);
    *value = o->variables[name];
    return variableFound(true);
}

ObjcIvar setInstanceVariable(ObjcId object, const char* name, void* value) {
    StandInObject* o = objectOf(object);
    if (!hasVariable(o->isa, name))
        return variableFound(false);
    o->variables[name] = value;
    return variableFound(true);
}

ObjcSel registerName(const char* name) {
    return AppKitStandIn::current().selector(name);
}

// CoreGraphics. Images draw into the stand-in's screen.

struct StandInProvider {
    // Borrowed: releasing the provider does not free the pixels, which must outlive every draw
    // that reads them.
    const std::uint8_t* data;
    std::size_t size;
};

struct StandInImage {
    DrawnImage drawn;
    // A plain pointer with no count behind it, so here the provider must not be released before
    // the image's last draw.
    StandInProvider* provider;
};

// Only the addresses of these two serve, as handles that can be recognised later; their contents
// are not used.
char contextRecord;
char colorSpaceRecord;

CGContextRef standInContext() {
    return reinterpret_cast<CGContextRef>(&contextRecord);
}

CGColorSpaceRef standInColorSpace() {
    return reinterpret_cast<CGColorSpaceRef>(&colorSpaceRecord);
}

// The release callback and its argument are ignored, so nobody is told when the data is let go.
CGDataProviderRef createProvider(void*, const void* data, std::size_t size,
                                 varno::CGDataProviderReleaseDataCallback) {
    // Counts creations less releases, so a test can see a leak as a value above zero.
    ++AppKitStandIn::current().liveProviders;
    return reinterpret_cast<CGDataProviderRef>(
        new StandInProvider{static_cast<const std::uint8_t*>(data), size});
}

void releaseProvider(CGDataProviderRef provider) {
    --AppKitStandIn::current().liveProviders;
    delete reinterpret_cast<StandInProvider*>(provider);
}

CGImageRef createImage(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                       std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                       varno::CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat*,
                       bool, varno::CGColorRenderingIntent) {
    ++AppKitStandIn::current().liveImages;
    const DrawnImage drawn{{},           width,       height,     bitsPerComponent,
                           bitsPerPixel, bytesPerRow, bitmapInfo, space == standInColorSpace()};
    return reinterpret_cast<CGImageRef>(
        new StandInImage{drawn, reinterpret_cast<StandInProvider*>(provider)});
}

void releaseImage(CGImageRef image) {
    --AppKitStandIn::current().liveImages;
    delete reinterpret_cast<StandInImage*>(image);
}

/// The image's rows go top first; the rectangle is in the view's coordinates, y upwards.
void drawImage(CGContextRef context, CGRect rect, CGImageRef cgImage) {
    AppKitStandIn& appKit = AppKitStandIn::current();
    EXPECT_EQ(context, standInContext());
    StandInImage& image = *reinterpret_cast<StandInImage*>(cgImage);
    image.drawn.rect = rect;
    // Recorded before any pixel is copied, so a draw that fails the size check below still shows
    // up in the list.
    appKit.drawnImages.push_back(image.drawn);
    const auto left = static_cast<int>(rect.origin.x);
    // Flips the rectangle's upper edge into a row: with a screen of 150, an origin at 90 and a
    // height of 40, the image starts in row 20. Pixels are copied one to one without scaling, and
    // the casts cut fractions, so the rectangle should lie on whole pixels and have the image's
    // size.
    const int top = appKit.screenHeight - static_cast<int>(rect.origin.y + rect.size.height);
    for (std::size_t row = 0; row < image.drawn.height; ++row)
        for (std::size_t column = 0; column < image.drawn.width; ++column) {
            // For 51 x 40 pixels with a stride of 800 the last pixel begins at 39 x 800 + 50 x 4 =
            // 31,400, so the provider must hold at least 31,404 bytes, not 40 full rows.
            const std::size_t offset = row * image.drawn.bytesPerRow + column * 4;
            if (offset + 4 > image.provider->size) {
                ADD_FAILURE() << "the image reads past its data";
                return;
            }
            const int x = left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= appKit.screenWidth || y >= appKit.screenHeight)
                continue;
            // The first three bytes are kept in memory order with no swap, and the skipped fourth
            // is replaced by 255, which marks the pixel as drawn.
            const std::uint8_t* p = image.provider->data + offset;
            appKit.screen[static_cast<std::size_t>(y * appKit.screenWidth + x)] = {p[0], p[1], p[2],
                                                                                   255};
        }
}

} // namespace

AppKitStandIn::AppKitStandIn() {
    EXPECT_EQ(installed, nullptr);
    installed = this;
    defineAppKit();
}

AppKitStandIn::~AppKitStandIn() {
    installed = nullptr;
}

AppKitStandIn& AppKitStandIn::current() {
    if (!installed)
        std::abort(); // a message with no runtime to take it
    return *installed;
}

// The class is findable by name at once, and marking it registered is a separate step. Each class
// sits in its own allocation, so pointers handed out survive the growth of the list.
StandInClass* AppKitStandIn::allocateClass(StandInClass* superclass, const char* name) {
    if (findClass(name))
        return nullptr;
    auto cls = std::make_unique<StandInClass>();
    cls->name = name;
    cls->isClass = true;
    cls->superclass = superclass;
    classes.push_back(std::move(cls));
    return classes.back().get();
}

StandInClass* AppKitStandIn::findClass(const std::string& name) {
    for (const auto& cls : classes)
        if (cls->name == name)
            return cls.get();
    return nullptr;
}

// Equal names share one string, so equal selectors are equal pointers. The selector is that
// string's address, which lets selectorName() get the name back without a search; a selector from
// elsewhere must not be passed there.
ObjcSel AppKitStandIn::selector(const char* name) {
    auto& interned = selectors[name];
    if (!interned)
        interned = std::make_unique<std::string>(name);
    return reinterpret_cast<ObjcSel>(interned.get());
}

const std::string& AppKitStandIn::selectorName(ObjcSel selector) {
    return *reinterpret_cast<const std::string*>(selector);
}

// Classes are recognised by comparing addresses, before the pointer is treated as an object.
std::string AppKitStandIn::nameOf(ObjcId object) const {
    if (!object)
        return "nil";
    for (const auto& cls : classes)
        if (reinterpret_cast<ObjcId>(cls.get()) == object)
            return cls->name;
    return objectOf(object)->name;
}

// Finds the method for one message. `from` is null for a normal send and the superclass to start
// at for a super send; `how` is only text for the log.
ObjcImp AppKitStandIn::lookUp(ObjcId receiver, ObjcSel selector, StandInClass* from,
                              const char* how) {
    const std::string& name = selectorName(selector);
    // Logged before the search, so messages to nil and messages without a method are recorded as
    // well.
    messages.push_back(nameOf(receiver) + " " + how + name);
    if (!receiver)
        return standInReturnZeros;
    // A receiver found among the classes is a class object, and its message is looked up in the
    // class methods instead of the instance methods.
    StandInClass* asClassObject = nullptr;
    for (const auto& cls : classes)
        if (reinterpret_cast<ObjcId>(cls.get()) == receiver)
            asClassObject = cls.get();
    // The start is the given superclass, or the class that was itself addressed, or the object's
    // own class. For the test's view, setFrameSize: is found in VelmoraTestView, while the super
    // send starts at NSView and finds the recording method there.
    StandInClass* cls = from ? from : asClassObject ? asClassObject : objectOf(receiver)->isa;
    for (; cls; cls = cls->superclass) {
        const auto& methods = asClassObject ? cls->classMethods : cls->instanceMethods;
        if (const auto found = methods.find(name); found != methods.end())
            return found->second;
    }
    // The failure is not fatal: the sender gets zeros and the test runs on, with the unknown
    // selector named in its report.
    ADD_FAILURE() << nameOf(receiver) << " does not answer " << name;
    return standInReturnZeros;
}

ObjcId AppKitStandIn::make(const char* className, const char* name) {
    auto object = std::make_unique<StandInObject>();
    object->isa = findClass(className);
    EXPECT_NE(object->isa, nullptr) << className;
    object->name = name;
    objects.push_back(std::move(object));
    return idOf(objects.back().get());
}

// The point is in window coordinates; the view's convertPoint:fromView: takes the offset off
// later.
ObjcId AppKitStandIn::makeEvent(const char* name, CGPoint inWindow) {
    auto event = std::make_unique<StandInEvent>();
    event->isa = findClass("NSEvent");
    event->name = name;
    event->locationInWindow = inWindow;
    objects.push_back(std::move(event));
    return idOf(objects.back().get());
}

// The cast is unchecked, so it takes only ids that came from makeEvent(). The result can be
// changed, which is how tests fill in the other fields.
StandInEvent& AppKitStandIn::event(ObjcId object) {
    return *static_cast<StandInEvent*>(objectOf(object));
}

ObjcId AppKitStandIn::makeString(std::u16string text) {
    auto string = std::make_unique<StandInString>();
    string->isa = findClass("NSString");
    string->name = "string";
    string->text = std::move(text);
    objects.push_back(std::move(string));
    return idOf(objects.back().get());
}

void AppKitStandIn::defineAppKit() {
    // Makes a registered class without a superclass, so a lookup that reaches it ends there.
    const auto define = [this](const char* name) {
        StandInClass* cls = allocateClass(nullptr, name);
        cls->registered = true;
        return cls;
    };

    StandInClass* view = define("NSView");
    // Reached by the content view's super send. It keeps the size as given, fractions included.
    view->instanceMethods["setFrameSize:"] =
        imp([](ObjcId, ObjcSel, CGSize size) { current().framesGivenToNSView.push_back(size); });
    view->instanceMethods["setNeedsDisplayInRect:"] =
        imp([](ObjcId, ObjcSel, CGRect rect) { current().rectsMarkedForDisplay.push_back(rect); });
    // Only shifts the point and ignores the view argument. y still runs upwards afterwards, so
    // turning it into a row is left to the window code.
    view->instanceMethods["convertPoint:fromView:"] = imp([](ObjcId, ObjcSel, CGPoint p, ObjcId) {
        return CGPoint{p.x - viewLeftInWindow, p.y - viewBottomInWindow};
    });
    // Empty on purpose of the log: lookUp() has already recorded the message, and the object stays
    // usable.
    view->instanceMethods["removeFromSuperview"] = imp([](ObjcId, ObjcSel) {});
    view->instanceMethods["release"] = imp([](ObjcId, ObjcSel) {});

    StandInClass* window = define("NSWindow");
    window->instanceMethods["contentView"] =
        imp([](ObjcId, ObjcSel) { return current().windowContentView; });
    // Returns the same prepared event at every call without waiting.
    window->instanceMethods["nextEventMatchingMask:"] =
        imp([](ObjcId, ObjcSel, std::uint64_t mask) {
            current().eventMasksAsked.push_back(mask);
            return current().nextEvent;
        });

    define("NSApplication")->instanceMethods["sendEvent:"] = imp([](ObjcId, ObjcSel, ObjcId event) {
        current().eventsSent.push_back(current().nameOf(event));
    });
    define("NSTimer")->instanceMethods["invalidate"] = imp([](ObjcId, ObjcSel) {});
    define("NSDate")->classMethods["timeIntervalSinceReferenceDate"] =
        imp([](ObjcId, ObjcSel) { return current().secondsSinceReferenceDate; });

    StandInClass* event = define("NSEvent");
    event->instanceMethods["locationInWindow"] =
        imp([](ObjcId self, ObjcSel) { return current().event(self).locationInWindow; });
    // The result types matter: an integer comes back in rax and a double, as in deltaY, in xmm0,
    // so a sender that asks for the wrong type reads the wrong register.
    event->instanceMethods["clickCount"] =
        imp([](ObjcId self, ObjcSel) { return current().event(self).clickCount; });
    event->instanceMethods["buttonNumber"] =
        imp([](ObjcId self, ObjcSel) { return current().event(self).buttonNumber; });
    event->instanceMethods["modifierFlags"] =
        imp([](ObjcId self, ObjcSel) { return current().event(self).modifierFlags; });
    event->instanceMethods["deltaY"] =
        imp([](ObjcId self, ObjcSel) { return current().event(self).deltaY; });
    // If the characters are null this hands back nil, and lookUp() answers a message to nil with
    // zeros, so its length is 0.
    event->instanceMethods["charactersIgnoringModifiers"] =
        imp([](ObjcId self, ObjcSel) { return idOf(current().event(self).characters); });
    // A class method, so it tells the buttons held now and not those at the time of some event.
    event->classMethods["pressedMouseButtons"] =
        imp([](ObjcId, ObjcSel) { return current().pressedMouseButtons; });

    StandInClass* string = define("NSString");
    string->instanceMethods["length"] = imp([](ObjcId self, ObjcSel) {
        return static_cast<unsigned long>(static_cast<StandInString*>(objectOf(self))->text.size());
    });
    // at() throws on an index past the end, so the length must be asked first for a string that
    // may be empty.
    string->instanceMethods["characterAtIndex:"] = imp([](ObjcId self, ObjcSel, unsigned long i) {
        return static_cast<unsigned short>(static_cast<StandInString*>(objectOf(self))->text.at(i));
    });

    StandInClass* graphicsContext = define("NSGraphicsContext");
    graphicsContext->classMethods["currentContext"] =
        imp([](ObjcId, ObjcSel) { return current().make("NSGraphicsContext", "graphicsContext"); });
    graphicsContext->instanceMethods["CGContext"] =
        imp([](ObjcId, ObjcSel) { return standInContext(); });

    StandInClass* colorSpace = define("NSColorSpace");
    colorSpace->classMethods["deviceRGBColorSpace"] =
        imp([](ObjcId, ObjcSel) { return current().make("NSColorSpace", "deviceRGB"); });
    // The same handle that createImage() compares with to set hadColorSpace.
    colorSpace->instanceMethods["CGColorSpace"] =
        imp([](ObjcId, ObjcSel) { return standInColorSpace(); });
}

// Notes each name asked for, known or not. An unknown name gets the fallback, so with a null
// fallback it looks absent, and with any other address the loader can go on as long as that
// function is not called.
void* findStandInSymbol(void* library, const char* name) {
    auto& standIn = *static_cast<StandInLibrary*>(library);
    standIn.asked.emplace_back(name);
    const auto found = standIn.symbols.find(name);
    return found == standIn.symbols.end() ? standIn.fallback : found->second;
}

// Returned by value, so the caller can set the fallback before handing its address to the loaders.
StandInLibrary standInSystemLibrary() {
    StandInLibrary library;
    // The function's type is lost in the cast to void*, so each function here must keep the
    // signature that the loader's pointer of that name has.
    const auto add = [&library](const char* name, auto function) {
        library.symbols[name] = reinterpret_cast<void*>(function);
    };
    add("objc_registerClassPair", registerClassPair);
    add("class_addIvar", addIvar);
    add("class_addMethod", addMethod);
    add("objc_allocateClassPair", allocateClassPair);
    add("objc_getClass", getClass);
    add("object_getInstanceVariable", getInstanceVariable);
    add("object_setInstanceVariable", setInstanceVariable);
    add("sel_registerName", registerName);
    // These two are the assembly entry points; the other names go to ordinary functions.
    add("objc_msgSend", standInMsgSend);
    add("objc_msgSendSuper", standInMsgSendSuper);
    add("CGContextDrawImage", drawImage);
    add("CGImageCreate", createImage);
    add("CGImageRelease", releaseImage);
    add("CGDataProviderCreateWithData", createProvider);
    add("CGDataProviderRelease", releaseProvider);
    return library;
}

} // namespace test
