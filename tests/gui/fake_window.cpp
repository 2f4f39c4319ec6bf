/*
 * Replaces the platform's window with one in memory. `createWindow` and the windows it makes write
 * to a single shared record, which tests read and set through `fakeWindows`.
 */
#include "fake_window.h"

#include "core/allocation.h"

namespace test {
namespace {

FakeWindowSystem& system() {
    static FakeWindowSystem instance;
    return instance;
}

class FakeWindow final : public varno::IWindow {
public:
    FakeWindow(varno::IWindowListener& listener, int width, int height) {
        // The record is filled in before the listener is called, so a listener that looks at it
        // sees this window counted.
        ++system().created;
        ++system().alive;
        system().lastSize = {width, height};
        listener.onResized(width, height);
    }
    ~FakeWindow() override { --system().alive; }

    void waitEventAndDispatch() override {}
    bool terminated() override { return false; }
    std::uint32_t getTimeMs() override { return 0; }
    void* systemHandle() override { return this; }
    bool requestResize(int width, int height, bool) override {
        system().resizeRequests.push_back({width, height});
        return system().resizeAnswer;
    }
};

} // namespace

FakeWindowSystem& fakeWindows() {
    return system();
}

void resetFakeWindows() {
    // Assigns into the same object, so references from `fakeWindows` stay valid. Destroy windows
    // first: one that outlives the reset would take `alive` to -1.
    system() = FakeWindowSystem{};
}

} // namespace test

namespace varno {

// Takes the place of the platform's window in this test program.
Owned<IWindow> createWindow(WindowUsage, void* parent, IWindowListener& listener, int width,
                            int height) {
    // Noted before the refusal, so a refused request still shows its parent.
    test::fakeWindows().lastParent = parent;
    if (test::fakeWindows().refuse)
        return nullptr;
    return mallocNew<test::FakeWindow>(listener, width, height);
}

} // namespace varno
