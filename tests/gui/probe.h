/*
 * Provides an element for tests that observe how events and draws are routed. Input, focus, drag
 * and animation calls become text in a log owned by the test, while draws are kept apart as
 * counters and copies of the last rectangles. Because several probes can share one log, its order
 * also shows which element was told first. Tests set the public answer fields before sending
 * events.
 */
#pragma once

#include "gui/ui_context.h"
#include "gui/ui_element.h"

#include <string>
#include <vector>

namespace test {

/// An element that writes down what happens to it, as "name event" entries in a log that several
/// probes share, and answers events as told.
class Probe : public varno::UIElement {
public:
    Probe(varno::UIContext& context, std::string probeName, std::vector<std::string>& eventLog,
          std::uint32_t flags = 0)
        : UIElement(context, flags), name(std::move(probeName)), log(eventLog) {}

    varno::Click clickAnswer = varno::Click::unhandled;
    bool wheelAnswer = false;
    bool keyAnswer = false;
    // Replaced on each raw draw, not added to; `rawDraws` tells how many draws there were.
    std::vector<varno::box2i> rawRects; // of the last raw draw
    std::vector<varno::box2i> pbrRects; // of the last PBR draw
    varno::vec2i rawImageSize;
    int rawDraws = 0;
    int pbrDraws = 0;

    void onMouseEnter() override { note("enter"); }
    void onMouseExit() override { note("exit"); }
    varno::Click onMouseClick(int x, int y, varno::MouseButton, bool, varno::MouseState) override {
        note("click " + std::to_string(x) + "," + std::to_string(y));
        return clickAnswer;
    }
    // Only the vertical amount is logged: a wheel event at 5,6 with dy -1 reads "knob wheel 5,6
    // -1".
    bool onMouseWheel(int x, int y, int, int dy, varno::MouseState) override {
        note("wheel " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(dy));
        return wheelAnswer;
    }
    void onMouseMove(int x, int y, int, int, varno::MouseState) override {
        note("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void onBeginDrag() override { note("begin drag"); }
    void onStopDrag() override { note("stop drag"); }
    void onMouseDrag(int x, int y, int, int, varno::MouseState) override {
        note("drag " + std::to_string(x) + "," + std::to_string(y));
    }
    void onFocusEnter() override { note("focus"); }
    void onFocusExit() override { note("unfocus"); }
    bool onKeyDown(varno::Key) override {
        note("key down");
        return keyAnswer;
    }
    bool onKeyUp(varno::Key) override {
        note("key up");
        return keyAnswer;
    }
    void onDrawRaw(varno::ImageRef<varno::RGBA> image,
                   std::span<const varno::box2i> rects) override {
        ++rawDraws;
        rawImageSize = {image.width, image.height};
        rawRects.assign(rects.begin(), rects.end());
    }
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> rects) override {
        ++pbrDraws;
        pbrRects.assign(rects.begin(), rects.end());
        // The base still does its own drawing, so recording does not change what a plain element
        // would put in the maps.
        UIElement::onDrawPBR(diffuse, depth, material, rects);
    }
    void onAnimate(double, double) override { note("animate"); }

private:
    void note(const std::string& event) { log.push_back(name + " " + event); }

    std::string name;
    // Held by reference: the vector must outlive every event sent to the probe.
    std::vector<std::string>& log;
};

} // namespace test
