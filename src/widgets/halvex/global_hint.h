#pragma once

#include "client/client.h"
#include "core/btree.h"
#include "core/mutex.h"
#include "core/vec.h"
#include "graphics/font.h"
#include "gui/ui_element.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace halvex {

/// A status line in the raw layer: the name, value and unit of the parameter the user last
/// changed (of two at once while a second edit runs alongside the first, as with a pad), or last
/// hovered, for `holdTime` after it; or, for a given time, an error message instead. Host
/// automation does not show. It listens to every automatable parameter of the plug-in.
///
/// Parameter callbacks come from any thread: the texts, times and change state are kept under
/// one lock, the edit flags in atomic bytes. Animation and drawing run on the window's threads.
/// The class is final because it registers as a listener in its constructor.
class UIGlobalHint final : public varno::UIElement, private varno::IParameterListener {
public:
    /// `plugin` and `font` outlive the hint.
    UIGlobalHint(varno::UIContext& context, const varno::Client& plugin, varno::Font& font);
    ~UIGlobalHint() override;

    double holdTime = 4; // seconds shown after the last change or hover
    float fontSizePx = 15;
    float textOffsetX = 0; // pixels from the element's centre
    float textOffsetY = 0;
    float letterSpacingPx = 0;
    varno::RGBA hintColor = {200, 200, 210, 200};
    varno::RGBA errorColor = {200, 100, 100, 200};
    bool showOnChange = true;
    bool showOnHover = false;
    bool leftAligned = false; // at the anchor; else centred on it
    bool spaceBeforeUnit = false;

    static constexpr std::size_t textCapacity = 256; // bytes, the terminating zero included

    /// Shows `index` changed, with the partner still being edited alongside it. Any thread.
    void setLastParameterChanged(int index);
    /// Shows `index` hovered. Any thread.
    void setLastParameterHovered(int index);
    /// Shows `text`, cut to fit, for `durationMs`; 0 or less shows nothing. Any thread.
    void displayErrorMessage(std::string_view text, int durationMs);

    /// What the hint shows now, or an empty text when it shows nothing. Window threads.
    std::string_view shownText();

    void onAnimate(double dt, double time) override;
    void onDrawRaw(varno::ImageRef<varno::RGBA> rawMap,
                   std::span<const varno::box2i> dirtyRects) override;

private:
    /// The position of `param` in `params`, or -1 for a parameter the hint does not know.
    int indexOf(varno::Parameter& param) noexcept;
    bool isEditing(int index) noexcept;
    /// Into `drawnText`; `isError` tells whether it is the error message.
    std::string_view copyShownText(bool* isError);
    /// "name = value unit", and the partner's alike when it is being edited too. Under the lock.
    void computeParamString(int index, int partner) noexcept;

    void onParameterChanged(varno::Parameter& param) override;
    void onBeginParameterEdit(varno::Parameter& param) override;
    void onEndParameterEdit(varno::Parameter& param) override;
    void onBeginParameterHover(varno::Parameter& param) override;

    static constexpr double never = std::numeric_limits<double>::infinity();

    varno::Vec<varno::Parameter*> params;         // by index
    varno::Vec<std::uint8_t> editing;             // 1 inside a user edit; read through `atomic_ref`
    varno::BTree<std::uintptr_t, int> paramIndex; // a parameter's address to its index
    varno::Font& font;

    varno::UncheckedMutex mutex; // guards everything below
    bool changed = false;        // since the last animation step
    int previousChanged = -1;
    int lastChanged = -1;
    int lastHovered = -1;
    char hintText[textCapacity] = {};
    char errorText[textCapacity] = {};
    double timeSinceChange = never; // seconds
    double timeSinceHover = never;
    bool visible = false;
    bool errorVisible = false;
    double errorTimeLeft = 0; // seconds

    char drawnText[textCapacity] = {}; // the text as of the last `shownText`; window threads
};

} // namespace halvex
