#pragma once

#include "client/parameter.h"
#include "core/vec.h"
#include "graphics/font.h"
#include "gui/ui_element.h"
#include "widgets/slider.h"

#include <atomic>
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace halvex {

/// The value text of `param` into `text`, NUL-ended and cut to fit: its display text, then, with
/// `showUnit` and a unit label, a space when `spaceBeforeUnit` and the label. Any thread.
std::string_view composeValueText(const varno::Parameter& param, bool showUnit,
                                  bool spaceBeforeUnit, std::span<char> text) noexcept;

/// A read-out of a parameter's value and unit, written into the PBR diffuse map and coloured by
/// whether the parameter is being edited or hovered, from whichever control. When `interactive`,
/// it also drags and wheels like a slider; a label of a bool parameter never takes the mouse.
///
/// The text is formatted when the label draws, on the window's threads. Listener callbacks come
/// from any thread and only update atomics and mark the label dirty. The class is final because
/// it registers as a listener in its constructor.
class UIValueLabel final : public varno::UIElement, private varno::IParameterListener {
public:
    /// `param` and `font` outlive the label.
    UIValueLabel(varno::UIContext& context, varno::Parameter& param, varno::Font& font);
    ~UIValueLabel() override;

    float fontSizePx = 16;
    float letterSpacingPx = 0;
    varno::RGBA textColor = {0, 0, 0, 0};
    varno::RGBA textColorHovered = {0, 0, 0, 0};
    varno::RGBA textColorEdited = {0, 0, 0, 0};
    bool showUnit = true;
    bool spaceBeforeUnit = true;
    bool interactive = false;
    float dragSensitivity = 1; // normalized change per element height of drag
    float wheelSpeed = 30;     // notches over the whole range of a float parameter

    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onMouseDrag(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    bool onMouseWheel(int x, int y, int wheelDeltaX, int wheelDeltaY,
                      varno::MouseState state) override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

    /// Formats the text as of now. Window threads only.
    std::string_view valueText() noexcept;

private:
    bool takesMouse() noexcept;

    void onParameterChanged(varno::Parameter&) override;
    void onBeginParameterEdit(varno::Parameter&) override;
    void onEndParameterEdit(varno::Parameter&) override;
    void onBeginParameterHover(varno::Parameter&) override;
    void onEndParameterHover(varno::Parameter&) override;

    static constexpr std::size_t textCapacity = 256; // bytes, the terminating zero included

    varno::Parameter& shown;
    varno::UISliderLogic logic;
    varno::Font& font;
    std::atomic<bool> hovered = false;
    std::atomic<bool> edited = false;
    char text[textCapacity] = {};
};

/// A read-out like `UIValueLabel`, drawn into the raw layer or, when built for it, into the PBR
/// diffuse map. With `alternate` it shows a fixed caption, and the value instead while the
/// parameter is edited or hovered and for a while after. Without a parameter it shows the
/// caption alone. An interactive label drags like a slider but ignores the wheel; a double click
/// or Alt+click resets only a float parameter.
///
/// Threads as for `UIValueLabel`; the caption is set on the window's threads.
class UIRawValueLabel final : public varno::UIElement, private varno::IParameterListener {
public:
    /// `param`, when not null, and `font` outlive the label. `drawInPBR` chooses the layer for
    /// good: the diffuse map, else the raw layer.
    UIRawValueLabel(varno::UIContext& context, varno::Parameter* param, varno::Font& font,
                    bool drawInPBR = false);
    ~UIRawValueLabel() override;

    float fontSizePx = 16;
    float letterSpacingPx = 0;
    varno::RGBA textColor = {0, 0, 0, 0};
    varno::RGBA textColorHovered = {0, 0, 0, 0};
    varno::RGBA textColorEdited = {0, 0, 0, 0};
    varno::RGBA captionColor = {0, 0, 0, 0};
    bool showUnit = false;
    bool spaceBeforeUnit = true;
    bool interactive = false;
    float dragSensitivity = 1;
    bool alternate = true;
    float valueTimeAfterEdit = 2;  // seconds the value stays after the last edit
    float valueTimeAfterHover = 0; // seconds the value stays after the last hover
    const bool drawInPBR;

    /// The text that shows in place of the value. An equal text changes nothing.
    void setLabel(std::string_view caption);
    /// Draws the caption or the value into `image`, the diffuse map or the raw layer.
    void draw(varno::ImageRef<varno::RGBA> image, std::span<const varno::box2i> dirtyRects);
    /// Formats the value's text as of now; empty without a parameter. Window threads only.
    std::string_view valueText() noexcept;
    /// Whether the value, not the caption, is shown.
    bool showingValue() const noexcept { return valueShown.load(); }

    varno::Click onMouseClick(int x, int y, varno::MouseButton button, bool isDoubleClick,
                              varno::MouseState state) override;
    void onMouseDrag(int x, int y, int dx, int dy, varno::MouseState state) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    void onAnimate(double dt, double time) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;
    void onDrawPBR(varno::ImageRef<varno::RGBA> diffuse, varno::ImageRef<varno::L16> depth,
                   varno::ImageRef<varno::RGBA> material,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    bool takesMouse() noexcept;

    void onParameterChanged(varno::Parameter&) override;
    void onBeginParameterEdit(varno::Parameter&) override;
    void onEndParameterEdit(varno::Parameter&) override;
    void onBeginParameterHover(varno::Parameter&) override;
    void onEndParameterHover(varno::Parameter&) override;

    static constexpr std::size_t textCapacity = 256;

    varno::Parameter* shown;
    varno::UISliderLogic logic;
    varno::Font& font;
    std::atomic<bool> hovered = false;
    std::atomic<bool> edited = false;
    std::atomic<bool> valueShown = false;
    bool lastShown = false;
    bool forceRefresh = true;
    double timeSinceEdit = std::numeric_limits<double>::infinity(); // seconds
    double timeSinceHover = std::numeric_limits<double>::infinity();
    varno::Vec<char> caption; // no terminating zero
    char text[textCapacity] = {};
};

} // namespace halvex
